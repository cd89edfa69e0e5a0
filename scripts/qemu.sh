# The QEMU machine that each DOS kernel's record boots: an ISA PC on
# SeaBIOS, the kernel's boot floppy as A:, the session's files on a FAT16
# hard disk, C:, a full floppy as B: where asked for, QEMU's exit port,
# SeaBIOS's debug log, and the screen and keyboard over QMP. A record in
# scripts/emulators/ sets what is the kernel's own and then sources this
# file. Sourced in turn by dos-session.sh, which sets here, dir, cpu, date
# and time, and by kernel-boot.sh. A boot of the kernel's own boot files
# on a disk that its boots keep is the other layout of the same machine,
# in scripts/boot-layout.sh.

session_date=1997-07-01 # the clock at boot for a session's date before 1980, which no DOS
                        # here takes: SETCLOCK.COM then sets the clock from inside DOS
full_drive=B
guest_clock=1
cpu_mode=${cpu_mode:-real}

# QEMUEXIT.COM writes this to the exit port, and QEMU then ends with
# (value << 1) | 1: a status that QEMU's own errors (1) never give.
exit_value=42
finished_status=$((exit_value * 2 + 1))

# The folder that the variable named $folder gives, the boot floppy,
# $floppy, in it, and the folder of the drivers: the one that
# $driver_folder names, or without one, the build's.
folder_path() {
    value_of "$folder"
}
floppy_path() {
    printf '%s/%s' "$(folder_path)" "$floppy"
}
driver_path() {
    if [ -n "$driver_folder" ]; then value_of "$driver_folder"; else printf '%s' "${build:-}"; fi
}

emulator_missing() {
    if [ -z "$(folder_path)" ] && [ -n "$driver_folder" ] && [ -z "$(driver_path)" ]; then
        echo "no $name boot floppy nor $drivers: set $folder to the folder that holds $floppy and $driver_folder to the folder that holds $drivers"
    elif [ -z "$(folder_path)" ]; then
        echo "no $name boot floppy: set $folder to the folder that holds $floppy"
    elif [ ! -f "$(floppy_path)" ]; then
        echo "no $name boot floppy: $(floppy_path) is missing"
    elif [ -n "$driver_folder" ] && [ -z "$(driver_path)" ]; then
        echo "no $drivers for $name: set $driver_folder to the folder that holds it"
    elif [ -n "$driver_folder" ] && ! (cd "$(driver_path)" && ls $drivers) >/dev/null 2>&1; then
        echo "no $drivers for $name in $(driver_path)"
    elif ! command -v qemu-system-i386 >/dev/null || ! command -v mformat >/dev/null; then
        echo "QEMU or mtools is not installed: $(install_hint "install them")"
    fi
}

early() {
    [ -n "$date" ] && [ "${date%%-*}" -lt 1980 ]
}

# MARK.COM leaves these in seabios.log, in RUN.BAT and in a kernel's own
# boot files alike: a session whose log lacks the first did not boot as
# far as the batch, which is the machine's failure.
first_mark='the batch started' last_mark='the batch ended'

emulator_first_lines() {
    echo "MARK.COM $first_mark"
    machine_lines
    if early; then
        echo "SETCLOCK.COM $(echo "$date" | tr -d -) $(echo "$time" | tr -d :)"
    fi
}

emulator_last_line() { printf '%s\n' "MARK.COM $last_mark" QEMUEXIT.COM; }

# The lines that show how DOS came up, before anything clears the screen:
# the screen after boot (BOOT.TXT, where the record names a line on it)
# and the mode DOS runs in (MODE.TXT), on C:, where dos-session.sh reads
# them and holds them against the record.
machine_lines() {
    [ -z "$boot_says" ] || printf '%s\n' 'C:\SCREEN.COM > C:\BOOT.TXT'
    [ -z "$cpu_mode" ] || printf '%s\n' 'C:\CPUMODE.COM > C:\MODE.TXT'
}

# Whether the last try got as far as the batch.
emulator_reached_batch() {
    grep -q "$first_mark" "$dir/seabios.log" 2>/dev/null
}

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

