#!/bin/sh
# Adds up the summaries and histogram files of an array of quorix jobs;
# submit after the array with
#   sbatch --dependency=afterok:$jobs merge.sbatch
#SBATCH --job-name=quorix-merge
#SBATCH --output=merge.log
set -eu
exec "${QUORIX:-quorix}" merge merged.json job.*.json --histograms merged.hist
