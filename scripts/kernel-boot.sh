#!/bin/sh
# DATEWARD.ZIP installed and run at boot as the users of one DOS kernel do
# it, on the QEMU machine (scripts/qemu.sh), from the boot lines given in
# LINES_FILE. The ways its users install it are in the kernel's record in
# scripts/emulators/ (install; the first unless --install names another):
#   fdinst  FreeDOS's installer, FDINST, installs the package on the hard
#           disk, C:, under DOSDIR=C:\FDOS, on a first boot;
#   copy    BIN\DATEWARD.COM is copied out of the package into C:\DOS;
#   pkg     SvarDOS's package manager, PKG, installs it under
#           DOSDIR=C:\SVARDOS, with SvarDOS's own PKG.CFG, on a first boot;
# and then the kernel boots through its boot_files (FDCONFIG.SYS and
# FDAUTO.BAT, or CONFIG.SYS and AUTOEXEC.BAT), which run the boot lines. A
# pause at boot is seen on the screen and answered with a key press. The
# machine's clock starts at 2011-03-03 08:00:00, unless --boot-date says.
# With --manage, the installer's other actions are tried too: with PKG a
# second install, PKG LIST and PKG UPDATE after the install; then FDINST
# REMOVE DATEWARD or PKG RM DATEWARD on one more boot.
#
# With --protected, the clock reads 1900 and the program's output goes to
# B:\OUT.TXT, on a write-protected floppy, in place of the boot lines; DOS's
# "Abort, Retry, Fail?" is answered with F. With --picture PNG, the boot lines run with ECHO ON, and once DATEWARD has
# said its last line, the screen is saved as a PNG and the machine stops.
#
# usage: scripts/kernel-boot.sh KERNEL BUILD_DIR DIR LINES_FILE [--install WAY] [--setclock CCYYMMDD | --fakertc READING | --boot-date DATE] [--manage] [--picture PNG]
#   --setclock  the clock reads that date (at 08:00:00) when the boot lines
#               run. Where an int 19h restart boots the kernel again
#               (restarts=1), SETCLOCK.COM writes it and RESTART.COM boots
#               again, so that the kernel starts on that clock; elsewhere
#               SETCLOCK.COM sets it just before the boot lines.
#   --fakertc   FAKERTC.COM stands in for the clock service, as in
#               dos-session.sh
#   --boot-date the machine's clock starts at DATE (YYYY-MM-DD, 1970 on)
#
# What it leaves in DIR:
#   FDINST.TXT    what FDINST said (fdinst)
#   PKG.TXT       what PKG said to the install (pkg)
#   PKG2.TXT, LIST.TXT, UPDATE.TXT   what it said to a second install, LIST
#                 and UPDATE (pkg, --manage)
#   FILES.TXT     the files under DOSDIR after the install (fdinst, pkg)
#   RM.TXT        what FDINST REMOVE or PKG RM said (--manage)
#   FILESRM.TXT   the files under DOSDIR after it (--manage)
#   DATEWARD.COM  the program as installed
#   DATEWARD.LST  FDINST's PACKAGES\DATEWARD.LST (fdinst)
#   BEFORE.TXT, AFTER.TXT   the DOS date and time before and after the boot lines
#   SCREEN.TXT    the screen after the boot lines
#   AGAIN.TXT     what DATEWARD.COM says when it runs once more after them
#   PAUSES.TXT    how many times the boot stopped at a pause and was answered
#   seabios.log   SeaBIOS's own account of the last boot
set -eu
here=$(cd "$(dirname "$0")" && pwd)
[ $# -ge 4 ] || { sed -n 's/^# usage: //p' "$0" >&2; exit 2; }
kernel=$1 build=$(cd "$2" && pwd) dir=$3
lines=$(tr -d '\r' < "$4")
shift 4
setclock= fakertc= boot_date=2011-03-03 way= manage= picture= protected=
while [ $# -gt 0 ]; do
    case $1 in
        --install) way=$2; shift ;;
        --setclock) setclock=$2; shift ;;
        --fakertc) fakertc=$2; shift ;;
        --boot-date) boot_date=$2; shift ;;
        --manage) manage=1 ;;
        --picture) picture=$2; shift ;;
        --protected) protected=1 ;;
        *) echo "Not an option: $1" >&2; exit 2 ;;
    esac
    shift
done
. "$here/session-args.sh"
. "$here/limits.sh"
emulator_record "$kernel"
[ -n "$boot_files" ] || { echo "$name boots no kernel of its own" >&2; exit 2; }
[ -n "$way" ] || way=${install%% *}
case " $install " in
    *" $way "*) ;;
    *) echo "$name's users do not install with $way (they do with: $install)" >&2; exit 2 ;;
esac
install=$way
why=$(emulator_missing)
command -v unzip >/dev/null || why="unzip is not installed: run scripts/setup.sh"
[ -z "$why" ] || { echo "$why" >&2; exit 2; }
fdnpkg=$(folder_path)/FDNPKG.ZIP
if [ "$install" = fdinst ] && [ ! -f "$fdnpkg" ]; then
    echo "$fdnpkg is missing" >&2
    exit 2
