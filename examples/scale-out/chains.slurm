#!/bin/bash
# One seeded estimation as a Slurm job array: array task K runs chain K.
#
#   jid=$(sbatch --parsable --array=1-4 chains.slurm data.csv run1)
#   sbatch --dependency=afterok:${jid%%;*} --wrap \
#     "$HOME/ariw/tools/ariw-chain --combine run1/fit.mat run1/chain*.mat"
#
# Keep CHAINS equal to the array's size. A task whose chain file exists ends
# at once, so submitting the same array again reruns only what is missing
# (or submit --array=3 to redo chain 3).
#SBATCH --job-name=ariw-chains
#SBATCH --ntasks=1
#SBATCH --cpus-per-task=1
#SBATCH --time=04:00:00
#SBATCH --output=%x-%A_%a.log
set -euo pipefail

ARIW=${ARIW:-$HOME/ariw}     # the built source tree, at the same path on every node
CHAINS=4
SEED=42
OPTIONS=(draws=2000 burnin=1000 particles=200 quiet=true)

data=${1:?usage: sbatch --array=1-$CHAINS chains.slurm DATA.csv RUNDIR}
run=${2:?usage: sbatch --array=1-$CHAINS chains.slurm DATA.csv RUNDIR}
k=${SLURM_ARRAY_TASK_ID:?submit with sbatch --array=1-$CHAINS}
if (( k < 1 || k > CHAINS )); then
  echo "array task $k is not a chain of 1..$CHAINS" >&2
  exit 2
fi
mkdir -p "$run"
out=$run/chain$k.mat
if [[ -f $out ]]; then
  echo "$out exists; nothing to do"
  exit 0
fi

# The same bits on every node (docs/scale-out.md): one thread, and for large
# orders one OpenBLAS kernel set, that of the oldest CPU among the nodes.
export OPENBLAS_NUM_THREADS=1 OMP_NUM_THREADS=1
# export OPENBLAS_CORETYPE=Haswell

exec "$ARIW/tools/ariw-chain" "$data" "$out" \
  seed=$SEED chains=$CHAINS chain_ids=$k "${OPTIONS[@]}"
