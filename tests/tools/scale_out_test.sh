#!/bin/sh
# Chains and data sets as separate processes, the way docs/scale-out.md runs
# them: GNU parallel starts the four chains of a small seeded run with
# tools/ariw-chain (on this machine, and on a stand-in "remote" machine over
# a fake ssh that runs the commands here under another home folder);
# ariw_combine of their files equals the single-process run bit for bit;
# mixing files of another seed or other data is refused with our identifier
# and exit status 1; tools/ariw-batch over three CSV files and over rolling
# windows resumes after a result is deleted; a killed chain leaves no file.
# Usage: scale_out_test.sh PLUGIN_ROOT OCTAVE
set -eu
export ARIW_PLUGIN_ROOT=$1
export ARIW_OCTAVE=$2
src=$(CDPATH= cd -- "$(dirname -- "$0")/../.." && pwd)
tools=$src/tools
toolbox=${ARIW_TOOLBOX:-$src/octave}
export ARIW_TOOLBOX=$toolbox
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
octave_eval() {
  "$ARIW_OCTAVE" --no-gui --norc --no-history --no-window-system --quiet --eval "$1"
}
# same_fit A B: the fits saved in A and B (variable fit) are equal to the bit,
# apart from the timing and the options that only steer how a run is done.
same_fit() {
  octave_eval "addpath ('$src/tests/support');
    a = load ('$1').fit; b = load ('$2').fit;
    rt = {'quiet', 'parallel', 'workers', 'checkpoint', 'checkpoint_every', 'max_sweeps'};
    a = rmfield (a, 'timing'); b = rmfield (b, 'timing');
    a.options = rmfield (a.options, rt); b.options = rmfield (b.options, rt);
    [same, where] = same_bits (a, b, 'fit');
    if (! same) printf ('%s\n', where); end
    printf ('%d\n', same);" | tail -n 1 | grep -qx 1
}

# Three small data sets simulated from the model (n = 2, T = 30), CSV with a header.
octave_eval "addpath ('$toolbox');
  p = struct ('A', diag ([0.7 0.5]), 'C', [0.3 0.05; 0.05 0.2], 'nu', 12, 'mu', [0.1; 0.2], ...
              'PHI', [0.4 0; 0.1 0.3], 'B', [0.1 0; 0 -0.1], 'V0inv', 6 * eye (2), 'nu0', 9);
  for k = 1:3
    Y = ariw_simulate (p, 30, k);
    f = fopen (sprintf ('d%d.csv', k), 'w');
    fprintf (f, 'gdp,infl\n'); fprintf (f, '%.17g,%.17g\n', Y.');
    fclose (f);
  end"
RUN="particles=10 draws=6 burnin=4 chains=4 seed=11 quiet=true"

# --- one machine: four chain processes, then the combination
seq 4 | parallel -j 4 "$tools/ariw-chain" d1.csv chain{}.mat $RUN chain_ids={} \
  || fail "parallel run of the chains"
"$tools/ariw-chain" d1.csv single.mat $RUN || fail "single-process run"
"$tools/ariw-chain" --combine combined.mat chain1.mat chain2.mat chain3.mat chain4.mat \
  || fail "combine"
same_fit single.mat combined.mat || fail "combined fit differs from the single-process run"

# --- another machine over ssh (a stand-in that runs here, home $work/remote):
# the data goes there, the chain files come back, nothing is left behind.
mkdir -p remote local
cat > fake-ssh <<EOF
#!/bin/sh
while [ \$# -gt 0 ]; do
  case "\$1" in -o|-p|-l|-i|-S|-e) shift 2 ;; -*) shift ;; *) break ;; esac
done
shift
[ "\${1:-}" = "--" ] && shift
# sshd gives the remote command the login shell in SHELL; GNU parallel's
# remote wrapper runs the job with it (and CI may start us without one).
export HOME=$work/remote SHELL=/bin/sh
cd "\$HOME"
exec sh -c "\$*"
EOF
chmod +x fake-ssh
cp d1.csv local/
(cd local && seq 4 | parallel --ssh "$work/fake-ssh" -S 2/node1,2/node2 --wd ... \
   --tf d1.csv --return chain{}.mat --cleanup \
   "$tools/ariw-chain" d1.csv chain{}.mat $RUN chain_ids={}) || fail "parallel run over ssh"
