#!/bin/sh
# varno-run's expect under a flood: 2000 terminals at 1000 frames/s while 复位 keeps the
# gateway busy for 20 s; prints the exit status, wall time, CPU seconds and peak memory.
# Usage: runner-flood.sh VARNO_RUN VARNO_GATEWAY_SIM [PORT]
set -eu
run=$(realpath "$1") sim=$(realpath "$2") port=${3:-3931}
work=$(mktemp -d)
trap 'kill $simpid 2>/dev/null; rm -rf "$work"' EXIT
"$sim" --port "$port" --terminals 2000 --rate 1000 --procedure-ms 20000 >/dev/null 2>&1 &
simpid=$!
sleep 0.5
printf 'press gateway 复位\nexpect 过程结束指示 within 30000\n' >"$work/flood.txt"
cd "$work"
status=0
/usr/bin/time -f '%e s wall, %U s user, %S s system, %M KB peak' -o "$work/time" \
    "$run" --udp "127.0.0.1:$port" flood.txt >"$work/out" 2>"$work/err" || status=$?
echo "exit $status; $(cat "$work/time" | tail -1); $(grep -c 'T=' "$work/out") decoded lines shown"
grep -o 'frames came faster.*' "$work/err" || true
