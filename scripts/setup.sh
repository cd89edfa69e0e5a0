#!/bin/sh
# Installs what building and testing DATEWARD need, when it is missing, on
# Debian and its family (Ubuntu and others with apt-get): the
# Debian packages (qemu-system-x86 brings SeaBIOS), Node.js with npm (asked for by command: a Node from
# elsewhere serves as well), and the project's pinned npm test tools (DOSBox-X)
# with npm ci into node_modules/. Needs root (or sudo) only when a Debian
# package is missing.
set -eu
cd "$(dirname "$0")/.."

# On a system without apt-get, or with the tools installed by hand: the
# README lists what to install; DATEWARD_NO_SETUP=1 skips this step.
if [ -n "${DATEWARD_NO_SETUP:-}" ]; then
    echo "Set-up skipped (DATEWARD_NO_SETUP is set): nothing is installed."
    exit 0
fi

packages="cmake make g++ libgtest-dev dosbox faketime mtools zip unzip git qemu-system-x86"
missing=
for p in $packages; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || missing="$missing $p"
done
command -v node >/dev/null 2>&1 || missing="$missing nodejs"
command -v npm >/dev/null 2>&1 || missing="$missing npm"

if [ -n "$missing" ]; then
    echo "Installing:$missing"
    if [ "$(id -u)" -eq 0 ]; then
        as_root=
    elif command -v sudo >/dev/null 2>&1; then
        as_root=sudo
    else
        echo "Cannot install$missing: run this as root, or install them with apt-get." >&2
        exit 1
    fi
    $as_root apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $as_root apt-get install -y -qq --no-install-recommends $missing
fi

# npm leaves node_modules/.package-lock.json behind: newer than the
# project's lock file when what it pins is installed.
if [ ! node_modules/.package-lock.json -nt package-lock.json ]; then
    npm ci --no-audit --no-fund
fi
