#!/bin/sh
# Sets up what is missing, builds everything, and runs the whole test suite:
# the host tests and DATEWARD.COM's tests on every emulator that has a
# record in scripts/records/ (DOSBox, DOSBox-X, and the DOS kernels on
# QEMU and on Bochs whose boot floppies' folders are given). Ends with how many tests
# were skipped for each reason, and how many sessions each emulator ran,
# how many were tried again, and the slowest.
set -eu
# The kernels' folders may be given relative to where this is started.
. "$(dirname "$0")/scripts/absolute-folders.sh"
cd "$(dirname "$0")"
case ${1:-} in
    -h|--help)
        here=$(pwd)/scripts
        . scripts/session/help.sh
        cat <<END
usage: ./test.sh [CTEST_ARGUMENTS...]

Sets up what is missing (scripts/setup.sh: Debian packages with apt-get,
as root or through sudo, and the npm test tools with npm ci;
DATEWARD_NO_SETUP=1 skips the set-up, where the tools are installed by
hand), builds everything into build/, and runs the whole test suite with
ctest, then says how many tests were skipped for each reason and what
each emulator's sessions took.

Labels (ctest -L):
  host      the program, its Linux build, the documents and the scripts
  package   the release, DATEWARD.ZIP, and what the DOS link refuses
  dos       DATEWARD.COM on every emulator that can run here

The DOS kernels' folders, which DATEWARD does not ship; without one, that
record's tests are skipped and say why:
$(kernel_folders_help)

Every other argument goes to ctest: -L host, -R MSDOS, -N (list), -j 4.
END
        exit 0 ;;
esac
scripts/setup.sh
cmake -S . -B build
cmake --build build -j "$(nproc)"
rm -f build/emulator-sessions.log build/emulator-sessions-failed-tries.log build/skipped.log
status=0
# Half as many tests again as there are cores: the emulators wait now and
# then (a boot, a key), and the others use that time.
ctest --test-dir build --output-on-failure --no-tests=error -j $(($(nproc) * 3 / 2)) "$@" || status=$?
# A line for each reason, with the records that lack it (each reason a
# line of the log, then a tab and the record).
if [ -f build/skipped.log ]; then
    sort build/skipped.log | awk -F '\t' '
        { n[$1]++; if ($2 != "" && index(", " names[$1] ", ", ", " $2 ", ") == 0) names[$1] = names[$1] (names[$1] == "" ? "" : ", ") $2 }
        END { for (r in n) printf "skipped %d tests: %s%s\n", n[r], r, names[r] == "" ? "" : " (" names[r] ")" }' | sort -t: -k2
fi
if [ -f build/emulator-sessions.log ]; then
    awk '{ sessions[$1]++; retries[$1] += $2 - 1; ms[$1] += $3; if ($3 > most[$1]) most[$1] = $3 }
         END { for (e in sessions) printf "%s: %d sessions, %d tried again, %.1f s a session, the slowest %.1f s\n",
                                          e, sessions[e], retries[e], ms[e] / sessions[e] / 1000, most[e] / 1000 }' \
        build/emulator-sessions.log | sort
fi
if [ -f build/emulator-sessions-failed-tries.log ]; then
    echo "the tries that failed, and how they ended: build/emulator-sessions-failed-tries.log"
fi
exit $status
