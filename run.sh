#!/bin/sh
# Sets up what is missing, builds both programs, runs the Linux one, then
# runs DATEWARD.COM in DOSBox, in DOSBox-X and (with a FreeDOS boot floppy
# in DATEWARD_FREEDOS) in FreeDOS on QEMU, and shows what it did.
# usage: ./run.sh [DATE [TIME]] [OPTIONS] [-- ARGUMENTS]; ./run.sh --help
set -eu
cd "$(dirname "$0")"
# The arguments are checked before anything is built.
. scripts/session-args.sh
session_usage=./run.sh
session_args "$@"
scripts/setup.sh
cmake -S . -B build >/dev/null
cmake --build build -j "$(nproc)" >/dev/null

scripts/show-runs.sh build "$@"