"$tools/ariw-chain" --combine remote.mat local/chain1.mat local/chain2.mat local/chain3.mat local/chain4.mat \
  || fail "combine of the chains run over ssh"
same_fit single.mat remote.mat || fail "fit of the chains run over ssh differs from the single-process run"
left=$(find remote -type f | wc -l)
[ "$left" -eq 0 ] || fail "the remote run left $left files behind"

# --- the Slurm script: its syntax, its copy in docs/scale-out.md, and its
# four array tasks run by hand (no Slurm here) with tiny options
slurm=$src/examples/scale-out/chains.slurm
bash -n "$slurm" || fail "chains.slurm: syntax"
awk '/^```bash$/ { f = 1; next } /^```$/ { f = 0 } f' "$src/docs/scale-out.md" | cmp -s - "$slurm" \
  || fail "the Slurm script in docs/scale-out.md is not examples/scale-out/chains.slurm"
sed -e 's/^SEED=42$/SEED=11/' -e 's/^OPTIONS=(.*)$/OPTIONS=(particles=10 draws=6 burnin=4 quiet=true)/' \
  "$slurm" > tiny.slurm
grep -q '^SEED=11$' tiny.slurm && grep -q '^OPTIONS=(particles=10' tiny.slurm || fail "chains.slurm: settings not found"
for k in 1 2 3 4; do
  SLURM_ARRAY_TASK_ID=$k ARIW=$src bash tiny.slurm d1.csv slurm-run > /dev/null || fail "Slurm task $k"
done
SLURM_ARRAY_TASK_ID=2 ARIW=$src bash tiny.slurm d1.csv slurm-run | grep -q "exists; nothing to do" \
  || fail "a Slurm task with its file done ran again"
set +e
SLURM_ARRAY_TASK_ID=5 ARIW=$src bash tiny.slurm d1.csv slurm-run > /dev/null 2>&1; st=$?
set -e
[ $st -eq 2 ] || fail "Slurm task 5 of 4 chains: exit status $st, not 2"
"$tools/ariw-chain" --combine slurm.mat slurm-run/chain*.mat || fail "combine of the Slurm tasks"
same_fit single.mat slurm.mat || fail "fit of the Slurm tasks differs from the single-process run"

# --- files of another run are refused, with the identifier and exit status 1
refused() {
  # refused IDENTIFIER CHAINFILE...
  id=$1
  shift
  if "$tools/ariw-chain" --combine bad.mat "$@" 2> err.txt; then
    fail "combining $* succeeded"
  else
    grep -q "identifier: $id\$" err.txt || { cat err.txt >&2; fail "combining $* did not report $id"; }
  fi
  [ ! -e bad.mat ] || fail "a refused combination wrote its output"
}
"$tools/ariw-chain" d1.csv seed12.mat particles=10 draws=6 burnin=4 chains=4 seed=12 quiet=true chain_ids=4 \
  || fail "chain 4 with seed 12"
"$tools/ariw-chain" d2.csv data2.mat $RUN chain_ids=4 || fail "chain 4 on other data"
refused ariw:differentSeed chain1.mat chain2.mat chain3.mat seed12.mat
refused ariw:differentData chain1.mat chain2.mat chain3.mat data2.mat

# --- a bad call: usage errors exit 2, a failed run exits 1 and writes nothing
set +e
"$tools/ariw-chain" d1.csv x.mat particles > /dev/null 2>&1; st=$?
[ $st -eq 2 ] || fail "malformed option: exit status $st, not 2"
"$tools/ariw-chain" d1.csv x.mat $RUN chain_ids=5 > /dev/null 2> err.txt; st=$?
[ $st -eq 1 ] || fail "chain_ids beyond chains: exit status $st, not 1"
grep -q "identifier: ariw:badValue" err.txt || fail "chain_ids beyond chains: no identifier"
for v in five '[3'; do
  "$tools/ariw-chain" d1.csv x.mat $RUN "draws=$v" > /dev/null 2> err.txt; st=$?
  [ $st -eq 1 ] || fail "draws=$v: exit status $st, not 1"
  grep -qF "error: option draws: $v is not an Octave value" err.txt && grep -q "identifier: ariw:badOption" err.txt \
    || { cat err.txt >&2; fail "draws=$v: the option and ariw:badOption are not reported"; }
