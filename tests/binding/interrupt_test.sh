#!/bin/sh
# interrupt_test.sh PLUGIN_ROOT OCTAVE_CLI
#
# A Ctrl-C during a long call of each plug-in must end the call within a
# second with Octave's own interrupt, deliver no output, leave Octave usable
# and hold on to no memory: a further computation and a further short call
# (whose result must equal the same call made before) still work, and the
# resident memory has not grown by the call's working arrays.
# - generator: three million slices (n = 3), signal a quarter into the call;
# - sampler: N = 20000 particles, T = 500 (1.4 GB of particle arrays),
#   signal 0.1 s into the call, early in the sweep that fills them;
# - response: K = 2000 paths, 3200 horizons, signal a quarter into the call;
# - estimator: 60 iterations of a chain, signal a quarter into the call.
# Run for every build found under PLUGIN_ROOT.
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

# Octave code per entry: the long call's inputs `a`, a short call's inputs
# `b` and its result R (f, nout name the entry), and whether the long call is
# timed uninterrupted first (the shorter of two full calls then sets the
# signal's delay: a first call that faults in its output pages can take
# twice as long as the next, whose signal would then come too late).
setup_generator='
n = 3; nu = 10; T = 1000; S = 3000;
c2r = zeros(n, T, S); for k = 1:n, c2r(k,:,:) = 2*randg((nu-k+1)/2, 1, T, S); end
a = {c2r, randn(n*(n-1)/2, T, S)}; b = {a{1}(:,1:10), a{2}(:,1:10)};
f = @gen_Inuwishinv; nout = 1; timed = 1;'
setup_sampler='
n = 3; N = 20000; T = 500;
a = {repmat(eye(n), 1, 1, T), zeros(T, n), zeros(T, 2), n + 8, 0.4*eye(n), 0.6*eye(n), zeros(n, 1), ...
     zeros(n, 2), zeros(n), 8*eye(n), 8*ones(n, N, T), zeros(n, N, T), 0.5*ones(N, T), 0.5*ones(T, 1)};
b = a; b{11} = 2 + rand(n, 10, 5); b{12} = randn(n, 10, 5); b{13} = 0.99*rand(10, 5); b{14} = 0.99*rand(5, 1);
f = @pgibbs_ruvo_fast7e_mex; nout = 3; timed = 0;'
setup_response="
addpath('$(cd "$(dirname "$0")/.." && pwd)/response');
randg('state', 3);   % resp_case draws its innovations with randg: a fixed case
a = resp_case(2, 1, 2000, 2, 3); a{7} = 3200;
a{15} = repmat(a{15}(:,:,:,2), [1 1 1 3200]); a{16} = repmat(a{16}(:,:,2), [1 1 3200]);
b = resp_case(2, 1, 5, 6, 4);
f = @condi_exp_logdiag2017withUNC; nout = 5; timed = 1;"

# The estimator: 60 iterations of a chain with 200 particles (n = 2, T = 200).
setup_estimator='
n = 2; T = 200; k = 1 + n + n; y = 0.3 * randn(T, n); x = [zeros(1, n); y(1:end-1,:)];
prior = [zeros(n*k, 1); ones(n*k, 1); 1; 1; n + 2; 0.1 * [1; 0; 0; 1]; 2; 20; [0.2; 0; 0; 0.2]; n + 4];
start = [zeros(n*k, 1); 0.09 * [1; 0; 0; 1]];
run = @(m) [1; 200; 20; 1000; 1; 1; 1; 3; 0.15; m; 1; 10; 10; 1];
a = {y, x, prior, start, run(60), []}; b = {y, x, prior, start, run(3), []};
f = @estimate_block; nout = 5; timed = 1;'

