#!/bin/sh
# The quorix program under a real batch system: a Slurm cluster of one
# machine started here, a 4-task array job of the default run with a seed
# per task; every task's log (Slurm opens it once for output and once for
# errors) must hold the job script's lines before and after the program and
# the program's whole output.  Skipped (status 77) without root or Slurm.
#   batch_test.sh QUORIX_PROGRAM WORK_DIR
set -eu
program=$1
work=$(mkdir -p "$2" && cd "$2" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
if [ "$(id -u)" -ne 0 ] || ! command -v slurmctld >/dev/null || ! command -v munged >/dev/null; then
  echo "batch_test: needs root, slurm-wlm and munge; skipped"
  exit 77
fi
rm -rf "$work"
mkdir -p "$work/job"
trap '"$here/one_machine_slurm.sh" stop "$work/cluster"' EXIT
"$here/one_machine_slurm.sh" start "$work/cluster"
. "$work/cluster/env"

cd "$work/job"
cat > task.sh <<TASK
#!/bin/sh
echo "task \$SLURM_ARRAY_TASK_ID starting"
"$program" --events 2000 --seed \$((SLURM_ARRAY_TASK_ID + 1)) --report report.\$SLURM_ARRAY_TASK_ID
echo "task \$SLURM_ARRAY_TASK_ID done, status \$?"
TASK
chmod +x task.sh
sbatch --wait --array=0-3 --output=task.%a.log --chdir="$work/job" task.sh

status=0
for k in 0 1 2 3; do
  log=task.$k.log
  first=$(head -n 1 "$log")
  last=$(tail -n 1 "$log")
  if [ "$first" != "task $k starting" ] || [ "$last" != "task $k done, status 0" ] ||
     ! grep -q "^ quorix: no quorix.cmd here, using the built-in settings:" "$log" ||
     ! grep -q "^ QUORIX result (unweighted events)" "$log" ||
     ! grep -q "^   seed              $((k + 1)) (--seed)" "$log"; then
    echo "batch_test: task $k's log is not whole:"
    cat "$log"
    status=1
  fi
done
[ $status -eq 0 ] && echo "batch_test: 4 tasks, every log whole"
exit $status
