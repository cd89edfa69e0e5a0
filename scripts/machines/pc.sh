# The PC that each DOS kernel's record boots, whatever machine emulates it:
# the kernel's boot floppy as A:, the session's files on a FAT16 hard disk,
# C:, a full floppy as B: where asked for, and the marks that show how far a
# boot got. Sourced by a machine's script (qemu.sh, bochs.sh, beside this),
# first: a kernel's record is composed of the defaults, the machine's fields
# with these, the kernel's, and the record's own lines (emulator_record in
# scripts/session/records.sh). The machine's script gives:
#   machine_log    the file, beside the hard disk, where the machine's BIOS
#                  log goes, and with it MARK.COM's marks (port 402h)
#   machine_missing [watched]
#                  why the machine cannot run here, a line each (empty: it
#                  can); watched: a boot of machine_watched
#   machine_run BOOT HD CLOCK [B_IMAGE]
#                  one boot of the floppy BOOT, with HD as C: (and B_IMAGE as
#                  B:), its clock starting at CLOCK (YYYY-MM-DDTHH:MM:SS, or
#                  localtime), until POWEROFF.COM ends it: 0 when it did, 3
#                  when the machine stopped by itself, anything else when
#                  the emulator failed
#   machine_watched BOOT HD CLOCK
#                  the same, with the pauses at boot answered (and
#                  protected_b, picture and picture_text, as
#                  scripts/session/boot-session.sh sets them), their count in
#                  DIR/PAUSES.TXT
# Sourced in turn by dos-session.sh, which sets here, dir, cpu, date and
# time, and by kernel-boot.sh. A boot of the kernel's own boot files on a
# disk that its boots keep is the other layout of the same PC, in
# scripts/session/boot-layout.sh.

session_date=1997-07-01 # the clock at boot for a session's date before 1980, which no DOS
                        # here takes: SETCLOCK.COM then sets the clock from inside DOS
full_drive=B
guest_clock=1
cpu_mode=real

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

# emulator_missing [watched]: what the record lacks here, a line for each
# folder that is not given or lacks its file, then what the machine lacks
# (for a watched boot, with watched): the lines name no record, so
# that a folder that several records need is said once (run.sh and test.sh
# list the records beside it). (Every test reads every record: the folders
# are read without a subshell.)
emulator_missing() {
    eval "m_folder=\${$folder:-}"
    if [ -z "$m_folder" ]; then
        echo "$folder is not set: set it to the folder that holds $floppy"
    elif [ ! -f "$m_folder/$floppy" ]; then
        echo "$folder names a folder without $floppy: $m_folder"
    fi
    if [ -n "$driver_folder" ]; then
        eval "m_drivers=\${$driver_folder:-}"
        if [ -z "$m_drivers" ]; then
            echo "$driver_folder is not set: set it to the folder that holds $drivers"
        elif ! (cd "$m_drivers" && ls $drivers) >/dev/null 2>&1; then
            echo "$driver_folder names a folder without $drivers: $m_drivers"
        fi
    fi
    machine_missing "$@"
}

# What scripts/setup.sh installs for the PC, where it is missing: mtools,
# which makes its disks and reads them (a machine's setup_needs says its
# own).
setup_needs() {
    need mtools "mtools (mformat)" mformat
}

early() {
    [ -n "$date" ] && [ "${date%%-*}" -lt 1980 ]
}

# MARK.COM leaves these in the machine's log, in RUN.BAT and in a
# kernel's own boot files alike: a session whose log lacks the first did
# not boot as far as the batch, which is the machine's failure.
first_mark='the batch started' last_mark='the batch ended'

emulator_first_lines() {
    echo "MARK.COM $first_mark"
    machine_lines
    if early; then
        setclock_line "$date" "$time"
    fi
}

emulator_last_line() { printf '%s\n' "MARK.COM $last_mark" POWEROFF.COM; }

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
    grep -q "$first_mark" "$dir/$machine_log" 2>/dev/null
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

# The session's disks, once: the boot floppy with an AUTOEXEC.BAT that
# runs RUN.BAT from C:, and the hard disk with DIR/disk on it and a copy of
# the kernel's shell, which COMSPEC then names: a shell reloads itself from
# there, as on a PC that boots DOS from its hard disk. (SvarCOM reloads
# itself after every program, and from Bochs's floppy drive, at a drive's
# speed, that took 1.6 s of the guest's time each, 4.1 s of the processor
# for a table of eight rows; from C:, 1.2 s.)
emulator_prepare() {
    printf '@ECHO OFF\r\nSET COMSPEC=C:\\COMMAND.COM\r\nC:\r\nCALL RUN.BAT\r\n' > "$dir/AUTOEXEC.BAT"
    boot_floppy "$dir/boot.img" "$dir/AUTOEXEC.BAT"
    hd_image "$dir/hd.img"
    mcopy -i "$dir/boot.img" ::COMMAND.COM "$dir/COMMAND.COM"
    mcopy -i "$dir/hd.img@@32256" "$dir"/disk/* "$dir/COMMAND.COM" ::
    rm -f "$dir/COMMAND.COM"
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

# A try, on a copy of the hard disk, as machine_run says; DOS's files in
# DIR/result.
emulator_boot() {
    cp "$dir/hd.img" "$dir/run.img"
    set --
    [ ! -f "$dir/disk/FULL.IMG" ] || {
        cp "$dir/disk/FULL.IMG" "$dir/full.img"
        set -- "$dir/full.img"
    }
    machine_run "$dir/boot.img" "$dir/run.img" "$(session_clock)" "$@" || return
    mkdir "$dir/result"
    mcopy -n -i "$dir/run.img@@32256" '::*.TXT' "$dir/result/"
    [ ! -f "$dir/full.img" ] || mv "$dir/full.img" "$dir/result/FULL.IMG"
    rm -f "$dir/run.img"
}

# What the session leaves besides DOS's files.
emulator_done() {
    rm -f "$dir/boot.img" "$dir/hd.img" "$dir/AUTOEXEC.BAT"
}
