#!/bin/sh
# A Slurm cluster of one machine for the tests, in a directory of its own:
# munged as the munge user with a key of its own, slurmctld and slurmd as
# root with a slurm.conf written here (no systemd needed).
#   one_machine_slurm.sh start DIR   starts the daemons, writes DIR/env
#   one_machine_slurm.sh stop DIR    stops them by the process ids they wrote
set -eu
action=$1
dir=$(mkdir -p "$2" && cd "$2" && pwd)

stop() {
  munge=$(cat "$dir/munge_dir" 2>/dev/null || true)
  for pid_file in "$dir/slurmd.pid" "$dir/slurmctld.pid" ${munge:+"$munge/munged.pid"}; do
    [ -f "$pid_file" ] || continue
    pid=$(cat "$pid_file")
    kill "$pid" 2>/dev/null || true
    for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    rm -f "$pid_file"
  done
  [ -z "$munge" ] || rm -rf "$munge"
  rm -f "$dir/munge_dir"
}

if [ "$action" = stop ]; then
  stop
  exit 0
fi

node=$(hostname -s)
cpus=$(nproc)
# Ports of its own, away from a site's 6817/6818.
ctld_port=${QUORIX_SLURM_PORT:-16817}
d_port=$((ctld_port + 1))

# munge: the key and sockets in a directory of its own under /tmp, owned by
# the munge user, which may not be able to reach into DIR (a checkout in a
# private directory); its name is kept in DIR/munge_dir for stop.
munge=$(mktemp -d /tmp/quorix-munge.XXXXXX)
echo "$munge" > "$dir/munge_dir"
dd if=/dev/urandom of="$munge/munge.key" bs=1024 count=1 2>/dev/null
chown -R munge:munge "$munge"
chmod 700 "$munge"
chmod 400 "$munge/munge.key"
runuser -u munge -- /usr/sbin/munged --key-file="$munge/munge.key" \
  --socket="$munge/munge.socket" --pid-file="$munge/munged.pid" \
  --log-file="$munge/munged.log" --seed-file="$munge/munged.seed" --force

mkdir -p "$dir/state" "$dir/spool"
cat > "$dir/slurm.conf" <<CONF
ClusterName=quorixtest
SlurmctldHost=$node
SlurmctldPort=$ctld_port
SlurmdPort=$d_port
AuthType=auth/munge
AuthInfo=socket=$munge/munge.socket
CredType=cred/munge
ProctrackType=proctrack/linuxproc
TaskPlugin=task/none
SelectType=select/cons_tres
SelectTypeParameters=CR_CPU
SchedulerType=sched/backfill
StateSaveLocation=$dir/state
SlurmdSpoolDir=$dir/spool
SlurmctldPidFile=$dir/slurmctld.pid
SlurmdPidFile=$dir/slurmd.pid
SlurmctldLogFile=$dir/slurmctld.log
SlurmdLogFile=$dir/slurmd.log
SlurmUser=root
ReturnToService=2
MpiDefault=none
JobAcctGatherType=jobacct_gather/none
NodeName=$node CPUs=$cpus State=UNKNOWN
PartitionName=test Nodes=$node Default=YES MaxTime=INFINITE State=UP
CONF
export SLURM_CONF="$dir/slurm.conf"
/usr/sbin/slurmctld -f "$dir/slurm.conf"
/usr/sbin/slurmd -f "$dir/slurm.conf"
# Ready when the node takes jobs.
for _ in $(seq 100); do
  if sinfo -h -o %T 2>/dev/null | grep -qE '^(idle|mixed|allocated)'; then
    echo "export SLURM_CONF=$dir/slurm.conf" > "$dir/env"
    exit 0
  fi
  sleep 0.2
done
echo "one_machine_slurm: the node did not come up; see $dir/*.log" >&2
stop
exit 1