# boot_floppy IMAGE FILE...: a copy of the kernel's floppy with the files
# laid on it, over those of the same name, the record's drivers beside
# them, and its config_first line at the top of the CONFIG.SYS it boots on
# (FDCONFIG.SYS, where the files bring one).
boot_floppy() {
    image=$1
    shift
    cp "$(floppy_path)" "$image"
    chmod u+w "$image"
    mcopy -o -i "$image" "$@" ::
    for driver in $drivers; do
        mcopy -o -i "$image" "$(driver_path)/$driver" ::
    done
    if [ -n "${config_first:-}" ]; then
        sys=${boot_files%% *}
        mdir -i "$image" "::$sys" > /dev/null 2>&1 || sys=CONFIG.SYS
        { printf '%s\r\n' "$config_first"; mtype -i "$image" "::$sys"; } > "$image.sys"
        mcopy -o -i "$image" "$image.sys" "::$sys"
        rm -f "$image.sys"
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
    qemu-system-i386 -M isapc -cpu "$model" -m 4 -icount shift=7 \
        -rtc "base=$rtc,clock=vm" \
        -drive "file=$boot,if=floppy,format=raw,index=0" \
        -drive "file=$hd,if=ide,format=raw,index=0" -drive "file=$slave,if=ide,format=raw,index=1" \
        "$@" -nic none -display none -device isa-debug-exit,iobase=0xf4,iosize=0x04 \
        -chardev "file,id=seabios,path=$(dirname "$hd")/seabios.log" \
        -device isa-debugcon,iobase=0x402,chardev=seabios -no-reboot -boot a
}

# qemu_watched BOOT_FLOPPY HARD_DISK CLOCK [OPTIONS]: qemu_run with a watcher on the
# screen over QMP that answers each pause (the kernel's shell's prompt)
# with the Enter key, and writes how many it answered to DIR/PAUSES.TXT;
# or, with picture, saves the screen there as a PNG once picture_text
# stands on it, and ends QEMU. With protected_b, a write-protected floppy
# is B:, and DOS's critical error ("Abort, Retry, Fail?") is answered with F.
qemu_watched() {
    command -v node >/dev/null || { echo "Node.js is not installed: $(install_hint "install it")" >&2; return 2; }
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
    QEMU_PAUSE_KEY=$w_key QEMU_PAUSE_LIMIT=$session_limit node "$here/qemu-pause.js" "$sock" "$sock.bin" \
        "${picture_text:-$w_prompt}" ${picture:+"$picture"} > "$dir/PAUSES.TXT" &
    watcher=$!
    status=0
    wait $qemu || status=$?
    wait $watcher || true
    rm -f "$sock" "$sock.bin"
    return $status
}

# The session's disks, once: the boot floppy with an AUTOEXEC.BAT that
# runs RUN.BAT from C:, and the hard disk with DIR/disk on it.
emulator_prepare() {
    printf '@ECHO OFF\r\nC:\r\nCALL RUN.BAT\r\n' > "$dir/AUTOEXEC.BAT"
    boot_floppy "$dir/boot.img" "$dir/AUTOEXEC.BAT"
    hd_image "$dir/hd.img"
    mcopy -i "$dir/hd.img@@32256" "$dir"/disk/* ::
}

# The clock the machine starts at: the session's date and time (a date
# before 1980 at session_date, where SETCLOCK.COM then sets it), or the
# host's without a date.
session_clock() {
    if [ -z "$date" ]; then echo localtime
    elif early; then echo "${session_date}T$default_time"
    else echo "${date}T$time"
    fi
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

# A try, on a copy of the hard disk, as qemu_ended says; DOS's files in
# DIR/result.
emulator_boot() {
    cp "$dir/hd.img" "$dir/run.img"
    set --
    [ ! -f "$dir/disk/FULL.IMG" ] || {
        cp "$dir/disk/FULL.IMG" "$dir/full.img"
        set -- -drive "file=$dir/full.img,if=floppy,format=raw,index=1"
    }
    status=0
    qemu_run "$dir/boot.img" "$dir/run.img" "$(session_clock)" "$@" || status=$?
    qemu_ended "$status" || return
    mkdir "$dir/result"
    mcopy -n -i "$dir/run.img@@32256" '::*.TXT' "$dir/result/"
    [ ! -f "$dir/full.img" ] || mv "$dir/full.img" "$dir/result/FULL.IMG"
    rm -f "$dir/run.img" "$dir/run-slave.img"
}

# What the session leaves besides DOS's files.
emulator_done() {
    rm -f "$dir/boot.img" "$dir/hd.img" "$dir/hd-slave.img" "$dir/AUTOEXEC.BAT"
}
