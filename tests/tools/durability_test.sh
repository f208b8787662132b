#!/bin/sh
# Long runs never lose work: the faults of a long run, each through the real
# toolbox and tools, and what must hold after it.
#   full disk      ariw-chain on a small file system filled to several levels:
#                  exit 0 with a complete OUT, or exit 1 with ariw:writeFailed;
#                  after freeing space the same command gives the fit of an
#                  undisturbed run, bit for bit
#   kill -9        at the rename of a checkpoint (the 1st, 2nd; with 'pg' the
#                  1st, 3rd, 6th): the resume equals the undisturbed run, no
#                  temporary file is left
#   relative paths addpath ('tb') and a relative checkpoint, parallel workers:
#                  files in the caller's folder, nothing in the toolbox folder
#   max_sweeps     ariw-chain exits 3 until complete; ariw-batch reruns such
#                  items to completion and removes their checkpoints
#   hostile names  space, TAB, newline (inside and at the end), quotes and glob
#                  characters in data and output names, ariw-chain and ariw-batch
#   two runs       on one checkpoint: the second fails at once (ariw:checkpointBusy)
#   parent death   kill -9 of an Octave running parallel chains: its workers end
#                  within seconds, its progress folder goes, a resume completes
#   SIGTERM        to an Octave running parallel chains: its workers end; to
#                  ariw-batch -j 2: the running items stop, no other starts
# Usage: durability_test.sh PLUGIN_ROOT OCTAVE
set -eu
export ARIW_PLUGIN_ROOT=$1
export ARIW_OCTAVE=$2
src=$(CDPATH= cd -- "$(dirname -- "$0")/../.." && pwd)
tools=$src/tools
toolbox=$src/octave
export ARIW_TOOLBOX=$toolbox
work=$(mktemp -d)
mnt=$work/mnt
cleanup() {
  umount "$mnt" 2> /dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
cd "$work"

failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
octave_eval() {
  "$ARIW_OCTAVE" --no-gui --norc --no-history --no-window-system --quiet --eval "$1" 2>&1 \
    | { grep -v "^error: ignoring const execution_exception" || true; }
}
# same_fit A B: the fits in A and B (variable fit) are equal to the bit, apart
# from the timing and the options that only steer how a run is done.
same_fit() {
  octave_eval "addpath ('$src/tests/support');
    a = load (char ([$(bytes "$1")])).fit; b = load (char ([$(bytes "$2")])).fit;
    rt = {'quiet', 'parallel', 'workers', 'checkpoint', 'checkpoint_every', 'max_sweeps'};
    a = rmfield (a, 'timing'); b = rmfield (b, 'timing');
    a.options = rmfield (a.options, rt); b.options = rmfield (b.options, rt);
    printf ('%d\n', same_bits (a, b, 'fit'));" | tail -n 1 | grep -qx 1
}
bytes() { printf '%s' "$1" | od -An -v -tu1 | tr -s ' \n' '  '; }
# Octave processes running in this test's folder (ours: no one else's run here).
octaves_here() {
  for p in /proc/[0-9]*; do
    [ "$(readlink "$p/cwd" 2> /dev/null)" = "$work" ] && [ "$(cat "$p/comm" 2> /dev/null)" = octave-cli ] \
      && printf '%s ' "${p#/proc/}"
  done
  return 0
}
listing() { (cd "$toolbox" && find . | LC_ALL=C sort | cksum); }
toolbox_before=$(listing)

octave_eval "addpath ('$toolbox');
  p = struct ('A', diag ([0.7 0.5]), 'C', [0.3 0.05; 0.05 0.2], 'nu', 12, 'mu', [0.1; 0.2], ...
              'PHI', [0.4 0; 0.1 0.3], 'B', [0.1 0; 0 -0.1], 'V0inv', 6 * eye (2), 'nu0', 9);
  for k = 1:2
    Y = ariw_simulate (p, 30, k);
    f = fopen (sprintf ('d%d.csv', k), 'w');
    fprintf (f, 'gdp,infl\n'); fprintf (f, '%.17g,%.17g\n', Y.');
    fclose (f);
  end" > /dev/null
RUN="particles=10 draws=6 burnin=4 chains=2 seed=5 quiet=true parallel=false"
"$tools/ariw-chain" d1.csv ref.mat $RUN 2> /dev/null || fail "reference run"

# --- full disk: a 256 kB file system with 0 to 96 kB left
if [ "$(id -u)" -eq 0 ]; then mountcmd="unshare -m"; else mountcmd="unshare -rm"; fi
if $mountcmd true 2> /dev/null; then
  mkdir "$mnt"
  cat > full.sh <<'EOF'
set -u
mnt=$1 chain=$2 data=$3; shift 3
mount -t tmpfs -o size=256k tmpfs "$mnt" 2> /dev/null || exit 77
for keep in 0 8 24 48 96; do
  rm -rf "$mnt"/* "$mnt"/.[!.]*
  head -c $(( (256 - keep) * 1024 )) /dev/zero > "$mnt/filler" 2> /dev/null
  "$chain" "$data" "$mnt/out.mat" "$@" checkpoint="'$mnt/ck'" checkpoint_every=2 > /dev/null 2> err.txt
  st=$?
  if [ $st -eq 0 ]; then
    cp "$mnt/out.mat" "full$keep.mat"
  elif [ $st -ne 1 ] || ! grep -q "identifier: ariw:writeFailed" err.txt; then
    echo "keep $keep kB: exit status $st"; cat err.txt
  elif ! grep -q "no space left" err.txt; then
    echo "keep $keep kB: the cause is not named"; cat err.txt
  else
    echo "full $keep" >> full.log
    rm -f "$mnt/filler"
    "$chain" "$data" "$mnt/out.mat" "$@" checkpoint="'$mnt/ck'" checkpoint_every=2 > /dev/null 2>&1 \
      && cp "$mnt/out.mat" "full$keep.mat" || { echo "keep $keep kB: no resume after freeing space"; cat err.txt; ls -la "$mnt"; }
  fi
done
EOF
  $mountcmd sh full.sh "$mnt" "$tools/ariw-chain" d1.csv $RUN > full.txt 2>&1 && st=0 || st=$?
  if [ $st -eq 77 ]; then
    echo "note: no tmpfs mount here; the full-disk case runs only as save_verified's own test"
  else
    [ ! -s full.txt ] || fail "full disk: $(cat full.txt)"
    [ -s full.log ] || fail "full disk: no level of free space made a write fail"
    for keep in 0 8 24 48 96; do
      same_fit ref.mat "full$keep.mat" || fail "full disk, $keep kB left: the fit differs from the undisturbed run"
    done
  fi
else
  echo "note: no mount namespace here; the full-disk case runs only as save_verified's own test"
fi

# --- kill -9 at the rename of a checkpoint: a rename () on the path that kills
# its own process at its N-th call
mkdir shadow
cat > shadow/rename.m <<'EOF'
function [status, msg] = rename (a, b)
  persistent count
  if (isempty (count)) count = 0; end
  count = count + 1;
  if (count == str2double (getenv ('KILL_AT')))
    kill (getpid (), 9);
  end
  [status, msg] = builtin ('rename', a, b);
end
EOF
# (the default sampler saves after each block of iterations, 'pg' after
# every sweep here)
for case in pmmh:1 pmmh:2 pg:1 pg:3 pg:6; do
  sampler=${case%:*} n=${case#*:}
  est="addpath ('$toolbox'); warning ('off', 'all');
    fit = ariw_estimate ('d1.csv', 'particles', 10, 'draws', 6, 'burnin', 4, 'chains', 2, 'seed', 5, ...
                         'quiet', true, 'parallel', false, 'sampler', '$sampler', 'checkpoint_every', 1, CK);
    save ('-v7', 'k9.mat', 'fit');"
  if [ ! -f "k9-$sampler.mat" ]; then
    octave_eval "$(echo "$est" | sed "s/, CK//")" > /dev/null
    mv k9.mat "k9-$sampler.mat"
  fi
  est=$(echo "$est" | sed "s|CK|'checkpoint', 'k9/run'|")
  rm -rf k9 k9.mat; mkdir k9
  KILL_AT=$n octave_eval "addpath ('$work/shadow'); $est" > /dev/null 2>&1 || true
  [ ! -e k9.mat ] || fail "kill -9 at rename $n ($sampler): the run was not killed"
  octave_eval "$est" > /dev/null
  same_fit "k9-$sampler.mat" k9.mat || fail "kill -9 at rename $n ($sampler): the resumed fit differs"
  left=$(ls -A k9 | grep -c part || true)
  [ "$left" -eq 0 ] || fail "kill -9 at rename $n ($sampler): $left temporary files left"
done

# --- relative paths: the toolbox added as 'tb', a relative checkpoint folder,
# parallel workers
mkdir rel rel/ck
ln -s "$toolbox" rel/tb
(cd rel && octave_eval "addpath ('tb');
  fit = ariw_estimate ('../d1.csv', 'particles', 10, 'draws', 6, 'burnin', 4, 'chains', 2, 'seed', 5, ...
        'quiet', true, 'parallel', true, 'workers', 2, 'checkpoint', 'ck/run');
  save ('-v7', 'rel.mat', 'fit');" > rel.txt 2>&1) || true
same_fit ref.mat rel/rel.mat || fail "relative paths: $(cat rel/rel.txt)"
[ -f rel/ck/run.chain1.mat ] && [ -f rel/ck/run.chain2.mat ] || fail "relative paths: checkpoints not in the caller's folder"

# --- max_sweeps: exit 3 until complete
st=0
for i in 1 2 3 4 5 6; do
  "$tools/ariw-chain" d1.csv ms.mat $RUN checkpoint="'ms'" max_sweeps=4 > /dev/null 2>&1 && st=0 || st=$?
  [ $st -eq 3 ] || break
  [ ! -e ms.mat ] || fail "max_sweeps: OUT written by an incomplete run"
done
[ $st -eq 0 ] && [ "$i" -eq 3 ] || fail "max_sweeps: exit status $st after $i calls (10 sweeps, 4 a call: 3, 3, 0)"
same_fit ref.mat ms.mat || fail "max_sweeps: the fit differs from the undisturbed run"

# --- hostile names, and max_sweeps through ariw-batch
odd=$(printf "d a\tb\nc\"q'*[1]?")
cp d1.csv "$odd.csv"
cp d2.csv "d1.csv
"
"$tools/ariw-chain" "$odd.csv" "$odd.mat" $RUN 2> /dev/null || fail "hostile names: ariw-chain"
same_fit ref.mat "$odd.mat" || fail "hostile names: the fit of '$odd.csv' differs"
"$tools/ariw-chain" "d1.csv
" "nl.mat" $RUN 2> /dev/null || fail "a name ending in a newline: ariw-chain"
"$tools/ariw-chain" d2.csv d2.mat $RUN 2> /dev/null || fail "d2 alone"
same_fit d2.mat nl.mat || fail "a name ending in a newline: another file was estimated"
"$tools/ariw-batch" -j 2 batch "$odd.csv" "d1.csv
" -- $RUN max_sweeps=3 > batch.txt 2>&1 || fail "batch with max_sweeps: $(cat batch.txt)"
same_fit ref.mat "batch/$odd.mat" || fail "batch: the fit of '$odd' differs"
same_fit d2.mat "batch/d1.csv
.mat" || fail "batch: the fit of the name with a newline differs"
grep -q "incomplete, continuing" batch.txt || fail "batch: no item was continued"
[ "$(ls -A batch | grep -c ckpt || true)" -eq 0 ] || fail "batch: checkpoints left after success"
[ "$(find batch -mindepth 1 -maxdepth 1 -printf x | wc -c)" -eq 4 ] || fail "batch: not 2 results and 2 logs: $(ls -A batch)"

# --- two runs on one checkpoint; then parent death with workers
LONG="'particles', 10, 'draws', 1200, 'burnin', 4, 'chains', 2, 'seed', 5, 'parallel', true, 'workers', 2"
mkdir tmp
TMPDIR=$work/tmp "$ARIW_OCTAVE" --no-gui --norc --no-history --no-window-system --quiet --eval \
  "addpath ('$toolbox'); ariw_estimate ('d1.csv', $LONG, 'checkpoint', 'pd', 'checkpoint_every', 20);" \
  > pd.txt 2>&1 &
parent=$!
i=0
while [ ! -e pd.chain1.mat ] && [ $i -lt 100 ]; do sleep 0.1; i=$((i + 1)); done
[ -e pd.chain1.mat ] || fail "parent death: the run did not start: $(cat pd.txt)"
[ "$(ls -A tmp | wc -l)" -eq 1 ] || fail "parent death: no progress folder"
"$tools/ariw-chain" d1.csv busy.mat particles=10 draws=1200 burnin=4 chains=2 seed=5 checkpoint="'pd'" \
  > /dev/null 2> err.txt && st=0 || st=$?
[ $st -eq 1 ] && grep -q "identifier: ariw:checkpointBusy" err.txt || fail "two runs on one checkpoint: $(cat err.txt)"
workers=$(pgrep -P $parent | tr '\n' ' ')
[ -n "$workers" ] || fail "parent death: no worker processes"
# wait_workers_gone: waits up to 5 s for the processes in $workers to end;
# $alive is 0 when they all have.
wait_workers_gone() {
  i=0
  while [ $i -lt 50 ]; do
    alive=0
    for w in $workers; do kill -0 "$w" 2> /dev/null && alive=1; done
    [ $alive -eq 0 ] && break
    sleep 0.1; i=$((i + 1))
  done
}
kill -KILL $parent
wait $parent 2> /dev/null || true
wait_workers_gone
[ $alive -eq 0 ] || { fail "parent death: workers $workers still run"; kill -KILL $workers 2> /dev/null || true; }
[ "$(ls -A tmp | wc -l)" -eq 0 ] || fail "parent death: the progress folder was left"
octave_eval "addpath ('$toolbox'); addpath ('$src/tests/support');
  a = ariw_estimate ('d1.csv', $LONG, 'checkpoint', 'pd', 'quiet', true);
  b = ariw_estimate ('d1.csv', $LONG, 'quiet', true);
  printf ('%d\n', isequal (a.draws, b.draws) && isequal (a.sigma_quantiles, b.sigma_quantiles));" \
  | tail -n 1 | grep -qx 1 || fail "parent death: the resumed run differs from an undisturbed one"

# --- SIGTERM to an Octave running parallel chains: its workers end too
mkdir term1
(cd term1 && exec "$ARIW_OCTAVE" --no-gui --norc --no-history --no-window-system --quiet --eval \
  "addpath ('$toolbox'); ariw_estimate ('../d1.csv', $LONG, 'quiet', true, 'checkpoint', 'ck');") \
  > /dev/null 2>&1 &
parent=$!
i=0
while [ ! -e term1/ck.chain1.mat ] && [ $i -lt 100 ]; do sleep 0.1; i=$((i + 1)); done
workers=$(pgrep -P $parent | tr '\n' ' ')
[ -n "$workers" ] || fail "SIGTERM with workers: no worker processes"
kill -TERM $parent
wait $parent 2> /dev/null || true
wait_workers_gone
[ $alive -eq 0 ] || { fail "SIGTERM with workers: workers $workers still run"; kill -KILL $workers 2> /dev/null || true; }

# --- SIGTERM to ariw-batch with four long items, -j 2 and -j 1
for k in 1 2 3 4; do cp d1.csv "long$k.csv"; done
for j in 2 1; do
  "$tools/ariw-batch" -j $j term$j long1.csv long2.csv long3.csv long4.csv -- \
    particles=10 draws=100000 burnin=4 chains=1 quiet=true > /dev/null 2> term$j.err &
  batch=$!
  i=0
  while [ "$(ls term$j/*.log 2> /dev/null | wc -l)" -lt $j ] && [ $i -lt 100 ]; do sleep 0.1; i=$((i + 1)); done
  sleep 2
  kill -TERM $batch
  i=0
  while kill -0 $batch 2> /dev/null && [ $i -lt 100 ]; do sleep 0.1; i=$((i + 1)); done
  if kill -0 $batch 2> /dev/null; then
    fail "SIGTERM, -j $j: ariw-batch still runs after 10 s"
    kill -KILL $batch
  fi
  wait $batch 2> /dev/null && st=0 || st=$?
  [ $st -ne 0 ] || fail "SIGTERM, -j $j: ariw-batch exited 0"
  grep -q "stopped by a signal" term$j.err || fail "SIGTERM, -j $j: $(cat term$j.err)"
  ! grep -q FAILED term$j.err || fail "SIGTERM, -j $j: a stopped item reported as failed"
  [ "$(ls term$j/*.log | wc -l)" -eq $j ] || fail "SIGTERM, -j $j: $(ls term$j/*.log | wc -l) items started, not $j"
  sleep 1
  left=$(octaves_here)
  if [ -n "$left" ]; then
    fail "SIGTERM, -j $j: Octave processes of the batch still run ($left)"
    kill -KILL $left 2> /dev/null || true
  fi
done

[ "$(listing)" = "$toolbox_before" ] || fail "files were written in the toolbox folder"
[ "$failures" -eq 0 ] || { echo "$failures failures"; exit 1; }
echo "durability: all checks passed"
