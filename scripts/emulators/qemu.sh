# FreeDOS on SeaBIOS: QEMU's PC with FreeDOS booted from a floppy, the
# session's files on a FAT hard disk, C:. The FreeDOS boot floppy is not
# part of DATEWARD: DATEWARD_FREEDOS names the folder that holds it
# (FDBOOT.IMG). QEMU's clock starts at the date given, from 1980 on; for an
# earlier one (FreeDOS takes no DOS date before 1980), the machine boots on
# boot_date and SETCLOCK.COM sets the clock from inside DOS. Sourced by
# dos-session.sh, which sets dir, cpu, date and time.

name=FreeDOS
cpus="486 pentium auto"
boot_date=1997-07-01 # the DOS date when the clock is set to a year before 1980
dos_sets_clock=1     # a date that DOS takes reaches the real-time clock
full_drive=B         # a write to a full floppy is cut short; it is drive B

emulator_missing() {
    if [ -z "${DATEWARD_FREEDOS:-}" ]; then
        echo "no FreeDOS boot floppy: set DATEWARD_FREEDOS to the folder that holds FDBOOT.IMG"
    elif [ ! -f "$DATEWARD_FREEDOS/FDBOOT.IMG" ]; then
        echo "no FreeDOS boot floppy: $DATEWARD_FREEDOS/FDBOOT.IMG is missing"
    elif ! command -v qemu-system-i386 >/dev/null || ! command -v mformat >/dev/null; then
        echo "QEMU or mtools is not installed: run scripts/setup.sh"
    fi
}

early() {
    [ -n "$date" ] && [ "${date%%-*}" -lt 1980 ]
}

emulator_first_lines() {
    if early; then
        echo "SETCLOCK.COM $(echo "$date" | tr -d -) $(echo "$time" | tr -d :)"
    fi
}

emulator_last_line() { echo QEMUEXIT.COM; }

# hd_image IMAGE: a 16 MB hard disk (32 cylinders, 16 heads, 63 sectors)
# with one FAT16 partition from sector 63, its CHS fields filled in.
hd_image() {
    rm -f "$1"
    truncate -s $((32 * 16 * 63 * 512)) "$1"
    # active, start C0 H1 S1, type 06, end C31 H15 S63, from LBA 63, 32193 sectors
    printf '\200\001\001\000\006\017\077\037\077\000\000\000\301\175\000\000' |
        dd of="$1" bs=1 seek=446 conv=notrunc status=none
    printf '\125\252' | dd of="$1" bs=1 seek=510 conv=notrunc status=none
    mformat -i "$1@@32256" -T 32193 -h 16 -s 63 -H 63 ::
}

# qemu_run BOOT_FLOPPY HARD_DISK [OPTIONS]: the machine, until the program
# at the end of the batch file writes to the exit port (status 1), or for
# qemu_limit seconds at the most, where that is set.
qemu_run() {
    boot=$1 hd=$2
    shift 2
    case $cpu in auto) model=486 ;; *) model=$cpu ;; esac
    if [ -z "$date" ]; then rtc=localtime
    elif early; then rtc=${boot_date}T08:00:00
    else rtc=${date}T$time
    fi
    ${qemu_limit:+timeout "$qemu_limit"} qemu-system-i386 -M isapc -cpu "$model" -m 4 -rtc "base=$rtc,clock=vm" \
        -drive "file=$boot,if=floppy,format=raw,index=0" -drive "file=$hd,if=ide,format=raw,index=0" \
        "$@" -nic none -display none -device isa-debug-exit,iobase=0xf4,iosize=0x04 \
        -no-reboot -boot a
}

# boot_floppy IMAGE FILE...: a copy of the FreeDOS floppy with the files
# laid on it, over those of the same name.
boot_floppy() {
    image=$1
    shift
    cp "$DATEWARD_FREEDOS/FDBOOT.IMG" "$image"
    chmod u+w "$image"
    mcopy -o -i "$image" "$@" ::
}

# 0: the batch file ended QEMU; 3: anything else (QEMU does not crash).
emulator_boot() {
    printf '@ECHO OFF\r\nC:\r\nCALL RUN.BAT\r\n' > "$dir/AUTOEXEC.BAT"
    boot_floppy "$dir/boot.img" "$dir/AUTOEXEC.BAT"
    hd_image "$dir/hd.img"
    cp "$build/QEMUEXIT.COM" "$dir/disk/"
    mcopy -i "$dir/hd.img@@32256" "$dir"/disk/* ::
    set --
    [ ! -f "$dir/disk/FULL.IMG" ] || set -- -drive "file=$dir/disk/FULL.IMG,if=floppy,format=raw,index=1"
    status=0
    qemu_run "$dir/boot.img" "$dir/hd.img" "$@" || status=$?
    [ "$status" -eq 1 ] || return 3
    mkdir "$dir/result"
    mcopy -n -i "$dir/hd.img@@32256" '::*.TXT' "$dir/result/"
    [ ! -f "$dir/disk/FULL.IMG" ] || cp "$dir/disk/FULL.IMG" "$dir/result/"
    rm -f "$dir/boot.img" "$dir/hd.img" "$dir/AUTOEXEC.BAT"
}
