# The help of a session's options, shared by run.sh and dos-session.sh
# (session_help), with the lines of it that the records give: each
# emulator's (emulators_help), the processors (all_cpus), and the kernels'
# folders (kernel_folders_help, which test.sh's help shows too). Sourced,
# with here set to the scripts folder.

. "$here/session/records.sh"

# The variables that name the kernels' folders, each once, with the files
# the records look for there.
kernel_folders_help() {
    record_folders | awk '{ printf "  %-17s the folder that holds %s\n", $1, $2 }'
}

# The processors that some emulator here has, each once, auto last.
all_cpus() {
    for e in $(emulator_list); do
        (emulator_record "$e"; echo "$cpus")
    done | tr ' ' '\n' | awk '$0 != "" && $0 != "auto" && !seen[$0]++ {
            print ($0 == "pentium" ? 586 : $0 ~ /^80/ ? substr($0, 3) : $0), $0 }' |
        sort -n | awk '{ printf "%s ", $2 } END { print "auto" }'
}

# The emulators' lines of the help, from their records.
emulators_help() {
    # the records' names in a column as wide as the longest
    h_width=0
    for e in $(emulator_list); do
        [ "${#e}" -le "$h_width" ] || h_width=${#e}
    done
    for e in $(emulator_list); do
        (
            emulator_record "$e"
            if [ -n "$own_date" ]; then clock="its own date, $own_date"
            else clock="the host's"
            fi
            if [ -n "$full_drive" ]; then full="a full disk as $full_drive:"
            else full="writes even to a full disk"
            fi
            # every folder it needs: its kernel's floppy, and its drivers'
            needs=
            [ -z "$folder" ] || needs="; needs $folder, the folder with $floppy"
            [ -z "$driver_folder" ] || needs="${needs:-; needs }${needs:+, and }$driver_folder, the folder with $drivers"
            printf "    %-${h_width}s %s (%s): %s; %s; clock without a date: %s%s\\n" "$e" "$name" "$version" \
                "$(echo "$cpus" | sed 's/ *auto//')" "$full" "$clock" "$needs"
        )
    done
}

session_help() {
    [ -z "${session_help_intro:-}" ] || printf '%s\n\n' "$session_help_intro"
    cat <<END
usage: ${session_usage:-scripts/session/dos-session.sh EMULATOR BUILD_DIR DIR} [DATE [TIME]] [OPTIONS] [-- ARGUMENTS]

  DATE, TIME       the emulated real-time clock at the start: YYYY-MM-DD from
                   1900-01-01 to 2099-12-31, the years a PC clock holds, and
                   HH:MM:SS ($default_time when only a date is given). Without a
                   date, each emulator's clock is as it says below.
  --cpu TYPE       the emulated processor: $(all_cpus | sed 's/ auto$//; s/ /, /g'),
                   as an emulator below has it (80186 as 186, 286 as 80286, and
                   so on), or auto, the emulator's own choice (the default). An
                   emulator that lacks the type is not run.
  --fakertc R [N]  FAKERTC.COM stands in for the BIOS clock service and gives
                   the reading R: eight hex digits, the century, year, month
                   and day bytes (19000315 is 15 March 1900; bytes that are not
                   BCD, such as 1900FFFF, are given as they are). With N (one
                   digit) the service first fails for N timer ticks, as a clock
                   that is updating. R may also be FAIL: it always fails; or
                   STOP: it always fails, and the timer's interrupt is masked,
                   as on a machine whose timer does not tick; or HOLD: as STOP,
                   and the timer chip's channel 0 stands still too, where the
                   emulator's chip holds its count (timer_holds).
  --again          DATEWARD.COM runs a second time in the same session.
  --midnight       before the run, MIDNIGHT.COM waits until the real-time
                   clock has passed midnight: with 1999-12-31 23:59:57, the
                   run comes after the clock's own turn into 2000.
  --turn           TURN.COM makes DOS's clock pass midnight during the run,
                   between the program's reading of the DOS date and its
                   reading of the time (on a DOS that takes the time).
  --probe WHAT     PROBE.COM WHAT runs before the run, and PROBE.COM after it:
                   TIMER (whether IRQ0 is masked and the timer chip's channel
                   0 counts), CLOCK (that, and the clock service's calls a
                   tick apart until one answers) or HIGH (that, and the high
                   halves of the registers after int 21h and 1Ah; an 80386).
  --room BYTES     the program runs in a block of memory of BYTES bytes (a
                   multiple of 16, its PSP included; ROOM.COM takes the rest),
                   as on a PC whose memory is nearly all taken, or LEAST: the
                   least block that DOS loads it in. ROOM.COM's report says
                   where it ran and how much stack it took.
  --entry STATE    with --room: ROOM.COM starts the program itself, in the
                   state that a parent or a DOS may leave: STATE is one or
                   more of sp (SP at FFFEh whatever the block, as DOSBox
                   starts a .COM), df (the direction flag set), cli
                   (interrupts off), nt (NT and IOPL 3 set, as MS-DOS 4.00
                   leaves the flags), high (the high halves of the 32-bit
                   registers set: an 80386 or later) and closed (standard
                   output closed), with commas between them.
  --full-disk      its standard output goes to a floppy disk that is full, on
                   the emulators below that cut such a write short.
  --program NAME   NAME.COM of the build folder runs in place of DATEWARD.COM
                   (in a row of --rows: in that row alone).
  -h, --help       this text.
  ARGUMENTS        go to the program.

  The emulators, from their records in scripts/records/ (name, version,
  processors, clock):
$(emulators_help)
END
}
