#!/bin/sh
# Adds up the summaries and histogram files of the array's tasks as the run
# card names them; submit after the array with
#   sbatch --dependency=afterany:$jobs merge.sbatch
# so that it runs whatever the tasks' end: a task that left no summary is
# named, with the command that runs it again, and the merge fails.
#SBATCH --job-name=quorix-merge
#SBATCH --output=merge.log
set -eu
exec "${QUORIX:-quorix}" merge --card "${QUORIX_CARD:-run.toml}"
