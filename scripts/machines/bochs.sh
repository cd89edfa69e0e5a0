# The Bochs machine that a DOS kernel's record names (machine=bochs): the PC
# of pc.sh (beside this) on Bochs 2.7 with its own BIOS (rombios) and VGA
# BIOS, written apart from SeaBIOS. It keeps the century in its CMOS (register
# 32h) across a reset, so that a clock set to 1900 still reads 1900 when the
# machine starts again, as a PC's does at power-on; SeaBIOS reads century 20h
# after a reset. Its fields come after the defaults and before the kernel's
# (emulator_record in scripts/session/records.sh).
#
# What Bochs does that a session must know (Debian's build of 2.7):
# - it has no display to do without: its text terminal (term) runs with no
#   one watching, but only with TERM set to a terminal that the system
#   knows; with its input not a terminal, it draws on a pseudo-terminal of
#   its own ("Bochs connected to screen /dev/pts/N"), which nothing here
#   reads, and no key is pressed on it (keyboard=0: KEYS.COM answers the
#   pauses at boot from inside DOS);
# - its debugger is built in, and stops it at the start: a file of
#   debugger commands (-rc) that says "c" runs the machine;
# - its default sound ends it at the start ("buffer overflow detected"):
#   the speaker is off, and the sound drivers are dummies;
# - its clock starts at a time (time0) of 1970 or later, and runs on the
#   instructions (sync=none), 4 million a second: each session runs to the
#   instruction as the last did;
# - it takes the host's time zone for its CMOS clock, and where that zone
#   is off summer time (UTC too), every date written to the clock goes back
#   an hour (a date written at 00:xx, a day; FreeDOS writes one at boot):
#   it runs in a zone that is UTC on summer time all year (bochs_zone);
# - a reset still takes an hour off a clock in 1900, a year that the C
#   library gives no summer time (measured: 08:00 before it, 07:00 after);
#   a clock in 2011 runs on across a reset as it was;
# - "Shutdown" written to port 8900h ends it, with exit status 1 and
#   "Shutdown port: shutdown requested" in its log (POWEROFF.COM);
# - its BIOS writes port 402h to the log as its own lines ("[BIOS  ]"),
#   MARK.COM's marks with them;
# - it keeps a lock beside each disk image while it runs, which a try that
#   was ended leaves behind: it starts with -unlock;
# - it goes on after SIGTERM and SIGXCPU: a try ended by the clock kills
#   it, and one past its processor time ends at the hard limit (SIGKILL).

machine_log=bochs.log
. "$here/machines/pc.sh"
cpus="pentium auto"
# Its BIOS waits 3 s for F12 (its boot menu), and it reads the floppy at
# the speed of a drive: DOS has booted 5 s (MS-DOS) or 6 s (FreeDOS) after
# the machine started (measured), a kernel whose shell is slow later.
boot_seconds=6
reset_keeps_clock=1
keyboard=0
rollover_bios=01/01/2000       # its BIOS counts the century on in CMOS 32h
walk_seconds=1                 # twelve years of the day walk: 0.5 to 1.1 s (measured)
timer_holds=1                  # channel 0 stood still once its control word was written

# Its BIOS for a PC without PCI, like QEMU's ISA PC: the one with PCI and
# its 32-bit start-up (BIOS-bochs-latest) ends Bochs at a reset.
bochs_bios=/usr/share/bochs/BIOS-bochs-legacy
bochs_vga_bios=/usr/share/vgabios/vgabios.bin
bochs_zone='UTC0DST-0,0/0,J365/25' # UTC, on summer time all year

