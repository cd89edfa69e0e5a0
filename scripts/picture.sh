#!/bin/sh
# The README's picture: the screen of a real DOS kernel on QEMU at boot,
# DATEWARD repairing a clock that reads 1900, run from AUTOEXEC.BAT with
# the README's lines, saved as a PNG by QEMU's screendump. The kernel's
# floppy is not part of DATEWARD: its record names the variable that must
# give its folder (DATEWARD_MSDOS for msdos4).
# usage: scripts/picture.sh [KERNEL [PNG]]   (msdos4 and doc/dateward-msdos.png)
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
kernel=${1:-msdos4} picture=${2:-$top/doc/dateward-msdos.png}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# the README's two lines for C:\AUTOEXEC.BAT, with the program in C:\DOS
sed -n '/with the program in `C:\\DOS`, add these lines to/,/^```$/p' "$top/README.md" |
    sed -n '/^```bat$/,/^```$/p' | sed '1d;$d' > "$work/LINES.TXT"
[ -s "$work/LINES.TXT" ] || { echo "no boot lines in the README" >&2; exit 1; }
mkdir -p "$(dirname "$picture")"
"$top/scripts/session/kernel-boot.sh" "$kernel" "$top/build" "$work/boot" "$work/LINES.TXT" --picture "$picture"
echo "$picture"
