#!/bin/sh
# One quorix job per array task, each with its own seed, summary, report and
# histogram file; submit with
#   jobs=$(sbatch --parsable --array=0-99 quorix_array.sbatch)
# and add them up afterwards with merge.sbatch (see the README).
#SBATCH --job-name=quorix
#SBATCH --output=quorix.%a.log
#SBATCH --ntasks=1
#SBATCH --cpus-per-task=1
set -eu
task=${SLURM_ARRAY_TASK_ID:?submit as an array job}
# Seeds 1, 2, ...: every task its own sequence (0..942438977).
seed=$((task + 1))
exec "${QUORIX:-quorix}" --events "${QUORIX_EVENTS:-100000}" --seed "$seed" \
  ${QUORIX_CMD:+--cmd "$QUORIX_CMD"} \
  --summary "job.$task.json" --report "report.$task" --histograms "job.$task.hist"
