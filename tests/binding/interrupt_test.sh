#!/bin/sh
# interrupt_test.sh PLUGIN_ROOT OCTAVE_CLI
#
# A Ctrl-C during a long generator call (a million slices, n = 3) must end
# the call promptly with Octave's own interrupt, deliver no output, and leave
# Octave usable: a further computation and a further generator call (whose
# result must equal the matching slices of an uninterrupted call) still work.
# Run for every generator build found under PLUGIN_ROOT.
#
# How Octave reacts to SIGINT (Octave 7, octave-cli):
# - Octave's interrupt is not an error: try/catch does not catch it, only
#   unwind_protect_cleanup blocks run while it unwinds.
# - Non-interactive (a script file or --eval), an interrupt that reaches the
#   top level ends the whole process with status 1 after the cleanup blocks
#   ran, so nothing can show that Octave stays usable.
# - With --interactive and the commands read from a pipe (--no-line-editing),
#   the interrupt returns Octave to its prompt and it reads the next command,
#   exactly as after a user's Ctrl-C at a terminal. This test drives Octave
#   that way through a named pipe, so that the commands after the interrupt
#   are written only once the interrupted call has ended.
set -eu

root=$1 octave=$2
work=$(mktemp -d "${TMPDIR:-/tmp}/ariw_interrupt.XXXXXX")
pid=
cleanup() {
  exec 3>&- 2>/dev/null || true
  if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then kill -KILL "$pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT INT TERM

fail() {
  echo "FAIL ($build): $*"
  echo "--- Octave output ---"
  cat "$work/out" 2>/dev/null || true
  exit 1
}

# wait_for PATTERN TENTHS: waits until the output holds a line matching
# PATTERN, at most TENTHS tenths of a second; fails if Octave dies first.
wait_for() {
  i=0
  while ! grep -q "$1" "$work/out"; do
    kill -0 "$pid" 2>/dev/null || fail "Octave exited while waiting for '$1'"
    i=$((i + 1))
    [ "$i" -le "$2" ] || fail "no '$1' within $(($2 / 10)) s"
    sleep 0.1
  done
}

field() { sed -n "s/.*$1 //p" "$work/out" | tail -n 1; }

ran=0
for build in iw_innovations iw_innovations_r2016a; do
  dir=$root/$build
  [ -d "$dir" ] || continue
  ran=$((ran + 1))
  rm -f "$work/pipe" "$work/out"
  mkfifo "$work/pipe"
  : > "$work/out"
  "$octave" --no-gui --norc --quiet --no-history --no-window-system --interactive --no-line-editing \
    < "$work/pipe" > "$work/out" 2>&1 &
  pid=$!
  exec 3> "$work/pipe"

  # Inputs of 1000 x 1000 slices (both loops of the generator), then one
  # uninterrupted call to measure how long the call takes on this machine.
  cat >&3 <<EOF
PS1(''); PS2(''); addpath('$dir');
randn('seed', 1); randg('seed', 2);
n = 3; nu = 10; T = 1000; S = 1000;
c2r = zeros(n, T, S); for k = 1:n, c2r(k,:,:) = 2*randg((nu-k+1)/2, 1, T, S); end
snr = randn(n*(n-1)/2, T, S);
tic; W = gen_Inuwishinv(c2r, snr); full_time = toc; W10 = W(:,:,1:10); clear W;
printf('FULL %.6f\n', full_time); fflush(stdout);
EOF
  wait_for 'FULL ' 1200
  full=$(field FULL)
  # Interrupt a quarter into the call, so that it is surely running.
  delay=$(awk -v t="$full" 'BEGIN { printf "%.3f", t / 4 }')

  cat >&3 <<'EOF'
printf('MARKER\n'); fflush(stdout); tic; unwind_protect, W = gen_Inuwishinv(c2r, snr); printf('FINISHED\n'); unwind_protect_cleanup, printf('ENDED %.6f\n', toc); fflush(stdout); end_unwind_protect
EOF
  wait_for 'MARKER' 600
  sleep "$delay"
  kill -INT "$pid"
  # Promptly: the call must have ended within 5 s of the signal.
  wait_for 'ENDED ' 50
  ended=$(field ENDED)

  cat >&3 <<'EOF'
printf('W_EXISTS %d\n', exist('W', 'var'));
x = [4 1; 1 3] \ [1; 2]; printf('SOLVE %.12f %.12f\n', x);
V = gen_Inuwishinv(c2r(:,1:10), snr(:,1:10)); printf('SECOND %s %d\n', mat2str(size(V)), isequal(V, W10));
printf('still usable\n'); fflush(stdout);
exit(0)
EOF
  exec 3>&-
  i=0
  while kill -0 "$pid" 2>/dev/null; do
    i=$((i + 1))
    [ "$i" -le 300 ] || fail "Octave did not exit after the final commands"
    sleep 0.1
  done
  status=0
  wait "$pid" || status=$?
  pid=

  grep -q 'FINISHED' "$work/out" && fail "the call ran to its end: the interrupt was not seen"
  awk -v e="$ended" -v f="$full" 'BEGIN { exit !(e < 0.75 * f) }' ||
    fail "interrupted call took ${ended} s; uninterrupted ${full} s"
  [ "$(field W_EXISTS)" = 0 ] || fail "the interrupted call delivered an output"
  [ "$(field SOLVE)" = "0.090909090909 0.636363636364" ] || fail "Octave computes wrongly after the interrupt"
  [ "$(field SECOND)" = "[3 3 10] 1" ] || fail "the generator call after the interrupt differs"
  grep -q 'still usable' "$work/out" || fail "no 'still usable' line"
  [ "$status" -eq 0 ] || fail "Octave exited with status $status"
  echo "$build: uninterrupted ${full} s; signal at ${delay} s; call ended at ${ended} s; Octave still usable"
done

[ "$ran" -gt 0 ] || { echo "FAIL: no generator plug-in under $root"; exit 1; }
