#!/bin/sh
# Sets up what is missing, builds both programs, runs the Linux one, then
# runs DATEWARD.COM in DOSBox and in DOSBox-X and shows what it printed.
# usage: ./run.sh [--cpu 8086|80186|286|386] [DATE [TIME]]
#   e.g. ./run.sh 1900-03-15 to watch a repair, ./run.sh --cpu 286 1900-03-15
#   to watch the refusal of a processor older than the 80386
set -eu
cd "$(dirname "$0")"
# The date, the time and the processor are checked before anything is built.
# The emulator scripts' other options (--fakertc READING, --again,
# --full-disk; see scripts/dos-session.sh) serve too.
. scripts/dos-session.sh
session_usage=./run.sh
session_args build build "$@"
scripts/setup.sh
cmake -S . -B build >/dev/null
cmake --build build -j "$(nproc)" >/dev/null

echo "== build/dateward, on this machine's clock =="
status=0
./build/dateward || status=$?
echo "(exit status $status)"

out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

# show EMULATOR CLOCK: what DATEWARD.COM did in the session in $out/EMULATOR,
# whose clock is at CLOCK when no date is given
show() {
    d=$out/$1
    echo
    echo "== DATEWARD.COM in $1 (processor: $cpu), the clock at ${date:-$2}${date:+ $time} =="
    tr -d '\r' < "$d/OUT.TXT"
    echo "(exit status $(tr -d '\r' < "$d/RC.TXT"))"
    errors=$(tr -d '\r' < "$d/SCREEN.TXT" | sed -n '/>RUN.BAT$/,$p' | sed '1d; /^$/d; /^Drive A is mounted/d')
    [ -z "$errors" ] || printf 'on the screen (standard error):\n%s\n' "$errors"
    echo "DOS date before: $(tr -d '\r' < "$d/BEFORE.TXT")"
    echo "DOS date after:  $(tr -d '\r' < "$d/AFTER.TXT")"
}

case $cpu in
    8086|80186|286) printf '\n== DOSBox emulates an 80386 or later only: not run with processor %s ==\n' "$cpu" ;;
    *) if [ -n "$full_disk" ]; then
           printf '\n== DOSBox writes even to a full disk: not run with --full-disk ==\n'
       else
           scripts/dosbox.sh build "$out/DOSBox" "$@"
           show DOSBox "the host's date"
       fi ;;
esac
scripts/dosbox-x.sh build "$out/DOSBox-X" "$@"
show DOSBox-X "its boot date"
