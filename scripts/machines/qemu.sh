# The QEMU machine that a DOS kernel's record boots by default: an ISA PC on
# SeaBIOS (pc.sh, beside this: the disks and the marks), QEMU's exit port,
# SeaBIOS's debug log, and the screen and keyboard over QMP. Its fields come
# after the defaults and before the kernel's (emulator_record in
# scripts/session/records.sh).

machine_log=seabios.log
. "$here/machines/pc.sh"
cpus="486 pentium auto"

# QEMU's threads read the disks in the host's time while the guest polls
# for them: a boot may end a second late on the guest's clock (measured: 2
# of 135 sessions, at three and six times as many sessions at once as
# cores), and so may a run, from CHECKDAT.COM to CHECKDAT.COM (measured: 1
# of about 500 failing reads, with four suites at once on 15 cores).
boot_seconds=1
disk_seconds=1
# SeaBIOS goes on giving century 19h once its running clock passes
# midnight into 2000 (measured: SeaBIOS 1.16.2).
rollover_bios=01/01/1900
# Twelve years of the day walk at DOS's own time of day: 2.8 to 4.4 s of the
# processor (SeaBIOS waits for the clock's update at each date set).
walk_seconds=4

# POWEROFF.COM writes this to the exit port, and QEMU then ends with
# (value << 1) | 1: a status that QEMU's own errors (1) never give.
exit_value=42
finished_status=$((exit_value * 2 + 1))

# What scripts/setup.sh installs for this machine, where it is missing.
setup_needs() {
    need qemu-system-x86 "QEMU with SeaBIOS (qemu-system-i386)" qemu-system-i386
}

machine_missing() {
    if ! command -v qemu-system-i386 >/dev/null || ! command -v mformat >/dev/null; then
        echo "QEMU or mtools is not installed: $(install_hint "install them")"
    fi
    # its watcher of a boot's screen is a script of Node's
    if [ "${1:-}" = watched ] && ! command -v node >/dev/null; then
        echo "Node.js is not installed: $(install_hint "install it")"
    fi
}

# qemu_run BOOT_FLOPPY HARD_DISK CLOCK [OPTIONS]: the machine, its clock
# starting at CLOCK (YYYY-MM-DDTHH:MM:SS, or localtime), until the program
# at the end of the batch file writes to the exit port ($finished_status).
# Its clock follows the instructions it runs, 2^7 ns each (-icount shift=7:
# about 7.8 million a second), not the host's time: a busy host runs the
# same session slower, and DOS's clock shows the same times in it.
# SeaBIOS's log goes to seabios.log beside the hard disk.
#
# The hard disk has an empty slave beside it on the first IDE channel. On
# a reset (int 13h function 00h, which DOS calls at boot) SeaBIOS pulses
# SRST, waits until the selected drive is not busy, selects the master and
# waits for it to be ready. QEMU carries out the reset later, in its main
# loop, and ignores a write to the drive-select register until then. With
# no slave the selected one reads as 0, "not busy", at once: when the host
# is loaded, QEMU's reset comes after SeaBIOS has written the select, the
# write is lost, and SeaBIOS waits its full 32 s for an absent drive to be
# ready ("Timeout at await_ide"). A real slave reads busy until the reset
# is done.
qemu_run() {
    boot=$1 hd=$2 rtc=$3
    shift 3
    case $cpu in auto) model=486 ;; *) model=$cpu ;; esac
    slave=${hd%.img}-slave.img
    rm -f "$slave"
    truncate -s 1M "$slave"
    q_status=0
    qemu-system-i386 -M isapc -cpu "$model" -m 4 -icount shift=7 \
        -rtc "base=$rtc,clock=vm" \
        -drive "file=$boot,if=floppy,format=raw,index=0" \
        -drive "file=$hd,if=ide,format=raw,index=0" -drive "file=$slave,if=ide,format=raw,index=1" \
        "$@" -nic none -display none -device isa-debug-exit,iobase=0xf4,iosize=0x04 \
        -chardev "file,id=seabios,path=$(dirname "$hd")/$machine_log" \
        -device isa-debugcon,iobase=0x402,chardev=seabios -no-reboot -boot a || q_status=$?
    rm -f "$slave"
    return "$q_status"
}

# qemu_ended STATUS: what QEMU's exit status says of a try: 0 when the
# batch file ended it; 3 when the machine stopped by itself (a reset,
# which -no-reboot turns into an end); anything else: QEMU failed.
qemu_ended() {
    case $1 in
        "$finished_status") return 0 ;;
        0) return 3 ;;
        *) return "$1" ;;
    esac
}

machine_run() {
    r_boot=$1 r_hd=$2 r_clock=$3
    if [ $# -ge 4 ]; then set -- -drive "file=$4,if=floppy,format=raw,index=1"; else set --; fi
    r_status=0
    qemu_run "$r_boot" "$r_hd" "$r_clock" "$@" || r_status=$?
    qemu_ended "$r_status"
}

# machine_watched BOOT_FLOPPY HARD_DISK CLOCK: qemu_run with a watcher on
# the screen over QMP that answers each pause (the kernel's shell's prompt)
# with the Enter key, and writes how many it answered to DIR/PAUSES.TXT;
# or, with picture, saves the screen there as a PNG once picture_text
# stands on it, and ends QEMU. With protected_b, a write-protected floppy
# is B:, and DOS's critical error ("Abort, Retry, Fail?") is answered with F.
machine_watched() {
    sock=$(dirname "$2")/qmp.sock
    rm -f "$sock"
    w_boot=$1 w_hd=$2 w_rtc=$3
    shift 3
    if [ -n "${protected_b:-}" ]; then
        set -- "$@" -drive "file=$protected_b,if=floppy,format=raw,index=1,readonly=on"
        w_prompt="ail?" w_key=f
    else
        w_prompt=$pause_prompt w_key=ret
    fi
    qemu_run "$w_boot" "$w_hd" "$w_rtc" "$@" -qmp "unix:$sock,server=on,wait=off" &
    qemu=$!
    QEMU_PAUSE_KEY=$w_key QEMU_PAUSE_LIMIT=$session_limit node "$here/machines/qemu-pause.js" "$sock" "$sock.bin" \
        "${picture_text:-$w_prompt}" ${picture:+"$picture"} > "$dir/PAUSES.TXT" &
    watcher=$!
    status=0
    wait $qemu || status=$?
    wait $watcher || true
    rm -f "$sock" "$sock.bin"
    # the watcher ends QEMU once it has the picture
    if [ -n "${picture:-}" ] && [ "$status" -eq 0 ] && [ -s "$picture" ]; then
        status=$finished_status
    fi
    qemu_ended "$status"
}
