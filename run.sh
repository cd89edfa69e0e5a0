#!/bin/sh
# Sets up what is missing, builds both programs, runs the Linux one, then
# runs DATEWARD.COM on every emulator that its record in scripts/records/
# says can run here (DOSBox, DOSBox-X, and each DOS kernel on QEMU and on
# Bochs whose boot floppy's folder is given), and shows what it did.
# usage: ./run.sh [DATE [TIME]] [OPTIONS] [-- ARGUMENTS]; ./run.sh --help
set -eu
# The kernels' folders may be given relative to where this is started.
. "$(dirname "$0")/scripts/absolute-folders.sh"
cd "$(dirname "$0")"
here=$(pwd)/scripts
# The arguments are checked before anything is built.
. scripts/session/args.sh
. scripts/run-checks.sh
session_usage=./run.sh
session_help_intro="./run.sh sets up what is missing first (scripts/setup.sh: Debian packages
with apt-get, as root or through sudo, and the npm test tools with npm ci;
DATEWARD_NO_SETUP=1 skips the set-up, where the tools are installed by
hand), builds both programs into build/, runs build/dateward, and then
DATEWARD.COM on each emulator below that can run here."
session_args "$@"
session_runnable
scripts/setup.sh
cmake -S . -B build >/dev/null
cmake --build build -j "$(nproc)" >/dev/null

scripts/show-runs.sh build "$@"
