#!/bin/sh
# Instructions that one run of the Linux program executes, beside those of
# the system's date(1), counted in the same run by valgrind's callgrind
# (a count, not a time: it does not depend on how busy the machine is).
# usage: bench/instructions.sh [BUILD_DIR]
set -eu
build=${1:-build}
command -v valgrind >/dev/null || { echo "valgrind is needed: apt-get install valgrind" >&2; exit 1; }

count() {
    out=$(mktemp)
    valgrind --tool=callgrind --callgrind-out-file="$out" "$@" >/dev/null 2>&1 || true
    sed -n 's/^summary: //p' "$out"
    rm -f "$out"
}

# row LABEL COUNT: the count and its ratio to date's
row() { awk -v l="$1" -v n="$2" -v d="$date_n" 'BEGIN { printf "%-52s %10s  ratio %.3f\n", l, n, n / d }'; }

date_n=$(count date)
printf '%-52s %10s\n' "date" "$date_n"
row "build/dateward (this machine's clock)" "$(count "$build/dateward")"

# The same program on the stand-in clock, through each of its two branches.
if [ -x "$build/tests/dateward_fake" ]; then
    row "program, clock 1999-12-31 (time line)" "$(DATEWARD_FAKE_RTC="19 99 12 31" count "$build/tests/dateward_fake")"
    row "program, clock 1900-03-15 (repair)" "$(DATEWARD_FAKE_RTC="19 00 03 15" count "$build/tests/dateward_fake")"
fi
