#!/bin/sh
# DATEWARD.ZIP installed and run at boot as the users of one DOS kernel do it,
# on the kernel's PC (scripts/machines/pc.sh), from the boot lines given in
# LINES_FILE. Each boot is a session of scripts/session/boot-session.sh, with
# its endings and its tries. The ways its users install it are in the kernel's
# record in scripts/records/ (install; the first unless --install names
# another), and each is a set of functions below:
#   fdinst  FreeDOS's installer, FDINST, installs the package on the hard
#           disk, C:, under DOSDIR=C:\FDOS, on a first boot;
#   copy    BIN\DATEWARD.COM is copied out of the package into C:\DOS;
#   pkg     SvarDOS's package manager, PKG, installs it under
#           DOSDIR=C:\SVARDOS, with SvarDOS's own PKG.CFG, on a first boot.
# Then each ROW boots the kernel once more through its boot_files
# (FDCONFIG.SYS and FDAUTO.BAT, or CONFIG.SYS and AUTOEXEC.BAT), which run the
# boot lines, on a copy of the disk as the install left it; a pause at boot is
# seen on the screen and answered with a key. The machine's clock starts at
# the boot date of scripts/session/limits.sh, unless the row says.
# With --manage, the installer's other actions are tried too: with PKG a
# second install, PKG LIST and PKG UPDATE after the install; then, after
# the rows, FDINST REMOVE DATEWARD or PKG RM DATEWARD on one more boot.
# A wrong use (an option, its value, a date, an install way the kernel's
# users lack) it refuses with exit status 2 before it looks at anything
# else, alike on every machine; what it lacks here (an emulator, a tool, an
# installer beside the floppy) it says on standard error, and exits with
# lacking_status (scripts/session/limits.sh), before it makes anything.
#
# usage: scripts/session/kernel-boot.sh KERNEL BUILD_DIR DIR LINES_FILE [--install WAY] [--manage] [--row NAME [CLOCK]]...
#        scripts/session/kernel-boot.sh KERNEL BUILD_DIR DIR LINES_FILE --picture PNG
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
#   DATEWARD.COM  the program as the install left it on the disk
#   DATEWARD.LST  FDINST's PACKAGES\DATEWARD.LST (fdinst)
#   RM.TXT        what FDINST REMOVE or PKG RM said (--manage)
#   FILESRM.TXT   the files under DOSDIR after it (--manage)
# and in DIR/NAME for each row:
#   BEFORE.TXT, AFTER.TXT   the DOS date and time before and after the boot lines
#   SCREEN.TXT    the screen after the boot lines
#   AGAIN.TXT     what DATEWARD.COM says when it runs once more after them
#   DATEWARD.COM  the program as the boot left it on the disk
#   PAUSES.TXT    how many times the boot stopped at a pause and was answered
#   KERNEL.log    the boot session's log (the record's name: msdos4.log)
#   seabios.log   SeaBIOS's own account of the boot (bochs.log on Bochs)
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
. "$here/session/args.sh"