# Whether Bochs, its BIOS, its VGA BIOS and its text display (the term
# plugin, where Debian's build keeps it) are installed.
bochs_installed() {
    for m_term in /usr/lib/*/bochs/plugins/libbx_term_gui.so /usr/lib/bochs/plugins/libbx_term_gui.so; do
        [ ! -e "$m_term" ] || break
    done
    command -v bochs >/dev/null && [ -f "$bochs_bios" ] && [ -f "$bochs_vga_bios" ] && [ -e "$m_term" ]
}

# What scripts/setup.sh installs for this machine, where it is missing:
# Bochs, its BIOS and VGA BIOS and its text display, together: Debian's
# bochs takes SeaBIOS (which QEMU brings) for its BIOS, and a graphical
# display, where these are not named with it.
setup_needs() {
    bochs_installed || lacks "bochs bochs-term bochsbios vgabios" "Bochs with its BIOS and text display (bochs)"
}

machine_missing() {
    if ! bochs_installed || ! command -v mformat >/dev/null; then
        echo "Bochs, its BIOS, its text terminal or mtools is not installed: $(install_hint "install them")"
    fi
}

# bochs_run BOOT_FLOPPY HARD_DISK CLOCK [B_IMAGE [protected]]: the machine in the
# folder of HARD_DISK, where its files go (bochsrc, its log, the images it
# boots, linked), its clock starting at CLOCK (YYYY-MM-DDTHH:MM:SS, or
# localtime: the host's time of day), until POWEROFF.COM ends it. The hard
# disk has an empty slave beside it: without one, Bochs's BIOS waits about
# a second for it at every boot ("IDE time out").
bochs_run() {
    b_dir=$(dirname "$2")
    if [ "$3" = localtime ]; then t0=$(date +%Y-%m-%dT%H:%M:%S); else t0=$3; fi
    t0=$(date -u -d "$(echo "$t0" | tr T ' ')" +%s)
    case $cpu in auto) model= ;; *) model="cpu: model=$cpu" ;; esac
    ln -sf "$(cd "$(dirname "$1")" && pwd)/$(basename "$1")" "$b_dir/bochs-a.img"
    ln -sf "$(basename "$2")" "$b_dir/bochs-c.img"
    floppy_b=
    if [ -n "${4:-}" ]; then
        ln -sf "$(cd "$(dirname "$4")" && pwd)/$(basename "$4")" "$b_dir/bochs-b.img"
        floppy_b="floppyb: 360k=bochs-b.img, status=inserted${5:+, write_protected=1}"
    fi
    rm -f "$b_dir/bochs-slave.img" "$b_dir/$machine_log"
    truncate -s $((2 * 16 * 63 * 512)) "$b_dir/bochs-slave.img"
    cat > "$b_dir/bochsrc" <<END
megs: 4
pci: enabled=0
$model
romimage: file=$bochs_bios
vgaromimage: file=$bochs_vga_bios
floppya: 1_44=bochs-a.img, status=inserted
$floppy_b
ata0-master: type=disk, path=bochs-c.img, mode=flat, cylinders=32, heads=16, spt=63
ata0-slave: type=disk, path=bochs-slave.img, mode=flat, cylinders=2, heads=16, spt=63
boot: floppy
clock: sync=none, time0=$t0
display_library: term
speaker: enabled=0
sound: waveoutdrv=dummy, waveindrv=dummy, midioutdrv=dummy
log: $machine_log
debug: action=ignore
info: action=report
error: action=report
panic: action=fatal
END
    echo c > "$b_dir/bochs.rc"
    # Bochs goes on after SIGTERM ("sig 15 caught"): a try ended by the
    # clock (scripts/session/session-tries.sh) ends it with SIGKILL
    (
        cd "$b_dir"
        TZ=$bochs_zone TERM=xterm bochs -q -unlock -f bochsrc -rc bochs.rc < /dev/null > bochs-screen.txt 2>&1 &
        b_pid=$!
        trap 'kill -KILL $b_pid 2>/dev/null' INT TERM
        b_status=0
        wait $b_pid || b_status=$?
        [ "$b_status" -le 128 ] || wait $b_pid || b_status=$?
        exit "$b_status"
    )
}

# bochs_ended HD STATUS: what a try of bochs_run, on the hard disk HD,
# ended with, as machine_run says: Bochs ends with 1 both when POWEROFF.COM
# stops it and when it fails, and its log tells them apart. Its files go.
bochs_ended() {
    e_dir=$(dirname "$1")
    rm -f "$e_dir/bochs-a.img" "$e_dir/bochs-b.img" "$e_dir/bochs-c.img" "$e_dir/bochs-slave.img" \
        "$e_dir/bochsrc" "$e_dir/bochs.rc" "$e_dir/bochs-screen.txt" "$e_dir"/*.lock
    if grep -q 'Shutdown port: shutdown requested' "$e_dir/$machine_log" 2>/dev/null; then
        return 0
    fi
    [ "$2" -ne 0 ] || return 3
    return "$2"
}

# machine_run BOOT HD CLOCK [B_IMAGE]: as pc.sh says.
machine_run() {
    r_status=0
    bochs_run "$@" || r_status=$?
    bochs_ended "$2" "$r_status"
}

# machine_watched BOOT HD CLOCK: no key is pressed on this machine from
# outside (keyboard=0): the boot files answer the pauses from inside DOS
# (KEYS.COM, laid there by scripts/session/kernel-boot.sh) and leave their
# count on the disk. With protected_b, a write-protected floppy is B:. No
# picture.
machine_watched() {
    if [ -n "${picture:-}" ]; then
        echo "Bochs here saves no picture of its screen" >&2
        return 2
    fi
    w_status=0
    bochs_run "$1" "$2" "$3" ${protected_b:+"$protected_b" protected} || w_status=$?
    bochs_ended "$2" "$w_status"
}