done
set -e
[ ! -e x.mat ] || fail "a failed run wrote its output"

# --- a run killed while it runs (here with the parallel package's worker
# processes) leaves neither its file, nor a partial one, nor a process
"$tools/ariw-chain" d1.csv "$work/killed.mat" particles=10 draws=100000 burnin=4 chains=4 seed=11 quiet=true &
pid=$!
sleep 4
# Octave is ariw-chain's child, the leader of a process group of its own
group=$(pgrep -P $pid -o || true)
[ -n "$group" ] || fail "the run to kill is not running"
kill -TERM $pid
wait $pid 2> /dev/null || true
set -- "$work"/killed.mat*
[ ! -e "$1" ] || fail "a killed run left $*"
i=0
while [ -n "$group" ] && pgrep -g "$group" > /dev/null && [ $i -lt 30 ]; do
  sleep 0.1
  i=$((i + 1))
done
if [ -n "$group" ] && pgrep -g "$group" > /dev/null; then
  fail "processes of a killed run still run"
  kill -KILL -"$group" 2> /dev/null || true
fi

# --- many data sets: three CSV files, one process each, resumable
B="particles=10 draws=6 burnin=4 chains=2 seed=3 quiet=true"
"$tools/ariw-batch" -j 2 out d1.csv d2.csv d3.csv -- $B > batch1.txt || fail "batch over three files"
for k in 1 2 3; do
  [ -f out/d$k.mat ] || fail "batch: no out/d$k.mat"
done
cp out/d2.mat d2-first.mat
stamp() { stat -c '%i %Y' out/d1.mat out/d3.mat; }
before=$(stamp)
rm out/d2.mat
"$tools/ariw-batch" -j 1 out d1.csv d2.csv d3.csv -- $B > batch2.txt || fail "batch resumed"
grep -q "3 items, 2 already done, 1 to run" batch2.txt || { cat batch2.txt; fail "batch did not skip the items done"; }
[ "$(stamp)" = "$before" ] || fail "batch redid items already done"
same_fit d2-first.mat out/d2.mat || fail "the redone item differs from its first run"
"$tools/ariw-chain" d2.csv d2-alone.mat $B || fail "d2 alone"
same_fit d2-alone.mat out/d2.mat || fail "batch item differs from a run of ariw-chain on that file"

# A failing item (NaN in the data) is reported, the others still run.
sed '5s/^[^,]*/NaN/' d3.csv > bad.csv
set +e
"$tools/ariw-batch" -j 2 out2 d1.csv bad.csv -- $B > /dev/null 2> err.txt; st=$?
set -e
[ $st -eq 1 ] || fail "batch with a failing item: exit status $st, not 1"
grep -q "FAILED bad" err.txt || fail "batch did not name the failing item"
grep -q "identifier: ariw:missingData" out2/bad.log || fail "the failing item's log lacks its identifier"
[ -f out2/d1.mat ] && [ ! -e out2/bad.mat ] || fail "batch with a failing item: wrong results"

# Rolling windows of 25 rows every 5 rows of a 30-row file: rows 1-25, 6-30.
"$tools/ariw-batch" -j 2 --window 25 --step 5 win d1.csv -- $B > /dev/null || fail "windows"
[ -f win/d1_rows1-25.mat ] && [ -f win/d1_rows6-30.mat ] || fail "windows: results missing"
[ "$(ls win/*.mat | wc -l)" -eq 2 ] || fail "windows: not two results"
{ head -n 1 d1.csv; sed -n 7,31p d1.csv; } | cmp -s - win/windows/d1_rows6-30.csv || fail "windows: rows 6-30 cut wrongly"

[ "$failures" -eq 0 ] || { echo "$failures failures"; exit 1; }
echo "scale-out: all checks passed"
