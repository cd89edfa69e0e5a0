#!/bin/sh
# The size of DATEWARD.COM against its budget, and what each
# section and the largest functions take; then the release DATEWARD.ZIP,
# member by member.
# usage: bench/dos-size.sh [BUILD_DIR]
set -eu
build=${1:-build}
com=$build/DATEWARD.COM
elf=$build/platform/dos/DATEWARD.elf
# the budget that the link was given, as the image's ELF keeps it
budget=$((0x$(nm "$elf" | sed -n 's/^\([0-9a-f]*\) A __budget$/\1/p')))

size=$(wc -c < "$com")
echo "DATEWARD.COM: $size bytes of $budget ($((budget - size)) to spare)"
# the least block of memory it runs in, as the link computed it
symbol() { echo $((0x$(nm "$elf" | sed -n "s/^\([0-9a-f]*\) [A-Za-z] $1\$/\1/p"))); }
echo "the least block it runs in: $(symbol __room) bytes: the PSP, the image, the BSS to $(symbol __bss_end), $(symbol __stack_room) of stack"
echo
echo "sections (the BSS is not in the file):"
size -A "$elf" | awk 'NR > 2 && $2 > 0 { printf "  %-8s %5d\n", $1, $2 }'
echo
echo "largest symbols:"
nm --size-sort -S -C "$elf" | tail -12 | while read -r addr len kind name; do
    printf '  %5d  %s %s\n' "$((0x$len))" "$kind" "$name"
done

# The release, as a DOS user downloads it.
zip=$build/DATEWARD.ZIP
if [ -f "$zip" ]; then
    echo
    echo "DATEWARD.ZIP: $(wc -c < "$zip") bytes; its members (size, then stored size):"
    zipinfo -l "$zip" | awk '$1 ~ /^-/ { printf "  %6d %6d  %s\n", $4, $6, $NF }'
fi