# boot_usage MESSAGE: a wrong use, said with the usage, and exit 2
boot_usage() {
    echo "$1" >&2
    sed -n 's/^# usage: /usage: /p; s/^#        scripts/       scripts/p' "$0" >&2
    exit 2
}
[ $# -ge 4 ] || boot_usage "A kernel, a build folder, a folder and a file of boot lines are needed"
emulator=$1 dir=$3
[ -f "$here/records/$emulator.sh" ] ||
    boot_usage "No such emulator: $emulator (give one of: $(emulator_list | tr '\n' ' ' | sed 's/ $//'))"
[ -d "$2" ] || boot_usage "No build folder: $2"
[ -f "$4" ] || boot_usage "No file of boot lines: $4"
build=$(cd "$2" && pwd)
lines=$(tr -d '\r' < "$4")
shift 4
emulator_record "$emulator"
[ -n "$boot_files" ] || boot_usage "$name boots no kernel of its own"

# The rows, parsed once: a line each, "NAME SETCLOCK FAKERTC BOOT_DATE
# PROTECTED", with - for a word not given.
way= manage= picture= rows= r_name=
row_end() {
    [ -z "$r_name" ] || rows="$rows$r_name ${r_setclock:--} ${r_fakertc:--} ${r_date:--} ${r_protected:--}
"
}
in_row() {
    [ -n "$r_name" ] || boot_usage "$1 belongs to a --row"
}
# value OPTION WORD...: the option's value, where one follows it
value() {
    [ $# -ge 2 ] || boot_usage "$1 needs a value"
}
while [ $# -gt 0 ]; do
    case $1 in
        --install) value "$@"; way=$2; shift ;;
        --manage) manage=1 ;;
        --picture) value "$@"; picture=$2; shift ;;
        --row)
            value "$@"; row_end
            case $2 in *[!A-Za-z0-9_-]*|'') boot_usage "Not a row's name: $2 (give letters, digits, _ and -)" ;; esac
            r_name=$2 r_setclock= r_fakertc= r_date= r_protected=; shift ;;
        --setclock)
            in_row "$1"; value "$@"
            case $2 in
                [0-9][0-9][0-9][0-9][0-9][0-9][0-9][0-9])
                    date_check "$(echo "$2" | sed 's/^\(....\)\(..\)/\1-\2-/')"
                    [ -z "$fault" ] || boot_usage "$fault, as --setclock $2" ;;
                *) boot_usage "Not a clock's date: $2 (give CCYYMMDD)" ;;
            esac
            r_setclock=$2; shift ;;
        --fakertc)
            in_row "$1"; value "$@"
            reading_check "$2"
            [ -z "$fault" ] || boot_usage "$fault"
            r_fakertc=$2; shift ;;
        --boot-date)
            in_row "$1"; value "$@"
            date_check "$2"
            [ -z "$fault" ] || boot_usage "$fault"
            r_date=$2; shift ;;
        --protected) in_row "$1"; r_protected=1 ;;
        *) boot_usage "Not an option: $1" ;;
    esac
    shift
done
row_end
[ -n "$way" ] || way=${install%% *}
case " $install " in
    *" $way "*) ;;
    *) boot_usage "$name's users do not install with $way (they do with: $install)" ;;
esac
install=$way
hd=$dir/disk.img c="$dir/disk.img@@32256"
default_digits=$(echo "$default_time" | tr -d :) # SETCLOCK.COM's time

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
    "$here/session/boot-session.sh" "$emulator" "$build" "$dir/$s_dir" "$@" "$s_date"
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
# that sets what the installer needs (the way's install_env) and runs the
# lines given, then ends the machine.
boot_batch() {
    mkdir -p "$dir/install-boot"
    { batch_start; "${install}_env"; printf '%s\r\n' "$@"; batch_end; } > "$dir/install-boot/AUTOEXEC.BAT"
    session install "$boot_date" "$hd" "$dir/install-boot"
}

# files_under FOLDER FILE: the files under FOLDER of the disk, one a line,
# sorted, into DIR/FILE.
files_under() {
    mdir -/ -b -i "$c" "::$1" | sed 's|^::/||' | sort > "$dir/$2"
}

# An install way WAY is these functions, called by its name:
#   WAY_missing  what it lacks here beside the record's floppy, a line each
#   WAY_env      the lines that set what its tools need, in CR LF, at the
#                start of its install's boot
#   WAY_install  lays its files on the disk and installs, with a boot where
#                it takes one, and keeps what it said in DIR
#   WAY_remove   (--manage) takes the release away again, on one more boot,
#                and keeps what that said and left (nothing where it has no
#                way to remove)
#   WAY_dosdir, WAY_path  the lines of the rows' boot files that set DOSDIR
#                and the PATH, as its users' boot files do, in CR LF
#   WAY_program  where the install puts the program on the disk.

