#!/bin/sh
# The whole suite under load: N full ./test.sh runs at once, each in a
# fresh clone of HEAD (with this tree's node_modules/, and the set-up
# skipped: it is this machine's), then for each the tests that failed, the
# sessions tried again and the slowest session. Arguments after N go to
# ./test.sh (and ctest): taskset -c 0,1 bench/suite-under-load.sh 2 runs
# two suites at once on two cores.
# usage: bench/suite-under-load.sh N [CTEST_ARGUMENTS]
set -eu
. "$(dirname "$0")/../scripts/absolute-folders.sh"
cd "$(dirname "$0")/.."
case ${1:-} in
    [1-9]|[1-9][0-9]) n=$1; shift ;;
    *) echo "usage: bench/suite-under-load.sh N [CTEST_ARGUMENTS]" >&2; exit 2 ;;
esac
top=$(pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# what a suite that failed, or tried a session again, leaves for a look
kept=$top/build/under-load
rm -rf "$kept"

i=0
while [ "$i" -lt "$n" ]; do
    i=$((i + 1))
    git clone -q "$top" "$work/$i"
    [ ! -d node_modules ] || ln -s "$top/node_modules" "$work/$i/node_modules"
done
started=$(date +%s)
i=0
while [ "$i" -lt "$n" ]; do
    i=$((i + 1))
    (cd "$work/$i" && DATEWARD_NO_SETUP=1 ./test.sh "$@" > "$work/$i.log" 2>&1; echo $? > "$work/$i.status") &
done
wait
echo "$n suites at once, on $(nproc) cores: $(($(date +%s) - started)) s in all"
i=0
while [ "$i" -lt "$n" ]; do
    i=$((i + 1))
    failed=$(sed -n 's/^[[:space:]]*[0-9]* - \(.*\) (Failed)$/\1/p; s/^[[:space:]]*[0-9]* - \(.*\) (Timeout)$/\1 (timed out)/p' \
        "$work/$i.log" | tr '\n' ' ')
    sessions=$work/$i/build/emulator-sessions.log
    again=$(awk '{ n += $2 - 1 } END { print n + 0 }' "$sessions" 2>/dev/null || echo 0)
    slowest=$(sort -k3 -n "$sessions" 2>/dev/null | tail -n 1 | awk '{ printf "%.1f s (%s, %s)", $3 / 1000, $1, $5 }')
    summary=$(grep -E '^[0-9]+% tests passed' "$work/$i.log" || echo "no summary")
    echo "suite $i: exit status $(cat "$work/$i.status" 2>/dev/null); $summary; sessions tried again: $again; slowest session: $slowest"
    [ -z "$failed" ] || echo "  failed: $failed"
    if [ -n "$failed" ] || [ "$again" -gt 0 ]; then
        mkdir -p "$kept/$i"
        cp "$work/$i.log" "$work/$i"/build/emulator-sessions*.log "$kept/$i/" 2>/dev/null || true
        cp "$work/$i/build/Testing/Temporary/LastTest.log" "$kept/$i/" 2>/dev/null || true
        echo "  kept for a look: $kept/$i"
    fi
done
