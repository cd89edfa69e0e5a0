#!/bin/sh
# DATEWARD.ZIP installed and run as a FreeDOS user does it, in QEMU: FDINST
# installs the package on a FAT hard disk, C:, under DOSDIR=C:\FDOS, as
# FreeDOS sets it; then FreeDOS boots the way FreeDOS 1.3 does, through
# FDCONFIG.SYS and FDAUTO.BAT, and FDAUTO.BAT runs the boot lines given in
# LINES_FILE. A PAUSE that the boot stops at is seen on the screen and
# answered with a key press. The machine's clock starts at 2011-03-03
# 08:00:00.
#
# usage: scripts/freedos-install.sh BUILD_DIR DIR LINES_FILE [--setclock CCYYMMDD | --fakertc READING]
#   --setclock  SETCLOCK.COM sets the clock (at 08:00:00) just before the
#               boot lines: a clock that reads 1900 does not survive a
#               reset of QEMU's machine, which reads century 20 for year 00
#   --fakertc   FAKERTC.COM stands in for the clock service, as in
#               dos-session.sh
# DATEWARD_FREEDOS names the folder with FDBOOT.IMG and FDNPKG.ZIP.
#
# What it leaves in DIR:
#   FDINST.TXT    what FDINST said
#   FILES.TXT     the files under C:\FDOS after the install, one path a line
#   DATEWARD.COM, DATEWARD.LST   the installed program and PACKAGES\DATEWARD.LST
#   AFTER.TXT     the DOS date and time at the end of the boot
#   SCREEN.TXT    the screen at the end of the boot
#   PAUSES.TXT    how many times the boot stopped at a pause and was answered
set -eu
here=$(cd "$(dirname "$0")" && pwd)
[ $# -ge 3 ] || { sed -n 's/^# usage: //p' "$0" >&2; exit 2; }
build=$(cd "$1" && pwd) dir=$2
lines=$(tr -d '\r' < "$3")
shift 3
clock=
case ${1:-} in
    --setclock) clock="SETCLOCK.COM $2 080000" ;;
    --fakertc) clock="FAKERTC.COM $2" ;;
    '') ;;
    *) echo "Not an option: $1" >&2; exit 2 ;;
esac
. "$here/emulators/qemu.sh"
why=$(emulator_missing)
[ -z "$why" ] || { echo "$why" >&2; exit 2; }
[ -f "$DATEWARD_FREEDOS/FDNPKG.ZIP" ] || { echo "$DATEWARD_FREEDOS/FDNPKG.ZIP is missing" >&2; exit 2; }
# The machine's clock at the start of each boot.
cpu=auto date=2011-03-03 time=08:00:00
mkdir -p "$dir"
dir=$(cd "$dir" && pwd)
rm -f "$dir"/*.TXT "$dir/DATEWARD.COM" "$dir/DATEWARD.LST"
hd=$dir/hd.img floppy=$dir/boot.img c="$dir/hd.img@@32256"

# dos_text FILE LINES...: a text file as DOS keeps it
dos_text() {
    f=$1
    shift
    printf '%s\r\n' "$@" > "$f"
}

# boot FLOPPY: QEMU until the exit port, within the time limit, with a
# watcher that answers a pause on the screen with the Enter key.
boot() {
    rm -f "$dir/qmp.sock"
    qemu_limit=60 qemu_run "$1" "$hd" -qmp "unix:$dir/qmp.sock,server=on,wait=off" &
    qemu=$!
    node "$here/emulators/qemu-pause.js" "$dir/qmp.sock" "$dir/screen.bin" > "$dir/PAUSES.TXT" &
    status=0
    wait $qemu || status=$?
    wait
    [ "$status" -eq 1 ] || { echo "FreeDOS did not finish the boot (status $status)" >&2; exit 1; }
}

# The hard disk, with the package and FreeDOS's installer on it.
hd_image "$hd"
unzip -q -o -j "$DATEWARD_FREEDOS/FDNPKG.ZIP" BIN/FDINST.EXE BIN/FDNPKG.CFG -d "$dir"
mcopy -i "$c" "$dir/FDINST.EXE" "$dir/FDNPKG.CFG" "$build/DATEWARD.ZIP" "$build/QEMUEXIT.COM" \
    "$build/CHECKDAT.COM" "$build/SCREEN.COM" "$build/SETCLOCK.COM" "$build/FAKERTC.COM" ::
rm -f "$dir/FDINST.EXE" "$dir/FDNPKG.CFG"
mmd -i "$c" ::FDOS ::TEMP

# First boot: the install.
dos_text "$dir/AUTOEXEC.BAT" '@ECHO OFF' 'SET DOSDIR=C:\FDOS' 'SET TEMP=C:\TEMP' \
    'SET FDNPKG.CFG=C:\FDNPKG.CFG' 'C:\FDINST.EXE INSTALL C:\DATEWARD.ZIP > C:\FDINST.TXT' 'C:\QEMUEXIT.COM'
boot_floppy "$floppy" "$dir/AUTOEXEC.BAT"
boot "$floppy"
mcopy -n -i "$c" ::FDINST.TXT "$dir/FDINST.TXT"
mdir -/ -b -i "$c" ::FDOS | sed 's|^::/||' | sort > "$dir/FILES.TXT"
mcopy -n -i "$c" ::FDOS/BIN/DATEWARD.COM "$dir/DATEWARD.COM" 2>/dev/null || true
mcopy -n -i "$c" ::FDOS/PACKAGES/DATEWARD.LST "$dir/DATEWARD.LST" 2>/dev/null || true

# Second boot: as FreeDOS 1.3 boots, with the boot lines in FDAUTO.BAT.
dos_text "$dir/FDCONFIG.SYS" 'FILES=20' 'BUFFERS=20' 'DOS=HIGH' 'SHELL=A:\COMMAND.COM A:\ /E:512 /P=A:\FDAUTO.BAT'
{
    printf '%s\r\n' '@ECHO OFF' 'SET DOSDIR=C:\FDOS' 'PATH %DOSDIR%\BIN;A:\' 'C:'
    [ -z "$clock" ] || printf '%s\r\n' "$clock"
    printf '%s\r\n' 'CLS'
    printf '%s\n' "$lines" | sed 's/$/\r/'
    printf '%s\r\n' 'CHECKDAT.COM > AFTER.TXT' 'SCREEN.COM > SCREEN.TXT' 'QEMUEXIT.COM'
} > "$dir/FDAUTO.BAT"
boot_floppy "$floppy" "$dir/FDCONFIG.SYS" "$dir/FDAUTO.BAT"
boot "$floppy"
mcopy -n -i "$c" ::AFTER.TXT ::SCREEN.TXT "$dir/"
rm -f "$hd" "$floppy" "$dir/screen.bin" "$dir/qmp.sock" "$dir/AUTOEXEC.BAT" "$dir/FDCONFIG.SYS" \
    "$dir/FDAUTO.BAT"
