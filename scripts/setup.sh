#!/bin/sh
# Installs what building and testing DATEWARD need, when it is missing, on
# Debian and its family (Ubuntu and others with apt-get): the Debian
# packages, Node.js with npm, and the project's pinned npm test tools
# (DOSBox-X) with npm ci into node_modules/. Each tool is asked for by its
# command (a Node from elsewhere serves as well), GoogleTest by its headers;
# what each machine (scripts/machines/) and each emulator of its own record
# (scripts/records/) runs on, the script says itself (its setup_needs). Needs
# root (or sudo) only when something is missing. Where it cannot install (no
# apt-get, no root), it names what is missing and exits 1.
set -eu
cd "$(dirname "$0")/.."
here=$(pwd)/scripts

# A build folder that another user made (a run through sudo) cannot be
# written: say so in one line, before CMake says it less plainly.
if [ -e build ] && { [ ! -w build ] || { [ -e build/CMakeCache.txt ] && [ ! -w build/CMakeCache.txt ]; }; }; then
    echo "build/ belongs to another user (made by a run through sudo?): remove it, or take it back with sudo chown -R $(id -un) build" >&2
    exit 1
fi

# On a system without apt-get, or with the tools installed by hand: the
# README lists what to install; DATEWARD_NO_SETUP=1 skips this step.
if [ -n "${DATEWARD_NO_SETUP:-}" ]; then
    echo "Set-up skipped (DATEWARD_NO_SETUP is set): nothing is installed."
    exit 0
fi

# lacks PACKAGES NAME: the Debian PACKAGES are missing; NAME is what a
# person installs.
packages= missing= groups=
lacks() {
    packages="$packages $1"
    missing="$missing, $2"
    groups="$groups  $2
"
}

# need PACKAGE NAME THING...: PACKAGE is missing unless one THING is there,
# a command or (starting with /) a file; NAME is what a person installs.
need() {
    package=$1 what=$2
    shift 2
    for thing in "$@"; do
        case $thing in
            /*) [ ! -e "$thing" ] || return 0 ;;
            *) ! command -v "$thing" > /dev/null 2>&1 || return 0 ;;
        esac
    done
    lacks "$package" "$what"
}

# asks SCRIPT: what a machine's script or an emulator's record of scripts/
# says it needs installed, from its own facts (its setup_needs, which calls
# need or lacks).
asks() {
    . "$here/$1"
    setup_needs
}

need cmake "CMake (cmake)" cmake
need make "make" make
need g++ "g++" g++
need libgtest-dev "GoogleTest (its headers, gtest/gtest.h)" /usr/include/gtest/gtest.h /usr/local/include/gtest/gtest.h
asks records/dosbox.sh
asks machines/pc.sh
need zip "Info-ZIP zip (zip)" zip
need unzip "Info-ZIP unzip (unzip)" unzip
need git "git" git
need groff-base "groff (groff)" groff
asks machines/qemu.sh
asks machines/bochs.sh
asks records/dosbox-x.sh

# cannot WHY: what is missing, and what to do, and exit 1
cannot() {
    echo "Missing: ${missing#, }." >&2
    echo "$1: install these with the system's own packages, then run again with DATEWARD_NO_SETUP=1." >&2
    exit 1
}

# The package manager's whole output goes to this log (begun where
# something is installed), and is shown only where it fails.
log=build/setup.log
log_begin() {
    [ -n "${logged:-}" ] || { mkdir -p build && : > "$log"; logged=1; }
}

# apt_get ARGUMENTS...: apt-get, its output in the log, waiting up to ten
# minutes for the package manager's lock while another install holds it,
# as on a new machine that is updating itself.
apt_get() {
    waited=0
    while :; do
        status=0
        mark=$(wc -l < "$log")
        # shellcheck disable=SC2086
        $as_root ${as_root:+DEBIAN_FRONTEND=noninteractive} apt-get -o DPkg::Lock::Timeout=60 "$@" >> "$log" 2>&1 ||
            status=$?
        if [ "$status" -ne 0 ] && tail -n +$((mark + 1)) "$log" | grep -q 'Could not get lock\|Unable to acquire' &&
            [ "$waited" -lt 600 ]; then
            echo "Waiting for the package manager: another install holds its lock."
            sleep 10
            waited=$((waited + 10))
            continue
        fi
        return "$status"
    done
}

# failed WHAT: what failed, the log's whole output, and exit 1
failed() {
    echo "$1 failed; its output ($log):" >&2
    cat "$log" >&2
    exit 1
}

if [ -n "$packages" ]; then
    command -v apt-get > /dev/null 2>&1 || cannot "This system has no apt-get"
    if [ "$(id -u)" -eq 0 ]; then
        as_root=
    elif command -v sudo > /dev/null 2>&1; then
        as_root=sudo
    else
        cannot "They need root to install, and there is no sudo"
    fi
    export DEBIAN_FRONTEND=noninteractive
    log_begin
    echo "Installing with apt-get (its output in $log):"
    printf '%s' "$groups"
    apt_get update -qq || failed "apt-get update"
    apt_get install -y -qq --no-install-recommends $packages || failed "apt-get install"
fi

# npm leaves node_modules/.package-lock.json behind: newer than the
# project's lock file when what it pins is installed.
if [ ! node_modules/.package-lock.json -nt package-lock.json ]; then
    log_begin
    echo "Installing the test tools that package-lock.json pins (npm ci; its output in $log)"
    npm ci --no-audit --no-fund >> "$log" 2>&1 || failed "npm ci"
fi