fdinst_missing() {
    [ -f "$(folder_path)/FDNPKG.ZIP" ] || echo "FDNPKG.ZIP, for FDINST, is not beside $floppy in $(folder_path)"
}
fdinst_env() {
    fdinst_dosdir
    printf '%s\r\n' 'SET TEMP=C:\TEMP' 'SET FDNPKG.CFG=C:\FDNPKG.CFG'
}
fdinst_dosdir() { printf '%s\r\n' 'SET DOSDIR=C:\FDOS'; }
fdinst_path() { printf '%s\r\n' 'PATH %DOSDIR%\BIN;A:\'; }
fdinst_program() { echo FDOS/BIN/DATEWARD.COM; }
fdinst_install() {
    # FDINST and its configuration from FDNPKG.ZIP
    unzip -q -o -j "$(folder_path)/FDNPKG.ZIP" BIN/FDINST.EXE BIN/FDNPKG.CFG -d "$dir"
    mcopy -i "$c" "$dir/FDINST.EXE" "$dir/FDNPKG.CFG" "$build/DATEWARD.ZIP" ::
    rm -f "$dir/FDINST.EXE" "$dir/FDNPKG.CFG"
    mmd -i "$c" ::FDOS ::TEMP
    boot_batch 'C:\FDINST.EXE INSTALL C:\DATEWARD.ZIP > C:\FDINST.TXT'
    mcopy -n -i "$c" ::FDINST.TXT "$dir/FDINST.TXT"
    files_under FDOS FILES.TXT
    mcopy -n -i "$c" ::FDOS/PACKAGES/DATEWARD.LST "$dir/DATEWARD.LST" 2>/dev/null || true
}
fdinst_remove() {
    boot_batch 'C:\FDINST.EXE REMOVE DATEWARD > C:\RM.TXT'
    mcopy -n -i "$c" ::RM.TXT "$dir/"
    files_under FDOS FILESRM.TXT
}

pkg_missing() {
    [ -f "$(folder_path)/PKG/PKG.EXE" ] || echo "PKG/PKG.EXE, SvarDOS's PKG, is not beside $floppy in $(folder_path)"
}
pkg_env() {
    pkg_dosdir
    printf '%s\r\n' 'SET TEMP=C:\TEMP'
    pkg_path # PKG is in DOSDIR
}
pkg_dosdir() { printf '%s\r\n' 'SET DOSDIR=C:\SVARDOS'; }
pkg_path() { printf '%s\r\n' 'PATH %DOSDIR%;A:\'; }
pkg_program() { echo SVARDOS/DATEWARD.COM; }
pkg_install() {
    # PKG, where SvarDOS keeps it, with SvarDOS's own PKG.CFG
    mmd -i "$c" ::SVARDOS ::TEMP
    mcopy -i "$c" "$(folder_path)/PKG/PKG.EXE" "$(folder_path)/PKG/PKG.LNG" ::SVARDOS/
    dos_text "$dir/PKG.CFG" 'BOOTDRIVE C' 'DIR BIN C:\SVARDOS' 'DIR PROGS C:\' 'DIR GAMES C:\GAMES' \
        'DIR DRIVERS C:\DRIVERS' 'DIR DEVEL C:\DEVTOOLS'
    mcopy -i "$c" "$dir/PKG.CFG" ::SVARDOS/
    mcopy -i "$c" "$build/DATEWARD.ZIP" ::
    rm -f "$dir/PKG.CFG"
    set -- 'PKG INSTALL C:\DATEWARD.ZIP > C:\PKG.TXT'
    [ -z "$manage" ] || set -- "$@" 'PKG INSTALL C:\DATEWARD.ZIP > C:\PKG2.TXT' 'PKG LIST > C:\LIST.TXT' \
        'PKG UPDATE C:\DATEWARD.ZIP > C:\UPDATE.TXT'
    boot_batch 'C:' "$@"
    mcopy -n -i "$c" ::PKG.TXT "$dir/"
    [ -z "$manage" ] || mcopy -n -i "$c" ::PKG2.TXT ::LIST.TXT ::UPDATE.TXT "$dir/"
    files_under SVARDOS FILES.TXT
}
pkg_remove() {
    boot_batch 'C:' 'PKG RM DATEWARD > C:\RM.TXT'
    mcopy -n -i "$c" ::RM.TXT "$dir/"
    files_under SVARDOS FILESRM.TXT
}

copy_missing() { :; }
copy_env() { :; }
copy_dosdir() { printf '%s\r\n' REM; } # its users set no DOSDIR
copy_path() { printf '%s\r\n' 'PATH C:\DOS;A:\'; }
copy_program() { echo DOS/DATEWARD.COM; }
copy_install() {
    # the program copied out of the package into C:\DOS, as the README says
    unzip -p "$build/DATEWARD.ZIP" BIN/DATEWARD.COM > "$dir/UNZIPPED.COM"
    mmd -i "$c" ::DOS
    mcopy -i "$c" "$dir/UNZIPPED.COM" ::DOS/DATEWARD.COM
    rm -f "$dir/UNZIPPED.COM"
}
copy_remove() { :; }

# What is lacking here: the emulator (with what a watched boot needs), the
# unzip the package is read with, the way's own tools beside the floppy
# (where its folder is given).
why=$(emulator_missing watched; command -v unzip >/dev/null || echo "unzip is not installed: $(install_hint "install it")";
      [ -z "$(folder_path)" ] || "${install}_missing")
[ -z "$why" ] || { echo "$why" >&2; exit "$lacking_status"; }

mkdir -p "$dir"
dir=$(cd "$dir" && pwd)
rm -rf "$dir"/*.TXT "$dir/DATEWARD.COM" "$dir/DATEWARD.LST"
config=${boot_files% *} autoexec=${boot_files#* }
# how a boot on a clock of 1900 comes: 0 (set in the boot), 1 (int 19h), reset
if [ "$reset_keeps_clock" = 1 ]; then restart=reset; else restart=$restarts; fi

# The hard disk, with the test programs on it, and the release installed.
hd_image "$hd"
set --
for test_program in $(test_programs); do
    set -- "$@" "$build/$test_program.COM"
done
mcopy -i "$c" "$@" ::
"${install}_install"
program=$("${install}_program")
mcopy -n -i "$c" "::$program" "$dir/DATEWARD.COM" 2>/dev/null || true

# boot_files ROW_DIR: the kernel's own boot files in ROW_DIR/boot, for a
# boot of the row (r_setclock, r_fakertc, r_restart, r_lines, r_keys; with
# picture, the screen saved once DATEWARD has said its last line): on the
# clock (SETCLOCK, written before a restart where r_restart is 1, or a
# reset where it is reset), the boot lines, and what the test reads after
# them. Where no key is pressed on the machine from outside (keyboard=0),
# KEYS.COM answers the boot's pauses with r_keys (a key, then the text
# that asks for it) and leaves their count in PAUSES.TXT.
boot_files() {
    mkdir -p "$1/boot"
    {
        batch_start
        "${install}_dosdir"
        "${install}_path"
        printf '%s\r\n' 'C:'
        setclock="SETCLOCK.COM $r_setclock $default_digits"
        if [ -n "$r_setclock" ] && [ "$r_restart" != 0 ]; then
            printf '%s\r\n' 'IF EXIST C:\RESTART.TXT GOTO booted' 'ECHO once> C:\RESTART.TXT' "$setclock" \
                "RESTART.COM$([ "$r_restart" = 1 ] || echo ' RESET')" ':booted'
        elif [ -n "$r_setclock" ]; then
            printf '%s\r\n' "$setclock"
        fi
        [ -z "$r_fakertc" ] || printf '%s\r\n' "FAKERTC.COM $r_fakertc"
        if [ -n "$picture" ]; then
            printf '%s\r\n' 'CLS' 'ECHO ON'
            printf '%s\n' "$r_lines" | sed 's/$/\r/'
            printf '%s\r\n' '@PAUSE > NUL'
        else
            printf '%s\r\n' 'CHECKDAT.COM > BEFORE.TXT' 'CLS'
            [ "$keyboard" = 1 ] || printf '%s\r\n' "KEYS.COM $r_keys"
            printf '%s\n' "$r_lines" | sed 's/$/\r/'
            printf '%s\r\n' 'CHECKDAT.COM > AFTER.TXT' 'SCREEN.COM > SCREEN.TXT'
            [ "$keyboard" = 1 ] || printf '%s\r\n' 'KEYS.COM > C:\PAUSES.TXT'
            printf '%s\r\n' 'DATEWARD.COM > AGAIN.TXT'
            batch_end
        fi
    } > "$1/boot/$autoexec"
    if [ "$install" = fdinst ]; then
        # FreeDOS's installed boot files: SWITCHES=/N, as on FreeDOS's own
        # floppy (no 2 s wait for F5 or F8), and its shell runs FDAUTO.BAT
        dos_text "$1/boot/$config" 'SWITCHES=/N' 'FILES=20' 'BUFFERS=20' 'DOS=HIGH' \
            "SHELL=A:\\COMMAND.COM A:\\ /E:512 /P=A:\\$autoexec"
    fi # elsewhere the floppy's own CONFIG.SYS runs AUTOEXEC.BAT
}

if [ -n "$picture" ]; then
    mkdir -p "$dir/picture"
    r_setclock=19000315 r_fakertc= r_restart=$restart r_lines=$lines r_keys=
    boot_files "$dir/picture"
    cp "$hd" "$dir/picture/disk.img"
    session picture "$boot_date" "$dir/picture/disk.img" "$dir/picture/boot" --picture "$picture" \
        "Setting system date to :"
    rm -rf "$hd" "$dir/picture"
    exit 0
fi

# The rows: each boot on a copy of the installed disk.
printf '%s' "$rows" | while read -r r_name r_setclock r_fakertc r_date r_protected; do
    for field in r_setclock r_fakertc r_date r_protected; do
        [ "$(value_of "$field")" != - ] || eval "$field="
    done
    r_dir=$dir/$r_name
    rm -rf "$r_dir"
    mkdir -p "$r_dir"
    cp "$hd" "$r_dir/disk.img"
    set --
    r_restart=$restart r_keys="R $pause_prompt" r_lines=$lines r_pauses=
    [ "$keyboard" = 1 ] || r_pauses=::PAUSES.TXT
    if [ -n "$r_protected" ]; then
        mformat -C -f 360 -i "$r_dir/protected.img" ::
        set -- --protected "$r_dir/protected.img"
        r_lines='DATEWARD.COM > B:\OUT.TXT' r_restart=0 r_keys='F ail?'
    fi
    boot_files "$r_dir"
    session "$r_name" "${r_date:-$boot_date}" "$r_dir/disk.img" "$r_dir/boot" --watch "$@"
    mcopy -n -i "$r_dir/disk.img@@32256" ::BEFORE.TXT ::AFTER.TXT ::SCREEN.TXT ::AGAIN.TXT $r_pauses "$r_dir/"
    mcopy -n -i "$r_dir/disk.img@@32256" "::$program" "$r_dir/DATEWARD.COM" 2>/dev/null || true
    rm -rf "$r_dir/disk.img" "$r_dir/protected.img" "$r_dir/boot"
done

[ -z "$manage" ] || "${install}_remove"
rm -rf "$hd" "$dir/install" "$dir/install-boot"
