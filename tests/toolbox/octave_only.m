if (x > 1), y = 2; endif
for k = 1:3, y = k; endfor
while (false), endwhile
endfunction
switch (x), case 1, y = 1; endswitch
try, y = 1; catch, y = 2; end_try_catch
unwind_protect
unwind_protect_cleanup
end_unwind_protect
do
until (x > 1)
y = x != 1;
y = !x;
y = [1, ! x];
y = 1;  # a comment
## a comment line
#{
k++;
k--;
k += 1;
k -= 1;
k *= 2;
k /= 2;
printf ('%d\n', k);
puts ('text');
fputs (stdout, 'text');
fdisp (stdout, k);
print_usage ();
s = "text";
s = ['it''s ', "x"];
y = max (1,
