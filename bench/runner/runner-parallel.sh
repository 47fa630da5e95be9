#!/bin/sh
# One varno-run against 1 simulator, then against 8 at once: each simulator sends 200 frames/s
# of terminal traffic while the script asks for the version 200 times. Prints both wall
# times, their ratio (target: at most 1.5) and the runner's CPU seconds.
# Usage: runner-parallel.sh VARNO_RUN VARNO_GATEWAY_SIM [FIRST_PORT]
set -eu
run=$(realpath "$1") sim=$(realpath "$2") first=${3:-3940}
work=$(mktemp -d)
pids=""
trap 'kill $pids 2>/dev/null; rm -rf "$work"' EXIT
for i in 0 1 2 3 4 5 6 7; do
    "$sim" --port $((first + i)) --terminals 200 --rate 200 >/dev/null 2>&1 &
    pids="$pids $!"
done
sleep 0.5
printf 'repeat 200\npress gateway 查询版本号\nexpect 版本号\nend\n' >"$work/versions.txt"
cd "$work"
timed() {
    /usr/bin/time -f '%e %U %S' -o "$work/time" "$run" "$@" versions.txt >"$work/out" 2>"$work/err" || true
    tail -1 "$work/out" >"$work/verdict"
    tail -1 "$work/time"
}
one=$(timed --udp 127.0.0.1:$first)
echo "1 target:  $one (wall, user, system s); $(cat "$work/verdict")"
targets=""
for i in 0 1 2 3 4 5 6 7; do targets="$targets --udp 127.0.0.1:$((first + i))"; done
# shellcheck disable=SC2086
eight=$(timed $targets)
echo "8 targets: $eight (wall, user, system s); $(cat "$work/verdict")"
echo "$one $eight" | awk '{printf "ratio %.2f (target 1.5)\n", $4 / $1}'
