#!/bin/sh
# Installs the Debian packages that building and testing DATEWARD need,
# when they are missing. Needs root (or sudo) only when something is missing.
set -eu

packages="cmake make g++ libgtest-dev dosbox faketime"
missing=
for p in $packages; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || missing="$missing $p"
done
[ -z "$missing" ] && exit 0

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
