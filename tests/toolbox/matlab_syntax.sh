#!/bin/sh
# matlab_syntax.sh SOURCE_DIR
# The toolbox, its plug-in entry files and the examples (examples/lib
# included) are written in syntax MATLAB also accepts: outside %! test blocks
# and comments, no Octave-only end keywords, unwind_protect, do-until, ! or
# !=, # comments, increments or compound assignments, printf, puts, fputs,
# fdisp or print_usage, double-quoted strings, or a call broken across lines
# without ... .
# Prints FILE:LINE: WHAT for each finding. The scanner is checked first on
# two fixtures: every line of octave_only.m must be reported, nothing of
# matlab_ok.m.
set -eu
src=$1
here=$(cd "$(dirname "$0")" && pwd)

scan() {
  awk '
function report(what) { print FILENAME ":" FNR ": " what; found = 1 }
function word(s, w) { return s ~ ("(^|[^A-Za-z0-9_])" w "([^A-Za-z0-9_]|$)") }
FNR == 1 { block = 0; depth = 0 }
# Test blocks are Octave test code; block comments are help text.
/^[ \t]*%!/ { next }
/^[ \t]*%\{[ \t]*$/ { block++; next }
/^[ \t]*%\}[ \t]*$/ { if (block > 0) block--; next }
block > 0 { next }
{
  # The code of the line with each single-quoted string replaced by S and
  # the comment cut off. A quote after a name, a number, a closing bracket,
  # a dot or a transpose is a transpose.
  line = $0; code = ""; prev = ""; n = length(line)
  for (i = 1; i <= n; i++) {
    c = substr(line, i, 1)
    if (c == "'\''" && prev !~ /[A-Za-z0-9_)\]}.'\'']/) {
      for (i++; i <= n; i++) {
        if (substr(line, i, 1) == "'\''") {
          if (substr(line, i + 1, 1) == "'\''") i++; else break
        }
      }
      code = code "S"; prev = "S"; continue
    }
    if (c == "\"") {
      report("double-quoted string")
      for (i++; i <= n && substr(line, i, 1) != "\""; i++)
        if (substr(line, i, 1) == "\\") i++
      code = code "S"; prev = "S"; continue
    }
    if (c == "#") { report("# comment"); break }
    if (c == "%") break
    if (substr(line, i, 3) == "...") { code = code "..."; break }
    code = code c
    if (c != " " && c != "\t") prev = c; else prev = " "
  }
  # Octave lets a call run on to the next line inside ( ); MATLAB needs ...
  depth += gsub(/\(/, "(", code) - gsub(/\)/, ")", code)
  if (code !~ /\.\.\.$/) {
    if (depth > 0) report("line break inside ( ) without ...")
    depth = 0
  }
  if (word(code, "(endif|endfor|endwhile|endfunction|endswitch|endparfor|end_try_catch)"))
    report("Octave end keyword")
  if (word(code, "(unwind_protect|unwind_protect_cleanup|end_unwind_protect)"))
    report("unwind_protect")
  if (code ~ /^[ \t]*do[ \t]*(;|,|$)/ || word(code, "until"))
    report("do ... until")
  if (code ~ /!=/) report("!= (use ~=)")
  else if (code ~ /!/) report("! negation (use ~)")
  if (code ~ /\+\+|--|\+=|-=|\*=|\/=/) report("increment or compound assignment")
  if (code ~ /(^|[^A-Za-z0-9_])(printf|puts|fputs|fdisp|print_usage)[ \t]*\(/)
    report("Octave-only call (printf, puts, fputs, fdisp, print_usage)")
}
END { exit found }
' "$@"
}

status=0
got=$(scan "$here/octave_only.m" | cut -d: -f2 | sort -un)
want=$(awk 'NF { print FNR }' "$here/octave_only.m")
if [ "$got" != "$want" ]; then
  echo "FAIL: the scanner missed Octave-only lines of octave_only.m:"
  echo "$want" | grep -vxF "$got" | while read -r l; do sed -n "${l}p" "$here/octave_only.m"; done
  status=1
fi
if scan "$here/matlab_ok.m"; then :; else
  echo "FAIL: the scanner reported the valid lines above (matlab_ok.m)"
  status=1
fi
[ $status -eq 0 ] || exit 1

cd "$src"
set --
for f in octave/*.m octave/private/*.m octave/entries/*.m examples/*.m examples/lib/*.m; do
  if [ -f "$f" ]; then set -- "$@" "$f"; fi
done
if scan "$@"; then
  echo "ok: $# files, no Octave-only syntax outside test blocks"
else
  echo "FAIL: Octave-only syntax at the lines above; MATLAB would not accept them"
  exit 1
fi