fi
pkg=$(folder_path)/PKG
if [ "$install" = pkg ] && [ ! -f "$pkg/PKG.EXE" ]; then
    echo "$pkg/PKG.EXE is missing" >&2
    exit 2
fi
config=${boot_files% *} autoexec=${boot_files#* }
# The machine's clock at the start of each boot.
cpu=auto date=$boot_date time=08:00:00 clock_as_given=1
mkdir -p "$dir"
dir=$(cd "$dir" && pwd)
rm -f "$dir"/*.TXT "$dir/DATEWARD.COM" "$dir/DATEWARD.LST"
hd=$dir/hd.img bootimg=$dir/boot.img c="$dir/hd.img@@32256"

# dos_text FILE LINES...: a text file as DOS keeps it
dos_text() {
    f=$1
    shift
    printf '%s\r\n' "$@" > "$f"
}

# boot: QEMU until the exit port, within the session limit, with the
# watcher that answers a pause.
boot() {
    status=0
    qemu_limit=$session_limit qemu_watched "$bootimg" "$hd" "$dir/PAUSES.TXT" || status=$?
    [ "$status" -eq "$finished_status" ] ||
        { echo "$name did not finish the boot (QEMU's status $status; SeaBIOS's log is $dir/seabios.log)" >&2; exit 1; }
}

# boot_batch LINE...: one boot on an AUTOEXEC.BAT that sets what the
# installer needs and runs the lines given, then ends the machine.
boot_batch() {
    case $install in
        fdinst) set -- 'SET DOSDIR=C:\FDOS' 'SET TEMP=C:\TEMP' 'SET FDNPKG.CFG=C:\FDNPKG.CFG' "$@" ;;
        pkg) set -- 'SET DOSDIR=C:\SVARDOS' 'SET TEMP=C:\TEMP' 'PATH %DOSDIR%;A:\' 'C:' "$@" ;;
    esac
    dos_text "$dir/AUTOEXEC.BAT" '@ECHO OFF' "$@" 'C:\QEMUEXIT.COM'
    boot_floppy "$bootimg" "$dir/AUTOEXEC.BAT"
    boot
}

# What the boots leave that the caller does not read.
clean_up() {
    rm -f "$hd" "$dir/hd-slave.img" "$bootimg" "$dir/AUTOEXEC.BAT" "$dir/$config" "$dir/$autoexec" \
        "$dir/protected.img"
}

# The hard disk, with the test programs on it.
hd_image "$hd"
mcopy -i "$c" "$build/QEMUEXIT.COM" "$build/RESTART.COM" "$build/CHECKDAT.COM" "$build/SCREEN.COM" \
    "$build/SETCLOCK.COM" "$build/FAKERTC.COM" ::

if [ "$install" = fdinst ]; then
    # First boot: the install, with FDINST and its configuration from FDNPKG.ZIP.
    unzip -q -o -j "$fdnpkg" BIN/FDINST.EXE BIN/FDNPKG.CFG -d "$dir"
    mcopy -i "$c" "$dir/FDINST.EXE" "$dir/FDNPKG.CFG" "$build/DATEWARD.ZIP" ::
    rm -f "$dir/FDINST.EXE" "$dir/FDNPKG.CFG"
    mmd -i "$c" ::FDOS ::TEMP
    boot_batch 'C:\FDINST.EXE INSTALL C:\DATEWARD.ZIP > C:\FDINST.TXT'
    mcopy -n -i "$c" ::FDINST.TXT "$dir/FDINST.TXT"
    mdir -/ -b -i "$c" ::FDOS | sed 's|^::/||' | sort > "$dir/FILES.TXT"
    mcopy -n -i "$c" ::FDOS/BIN/DATEWARD.COM "$dir/DATEWARD.COM" 2>/dev/null || true
    mcopy -n -i "$c" ::FDOS/PACKAGES/DATEWARD.LST "$dir/DATEWARD.LST" 2>/dev/null || true
    first='SET DOSDIR=C:\FDOS' path='PATH %DOSDIR%\BIN;A:\'
    dos_text "$dir/$config" 'FILES=20' 'BUFFERS=20' 'DOS=HIGH' "SHELL=A:\\COMMAND.COM A:\\ /E:512 /P=A:\\$autoexec"
elif [ "$install" = pkg ]; then
    # First boot: PKG, where SvarDOS keeps it, with SvarDOS's own PKG.CFG.
    mmd -i "$c" ::SVARDOS ::TEMP
    mcopy -i "$c" "$pkg/PKG.EXE" "$pkg/PKG.LNG" ::SVARDOS/
    dos_text "$dir/PKG.CFG" 'BOOTDRIVE C' 'DIR BIN C:\SVARDOS' 'DIR PROGS C:\' 'DIR GAMES C:\GAMES' \
        'DIR DRIVERS C:\DRIVERS' 'DIR DEVEL C:\DEVTOOLS'
    mcopy -i "$c" "$dir/PKG.CFG" ::SVARDOS/
    mcopy -i "$c" "$build/DATEWARD.ZIP" ::
    rm -f "$dir/PKG.CFG"
    set -- 'PKG INSTALL C:\DATEWARD.ZIP > C:\PKG.TXT'
    [ -z "$manage" ] || set -- "$@" 'PKG INSTALL C:\DATEWARD.ZIP > C:\PKG2.TXT' 'PKG LIST > C:\LIST.TXT' \
        'PKG UPDATE C:\DATEWARD.ZIP > C:\UPDATE.TXT'
    boot_batch "$@"
    mcopy -n -i "$c" ::PKG.TXT "$dir/"
    [ -z "$manage" ] || mcopy -n -i "$c" ::PKG2.TXT ::LIST.TXT ::UPDATE.TXT "$dir/"
    mdir -/ -b -i "$c" ::SVARDOS | sed 's|^::/||' | sort > "$dir/FILES.TXT"
    mcopy -n -i "$c" ::SVARDOS/DATEWARD.COM "$dir/DATEWARD.COM" 2>/dev/null || true
    first='SET DOSDIR=C:\SVARDOS' path='PATH %DOSDIR%;A:\'
else
    # The program copied out of the package into C:\DOS, as the README says.
    unzip -p "$build/DATEWARD.ZIP" BIN/DATEWARD.COM > "$dir/DATEWARD.COM"
    mmd -i "$c" ::DOS
    mcopy -i "$c" "$dir/DATEWARD.COM" ::DOS/DATEWARD.COM
    first='REM' path='PATH C:\DOS;A:\'
fi

if [ -n "$protected" ]; then
    protected_b=$dir/protected.img
    mformat -C -f 360 -i "$protected_b" ::
    setclock=19000315 restarts=0 lines='DATEWARD.COM > B:\OUT.TXT'
fi

# The boot: the clock, the boot lines, and what the test reads after them.
{
    printf '%s\r\n' '@ECHO OFF' "$first" "$path" 'C:'
    if [ -n "$setclock" ] && [ "$restarts" = 1 ]; then
        printf '%s\r\n' 'IF EXIST C:\RESTART.TXT GOTO booted' 'ECHO once> C:\RESTART.TXT' \
            "SETCLOCK.COM $setclock 080000" 'RESTART.COM' ':booted'
    elif [ -n "$setclock" ]; then
        printf '%s\r\n' "SETCLOCK.COM $setclock 080000"
    fi
    [ -z "$fakertc" ] || printf '%s\r\n' "FAKERTC.COM $fakertc"
    if [ -n "$picture" ]; then
        printf '%s\r\n' 'CLS' 'ECHO ON'
        printf '%s\n' "$lines" | sed 's/$/\r/'
        printf '%s\r\n' '@PAUSE > NUL'
    else
        printf '%s\r\n' 'CHECKDAT.COM > BEFORE.TXT' 'CLS'
        printf '%s\n' "$lines" | sed 's/$/\r/'
        printf '%s\r\n' 'CHECKDAT.COM > AFTER.TXT' 'SCREEN.COM > SCREEN.TXT' 'DATEWARD.COM > AGAIN.TXT' 'QEMUEXIT.COM'
    fi
} > "$dir/$autoexec"
if [ "$install" = fdinst ]; then
    boot_floppy "$bootimg" "$dir/$config" "$dir/$autoexec"
else # the floppy's own CONFIG.SYS runs AUTOEXEC.BAT
    boot_floppy "$bootimg" "$dir/$autoexec"
fi
if [ -n "$picture" ]; then
    status=0
    qemu_limit=$session_limit qemu_watched "$bootimg" "$hd" "$dir/PAUSES.TXT" "$picture" \
        "Setting system date to :" || status=$?
    [ "$status" -eq 0 ] && [ -s "$picture" ] ||
        { echo "no picture of $name (QEMU's status $status): $(cat "$dir/PAUSES.TXT")" >&2; exit 1; }
    clean_up
    exit 0
fi
boot
mcopy -n -i "$c" ::BEFORE.TXT ::AFTER.TXT ::SCREEN.TXT ::AGAIN.TXT "$dir/"

if [ -n "$manage" ] && [ "$install" = fdinst ]; then
    # One more boot: FDINST takes away what it installed.
    boot_batch 'C:\FDINST.EXE REMOVE DATEWARD > C:\RM.TXT'
    mcopy -n -i "$c" ::RM.TXT "$dir/"
    mdir -/ -b -i "$c" ::FDOS | sed 's|^::/||' | sort > "$dir/FILESRM.TXT"
fi
if [ -n "$manage" ] && [ "$install" = pkg ]; then
    # One more boot: PKG takes away what it installed.
    boot_batch 'PKG RM DATEWARD > C:\RM.TXT'
    mcopy -n -i "$c" ::RM.TXT "$dir/"
    mdir -/ -b -i "$c" ::SVARDOS | sed 's|^::/||' | sort > "$dir/FILESRM.TXT"
fi
clean_up
