#!/bin/sh
# One boot of a DOS kernel from its own boot files, in place of RUN.BAT (a
# kernel's install and boot tests, scripts/session/kernel-boot.sh): the files
# in FOLDER are laid on its floppy (they run MARK.COM and end with
# POWEROFF.COM, as RUN.BAT does), and DISK, a hard disk image, is C:. Each try
# boots a copy of DISK, which the finished session's disk then replaces. The
# clock starts at DATE and TIME as given, before 1980 too. --watch answers
# each pause at boot with a key and leaves PAUSES.TXT, their count;
# --protected adds the image as a write-protected B: and answers DOS's "Abort,
# Retry, Fail?" with F; --picture saves the screen as PNG once TEXT stands on
# it and ends the machine. The tries and the four endings are a session's
# (scripts/session/session-tries.sh, as dos-session.sh). A wrong use exits 2;
# what the machine lacks here, once the use has been checked, lacking_status
# (scripts/session/limits.sh).
#
# usage: scripts/session/boot-session.sh KERNEL BUILD_DIR DIR DISK FOLDER [--watch] [--protected IMAGE] [--picture PNG TEXT] [DATE [TIME]]
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
. "$here/session/args.sh"
session_usage="$0 KERNEL BUILD_DIR DIR DISK FOLDER"
[ $# -ge 5 ] || session_usage "usage: $0 KERNEL BUILD_DIR DIR DISK FOLDER [--watch] [--protected IMAGE] [--picture PNG TEXT] [DATE [TIME]]"
emulator=$1 build=$(cd "$2" && pwd) dir=$3
[ -f "$here/records/$emulator.sh" ] || session_usage "No such emulator: $emulator"
emulator_record "$emulator"
[ -n "$boot_files" ] || session_usage "$name boots no kernel of its own"
[ -f "$4" ] && [ -d "$5" ] || session_usage "a boot needs a disk image and the folder of the files for the boot floppy"
boot_disk=$(cd "$(dirname "$4")" && pwd)/$(basename "$4")
boot_given=$(cd "$5" && pwd)
shift 5
watch= protected_b= picture= picture_text=
while [ $# -gt 0 ]; do
    case $1 in
        --watch) watch=1; shift ;;
        --protected) [ $# -ge 2 ] || session_usage "--protected needs a floppy image"
                     protected_b=$2 watch=1; shift 2 ;;
        --picture) [ $# -ge 3 ] || session_usage "--picture needs a file and the text to wait for"
                   picture=$2 picture_text=$3 watch=1; shift 3 ;;
        *) break ;;
    esac
done
session_args "$@"
session_can_run ${watch:+watched}
mkdir -p "$dir"
dir=$(cd "$dir" && pwd)
rm -rf "$dir/result" "$dir"/*.TXT

# what a try of the boot is given, beside a session's own
. "$here/session/session-tries.sh"
session_run "$here/session/boot-layout.sh" boot_prepare boot_try "" boot_disk boot_given watch protected_b picture picture_text
session_call boot_done
rm -rf "$dir/result"
