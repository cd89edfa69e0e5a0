# The PC of a kernel's record (scripts/machines/pc.sh, on its machine) booting
# the kernel from its own boot files: the kernel's floppy with the files of
# BOOT_FOLDER laid on it, and BOOT_DISK, a hard disk that the boots keep, as
# C:. Sourced in the record's shell by boot-session.sh's tries
# (scripts/session/session-tries.sh), which sets boot_disk, boot_given, watch,
# protected_b, picture and picture_text.

# The boot floppy, once.
boot_prepare() {
    boot_floppy "$dir/boot.img" "$boot_given"/*
}

# A try, on a copy of the disk, which replaces the disk when it finishes:
# its clock at the date and time as given (before 1980 too), or the host's;
# with watch, pauses answered (and the picture taken). What the boot showed
# of itself (BOOT.TXT, MODE.TXT) goes to DIR/result, and off the disk.
boot_try() {
    cp "$boot_disk" "$dir/run.img"
    if [ -z "$date" ]; then clock=localtime; else clock=${date}T$time; fi
    if [ -n "$watch" ]; then
        machine_watched "$dir/boot.img" "$dir/run.img" "$clock" || return
    else
        machine_run "$dir/boot.img" "$dir/run.img" "$clock" || return
    fi
    mkdir "$dir/result"
    for f in BOOT.TXT MODE.TXT; do
        if mcopy -n -i "$dir/run.img@@32256" "::$f" "$dir/result/" 2>/dev/null; then
            mdel -i "$dir/run.img@@32256" "::$f"
        fi
    done
    mv "$dir/run.img" "$boot_disk"
}

boot_done() {
    rm -f "$dir/boot.img"
}
