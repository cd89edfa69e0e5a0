#!/bin/sh
# Sets up what is missing, builds both programs, runs the Linux one, then
# runs DATEWARD.COM in DOSBox and shows what it printed.
# usage: ./run.sh [DATE [TIME]]   e.g. ./run.sh 1900-03-15 to watch a repair
set -eu
cd "$(dirname "$0")"
scripts/setup.sh
cmake -S . -B build >/dev/null
cmake --build build -j "$(nproc)" >/dev/null

echo "== build/dateward, on this machine's clock =="
status=0
./build/dateward || status=$?
echo "(exit status $status)"
echo

out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
scripts/dosbox.sh build "$out" "$@"
echo "== DATEWARD.COM in DOSBox, the clock at ${1:-the host's date}${2:+ $2} =="
tr -d '\r' < "$out/OUT.TXT"
echo "(exit status $(tr -d '\r' < "$out/RC.TXT"))"
echo "DOS date before: $(tr -d '\r' < "$out/BEFORE.TXT")"
echo "DOS date after:  $(tr -d '\r' < "$out/AFTER.TXT")"
