#!/bin/sh
# One quorix job per array task: the run card as it is, with the task number,
# which gives the task its seed and its output names; submit with
#   jobs=$(sbatch --parsable --array=1-4 quorix_array.sbatch)
# (tasks 1 to the card's [batch] tasks) and add them up afterwards with
# merge.sbatch (see the README).
#SBATCH --job-name=quorix
#SBATCH --output=quorix.%a.log
#SBATCH --ntasks=1
#SBATCH --cpus-per-task=1
set -eu
task=${SLURM_ARRAY_TASK_ID:?submit as an array job}
exec "${QUORIX:-quorix}" --card "${QUORIX_CARD:-run.toml}" --task "$task" \
  ${QUORIX_EVENTS:+--events "$QUORIX_EVENTS"}
