#!/bin/sh
# How long varno-run takes to check a script, old build against new (farm-bench --vs): 100
# repeats nested around 50 000 steps, 1 000 repeats nested around one, and 100 000 plain
# steps. Each script ends in a faulty line, so the run stops after the check and sends nothing.
# Usage: script-check.sh NEW_VARNO_RUN OLD_VARNO_RUN [RUNS]
set -eu
new=$(realpath "$1") old=$(realpath "$2") runs=${3:-3}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
awk 'BEGIN { for (i = 0; i < 100; i++) print "repeat 1"; for (i = 0; i < 50000; i++) print "wait 0";
             for (i = 0; i < 100; i++) print "end"; print "bogus" }' >deep100.txt
awk 'BEGIN { for (i = 0; i < 1000; i++) print "repeat 1"; print "wait 0";
             for (i = 0; i < 1000; i++) print "end"; print "bogus" }' >deep1000.txt
awk 'BEGIN { for (i = 0; i < 99999; i++) print "wait 0"; print "bogus" }' >flat.txt
for script in deep100.txt deep1000.txt flat.txt; do
    echo "== $script"
    farm-bench -n "$runs" --warmup 0 --timeout 600 --vs "$old --udp 127.0.0.1:9 $script" -- \
        "$new" --udp 127.0.0.1:9 "$script"
done
