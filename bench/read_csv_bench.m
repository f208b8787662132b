% bench/read_csv_bench.m: ariw_read_csv on a million rows of four numeric
% columns: wall-clock time and the peak resident memory the call adds
% (VmHWM of /proc/self/status before and after), against the file's size.
%   octave-cli --no-gui --norc --quiet bench/read_csv_bench.m
addpath (fullfile (fileparts (mfilename ('fullpath')), '..', 'octave'));
f = [tempname() '.csv'];
rows = 1e6;
X = [floor(1900 + (0:rows-1)' / 12), randn(rows, 3)];
fid = fopen (f, 'w');
fprintf (fid, 'year,a,b,c\n');
fprintf (fid, '%d,%.10g,%.10g,%.10g\n', X.');
fclose (fid);
clear X;
bytes = dir (f).bytes;
peak = @() sscanf (regexp (fileread ('/proc/self/status'), 'VmHWM:\s*(\d+)', 'tokens', 'once'){1}, '%d') * 1024;
before = peak ();
tic;
[Y, names, dates] = ariw_read_csv (f);
t = toc;
added = peak () - before;
unlink (f);
printf ('read_csv: %d rows x 4 columns, file %.1f MB: %.2f s, peak memory added %.1f MB = %.2f x the file\n', ...
        rows, bytes / 2^20, t, added / 2^20, added / bytes);
