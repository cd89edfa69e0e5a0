#!/bin/sh
# DATEWARD.ZIP installed and run at boot as the users of one DOS kernel do
# it, on the kernel's PC (scripts/pc.sh), from the boot lines given in
# LINES_FILE. Each boot is a session of scripts/boot-session.sh, with
# its endings and its tries. The ways its users install it are in the
# kernel's record in scripts/emulators/ (install; the first unless
# --install names another):
#   fdinst  FreeDOS's installer, FDINST, installs the package on the hard
#           disk, C:, under DOSDIR=C:\FDOS, on a first boot;
#   copy    BIN\DATEWARD.COM is copied out of the package into C:\DOS;
#   pkg     SvarDOS's package manager, PKG, installs it under
#           DOSDIR=C:\SVARDOS, with SvarDOS's own PKG.CFG, on a first boot.
# Then each ROW boots the kernel once more through its boot_files
# (FDCONFIG.SYS and FDAUTO.BAT, or CONFIG.SYS and AUTOEXEC.BAT), which run
# the boot lines, on a copy of the disk as the install left it; a pause
# at boot is seen on the screen and answered with a key. The machine's
# clock starts at the boot date of scripts/limits.sh, unless the row says.
# With --manage, the installer's other actions are tried too: with PKG a
# second install, PKG LIST and PKG UPDATE after the install; then, after
# the rows, FDINST REMOVE DATEWARD or PKG RM DATEWARD on one more boot.
#
# usage: scripts/kernel-boot.sh KERNEL BUILD_DIR DIR LINES_FILE [--install WAY] [--manage] [--row NAME [CLOCK]]...
#        scripts/kernel-boot.sh KERNEL BUILD_DIR DIR LINES_FILE --picture PNG
# CLOCK, how the clock stands for a row:
#   --setclock CCYYMMDD  it reads that date (at the default time) when the
#               boot lines run. Where the machine keeps such a clock across a
#               reset (reset_keeps_clock=1), SETCLOCK.COM writes it and
#               RESTART.COM RESET resets the machine, so that the kernel
#               starts on that clock as at power-on; where an int 19h restart
#               boots the kernel again (restarts=1), SETCLOCK.COM writes it
#               and RESTART.COM boots again; elsewhere SETCLOCK.COM sets it
#               just before the boot lines.
#   --fakertc R FAKERTC.COM stands in for the clock service, as in
#               dos-session.sh
#   --boot-date DATE  the machine's clock starts at DATE (YYYY-MM-DD)
#   --protected the program's output goes to B:\OUT.TXT, on a
#               write-protected floppy, in place of the boot lines (with no
#               restart: the clock is set just before); DOS's "Abort, Retry,
#               Fail?" is answered with F.
# With --picture, the clock reads 1900 and the boot lines run with ECHO ON;
# once DATEWARD has said its last line, the screen is saved as a PNG and
# the machine stops.
#
# What it leaves in DIR:
#   FDINST.TXT    what FDINST said (fdinst)
#   PKG.TXT       what PKG said to the install (pkg)
#   PKG2.TXT, LIST.TXT, UPDATE.TXT   what it said to a second install, LIST
#                 and UPDATE (pkg, --manage)
#   FILES.TXT     the files under DOSDIR after the install (fdinst, pkg)
#   DATEWARD.COM  the program as installed
#   DATEWARD.LST  FDINST's PACKAGES\DATEWARD.LST (fdinst)
#   RM.TXT        what FDINST REMOVE or PKG RM said (--manage)
#   FILESRM.TXT   the files under DOSDIR after it (--manage)
# and in DIR/NAME for each row:
#   BEFORE.TXT, AFTER.TXT   the DOS date and time before and after the boot lines
#   SCREEN.TXT    the screen after the boot lines
#   AGAIN.TXT     what DATEWARD.COM says when it runs once more after them
#   PAUSES.TXT    how many times the boot stopped at a pause and was answered
#   seabios.log   SeaBIOS's own account of the boot (bochs.log on Bochs)
set -eu
here=$(cd "$(dirname "$0")" && pwd)
[ $# -ge 4 ] || { sed -n 's/^# usage: //p' "$0" >&2; exit 2; }
kernel=$1 build=$(cd "$2" && pwd) dir=$3
lines=$(tr -d '\r' < "$4")
shift 4
way= manage= picture=
. "$here/session-args.sh"
emulator_record "$kernel"
[ -n "$boot_files" ] || { echo "$name boots no kernel of its own" >&2; exit 2; }
mkdir -p "$dir"
dir=$(cd "$dir" && pwd)
rm -rf "$dir"/*.TXT "$dir/DATEWARD.COM" "$dir/DATEWARD.LST" "$dir/rows"
mkdir "$dir/rows"
# The rows, one file each in DIR/rows: its name, then its clock's words.
n=0
while [ $# -gt 0 ]; do
    case $1 in
        --install) way=$2; shift ;;
        --manage) manage=1 ;;
        --picture) picture=$2; shift ;;
        --row) n=$((n + 1)); echo "$2" > "$dir/rows/$n"; shift ;;
        --setclock|--fakertc|--boot-date)
            [ "$n" -gt 0 ] || { echo "$1 belongs to a --row" >&2; exit 2; }
            echo "$1 $2" >> "$dir/rows/$n"; shift ;;
        --protected)
            [ "$n" -gt 0 ] || { echo "$1 belongs to a --row" >&2; exit 2; }
            echo "$1 -" >> "$dir/rows/$n" ;;
        *) echo "Not an option: $1" >&2; exit 2 ;;
    esac
    shift
done
[ -n "$way" ] || way=${install%% *}
case " $install " in
    *" $way "*) ;;
    *) echo "$name's users do not install with $way (they do with: $install)" >&2; exit 2 ;;
esac
install=$way
why=$(emulator_missing)
command -v unzip >/dev/null || why="unzip is not installed: $(install_hint "install it")"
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
# how a boot on a clock of 1900 comes: 0 (set in the boot), 1 (int 19h), reset
if [ "$reset_keeps_clock" = 1 ]; then restart=reset; else restart=$restarts; fi
hd=$dir/disk.img c="$dir/disk.img@@32256"

# dos_text FILE LINES...: a text file as DOS keeps it
dos_text() {
    f=$1
    shift
    printf '%s\r\n' "$@" > "$f"
}

# session SUBDIR DATE DISK FILE... [OPTIONS]: one boot through the
# session driver, in DIR/SUBDIR, the clock at DATE and the default time.
session() {
    s_dir=$1 s_date=$2
    shift 2
    "$here/boot-session.sh" "$kernel" "$build" "$dir/$s_dir" "$@" "$s_date"
}

# The first and last lines of every boot file here, in CR LF, as RUN.BAT
# has them: the marks, and what shows how DOS came up; the machine ends.
batch_start() {
    printf '%s\r\n' '@ECHO OFF' "C:\\MARK.COM $first_mark"
    machine_lines | sed 's/$/\r/'
}
batch_end() {
    printf '%s\r\n' "C:\\MARK.COM $last_mark" 'C:\POWEROFF.COM'
}

# boot_batch LINE...: one boot of the disk as it is, on an AUTOEXEC.BAT
# that sets what the installer needs and runs the lines given, then ends
# the machine.
boot_batch() {
    case $install in
        fdinst) set -- 'SET DOSDIR=C:\FDOS' 'SET TEMP=C:\TEMP' 'SET FDNPKG.CFG=C:\FDNPKG.CFG' "$@" ;;
        pkg) set -- 'SET DOSDIR=C:\SVARDOS' 'SET TEMP=C:\TEMP' 'PATH %DOSDIR%;A:\' 'C:' "$@" ;;
    esac
    mkdir -p "$dir/install-boot"
    { batch_start; printf '%s\r\n' "$@"; batch_end; } > "$dir/install-boot/AUTOEXEC.BAT"
    session install "$boot_date" "$hd" "$dir/install-boot"
}

# The hard disk, with the test programs on it.
hd_image "$hd"
for test_program in $(test_programs); do
    mcopy -i "$c" "$build/$test_program.COM" ::
done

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

# boot_files ROW_DIR SETCLOCK FAKERTC LINES RESTART KEYS: the kernel's own boot
# files in ROW_DIR, for a boot on the clock (SETCLOCK, written before an
# restart where RESTART is 1, or a reset where it is reset), the boot lines, and what the test
# reads after them (or, with picture, the screen); their names, to lay on
# the floppy, in ROW_DIR/files. Where no key is pressed on the machine from
# outside (keyboard=0), KEYS.COM answers the boot's pauses with KEYS (a key,
# then the text that asks for it) and leaves their count in PAUSES.TXT.
boot_files() {
    b_dir=$1 b_setclock=$2 b_fakertc=$3 b_lines=$4 b_restart=$5 b_keys=$6
    mkdir -p "$b_dir/boot"
    {
        batch_start
        printf '%s\r\n' "$first" "$path" 'C:'
        if [ -n "$b_setclock" ] && [ "$b_restart" != 0 ]; then
            printf '%s\r\n' 'IF EXIST C:\RESTART.TXT GOTO booted' 'ECHO once> C:\RESTART.TXT' \
                "SETCLOCK.COM $b_setclock $(echo "$default_time" | tr -d :)" \
                "RESTART.COM$([ "$b_restart" = 1 ] || echo ' RESET')" ':booted'
        elif [ -n "$b_setclock" ]; then
            printf '%s\r\n' "SETCLOCK.COM $b_setclock $(echo "$default_time" | tr -d :)"
        fi
        [ -z "$b_fakertc" ] || printf '%s\r\n' "FAKERTC.COM $b_fakertc"
        if [ -n "$picture" ]; then
            printf '%s\r\n' 'CLS' 'ECHO ON'
            printf '%s\n' "$b_lines" | sed 's/$/\r/'
            printf '%s\r\n' '@PAUSE > NUL'
        else
            printf '%s\r\n' 'CHECKDAT.COM > BEFORE.TXT' 'CLS'
            [ "$keyboard" = 1 ] || printf '%s\r\n' "KEYS.COM $b_keys"
            printf '%s\n' "$b_lines" | sed 's/$/\r/'
            printf '%s\r\n' 'CHECKDAT.COM > AFTER.TXT' 'SCREEN.COM > SCREEN.TXT'
            [ "$keyboard" = 1 ] || printf '%s\r\n' 'KEYS.COM > C:\PAUSES.TXT'
            printf '%s\r\n' 'DATEWARD.COM > AGAIN.TXT'
            batch_end
        fi
    } > "$b_dir/boot/$autoexec"
    if [ "$install" = fdinst ]; then
        # SWITCHES=/N, as on FreeDOS's own floppy: no 2 s wait for F5 or F8
        dos_text "$b_dir/boot/$config" 'SWITCHES=/N' 'FILES=20' 'BUFFERS=20' 'DOS=HIGH' \
            "SHELL=A:\\COMMAND.COM A:\\ /E:512 /P=A:\\$autoexec"
    fi # elsewhere the floppy's own CONFIG.SYS runs AUTOEXEC.BAT
}

if [ -n "$picture" ]; then
    mkdir -p "$dir/picture"
    boot_files "$dir/picture" 19000315 '' "$lines" "$restart" ''
    cp "$hd" "$dir/picture/disk.img"
    # shellcheck disable=SC2046
    session picture "$boot_date" "$dir/picture/disk.img" "$dir/picture/boot" --picture "$picture" \
        "Setting system date to :"
    rm -rf "$hd" "$dir/picture" "$dir/rows"
    exit 0
fi

# The rows: each boot on a copy of the installed disk.
for row in $(ls "$dir/rows" | sort -n); do
    set -- $(cat "$dir/rows/$row")
    r_name=$1 r_setclock= r_fakertc= r_date= r_protected= r_lines=$lines
    shift
    while [ $# -gt 0 ]; do
        case $1 in
            --setclock) r_setclock=$2 ;;
            --fakertc) r_fakertc=$2 ;;
            --boot-date) r_date=$2 ;;
            --protected) r_protected=1 ;;
        esac
        shift 2
    done
    r_dir=$dir/$r_name
    rm -rf "$r_dir"
    mkdir -p "$r_dir"
    cp "$hd" "$r_dir/disk.img"
    set --
    r_restart=$restart r_keys="R $pause_prompt" r_pauses=
    [ "$keyboard" = 1 ] || r_pauses=::PAUSES.TXT
    if [ -n "$r_protected" ]; then
        mformat -C -f 360 -i "$r_dir/protected.img" ::
        set -- --protected "$r_dir/protected.img"
        r_lines='DATEWARD.COM > B:\OUT.TXT' r_restart=0 r_keys='F ail?'
    fi
    boot_files "$r_dir" "$r_setclock" "$r_fakertc" "$r_lines" "$r_restart" "$r_keys"
    session "$r_name" "${r_date:-$boot_date}" "$r_dir/disk.img" "$r_dir/boot" --watch "$@"
    mcopy -n -i "$r_dir/disk.img@@32256" ::BEFORE.TXT ::AFTER.TXT ::SCREEN.TXT ::AGAIN.TXT $r_pauses "$r_dir/"
    rm -rf "$r_dir/disk.img" "$r_dir/protected.img" "$r_dir/boot"
done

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
rm -rf "$hd" "$dir/install" "$dir/install-boot" "$dir/rows"