ran=0
for build in iw_innovations iw_innovations_r2016a pg_sampler pg_sampler_r2017a logvol_response logvol_response_r2016a estimator; do
  dir=$root/$build
  [ -d "$dir" ] || continue
  case $build in
    iw_*) setup=$setup_generator ;;
    pg_*) setup=$setup_sampler ;;
    estimator) setup=$setup_estimator ;;
    *) setup=$setup_response ;;
  esac
  ran=$((ran + 1))
  rm -f "$work/pipe" "$work/out"
  mkfifo "$work/pipe"
  : > "$work/out"
  "$octave" --no-gui --norc --quiet --no-history --no-window-system --interactive --no-line-editing \
    < "$work/pipe" > "$work/out" 2>&1 &
  pid=$!
  exec 3> "$work/pipe"

  cat >&3 <<EOF
PS1(''); PS2(''); addpath('$dir');
randn('seed', 1); rand('seed', 3); randg('seed', 2);
$setup
rss = @() sscanf(regexp(fileread('/proc/self/status'), 'VmRSS:\s*(\d+)', 'tokens'){1}{1}, '%d');
R = cell(1, nout); [R{:}] = f(b{:});
full_time = 0; if (timed), t = [0 0]; for k = 1:2, tic; [X{1:nout}] = f(a{:}); t(k) = toc; clear X; end, full_time = min (t); end
printf('FULL %.6f\n', full_time); fflush(stdout);
EOF
  wait_for 'FULL ' 1200
  full=$(field FULL)
  # A quarter into a timed call, so that it is surely running; 0.1 s into
  # the sampler's, early in its sweep.
  delay=$(awk -v t="$full" 'BEGIN { printf "%.3f", (t > 0 ? t / 4 : 0.1) }')

  cat >&3 <<'EOF'
rss0 = rss(); printf('MARKER\n'); fflush(stdout); tic; unwind_protect, [X{1:nout}] = f(a{:}); printf('FINISHED\n'); unwind_protect_cleanup, printf('ENDED %.6f\n', toc); fflush(stdout); end_unwind_protect
EOF
  wait_for 'MARKER' 600
  sleep "$delay"
  kill -INT "$pid"
  # The call must end within a second of the signal (5 s at most here, so
  # that a slow machine reports a time rather than a hang).
  wait_for 'ENDED ' 50
  ended=$(field ENDED)

  cat >&3 <<'EOF'
printf('X_EXISTS %d\n', exist('X', 'var'));
x = [4 1; 1 3] \ [1; 2]; printf('SOLVE %.12f %.12f\n', x);
S = cell(1, nout); [S{:}] = f(b{:}); printf('SECOND %d\n', isequaln(S, R));
printf('GROWTH %d\n', rss() - rss0);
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
  awk -v e="$ended" -v d="$delay" 'BEGIN { exit !(e - d < 1.0) }' ||
    fail "the call ended $(awk -v e="$ended" -v d="$delay" 'BEGIN { print e - d }') s after the signal"
  [ "$full" = "0.000000" ] || awk -v e="$ended" -v f="$full" 'BEGIN { exit !(e < 0.75 * f) }' ||
    fail "interrupted call took ${ended} s; uninterrupted ${full} s"
  [ "$(field X_EXISTS)" = 0 ] || fail "the interrupted call delivered an output"
  [ "$(field SOLVE)" = "0.090909090909 0.636363636364" ] || fail "Octave computes wrongly after the interrupt"
  [ "$(field SECOND)" = 1 ] || fail "the short call after the interrupt differs from the one before"
  # Resident memory (kB): the interrupted call's working arrays are gone.
  [ "$(field GROWTH)" -lt 65536 ] || fail "resident memory grew by $(field GROWTH) kB over the interrupted call"
  grep -q 'still usable' "$work/out" || fail "no 'still usable' line"
  [ "$status" -eq 0 ] || fail "Octave exited with status $status"
  echo "$build: uninterrupted ${full} s; signal at ${delay} s; call ended at ${ended} s; Octave still usable"
done

[ "$ran" -gt 0 ] || { echo "FAIL: no plug-in under $root"; exit 1; }
