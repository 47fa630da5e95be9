#!/bin/sh
# varno-run's memory over a long run: the simulator at 500 frames/s, the runner waiting out
# SECONDS (default 120); VmRSS every 10 s and the slope of a least-squares line through it.
# Usage: runner-soak.sh VARNO_RUN VARNO_GATEWAY_SIM [SECONDS] [PORT]
set -eu
run=$(realpath "$1") sim=$(realpath "$2") seconds=${3:-120} port=${4:-3932}
work=$(mktemp -d)
trap 'kill $simpid $runpid 2>/dev/null; rm -rf "$work"' EXIT
"$sim" --port "$port" --terminals 2000 --rate 500 >/dev/null 2>&1 &
simpid=$!
sleep 0.5
printf 'press gateway 1035\nwait %d\n' $((seconds * 1000)) >"$work/soak.txt"
cd "$work"
"$run" --udp "127.0.0.1:$port" soak.txt >/dev/null 2>&1 &
runpid=$!
t=0
while [ $t -le "$seconds" ] && kill -0 $runpid 2>/dev/null; do
    echo "$t $(awk '/VmRSS/ {print $2}' /proc/$runpid/status)"
    sleep 10
    t=$((t + 10))
done >"$work/rss"
cat "$work/rss" | tr '\n' ';'
echo
awk '$1 >= 10 {n++; sx+=$1; sy+=$2; sxx+=$1*$1; sxy+=$1*$2}
     END {s=(n*sxy-sx*sy)/(n*sxx-sx*sx); printf "slope %.1f KB/min over %d samples from 10 s on\n", s*60, n}' "$work/rss"
ls -l log/ | tail -1
