# run.sh's check before it builds, once its arguments are read
# (session_args in scripts/session/args.sh): a session that no emulator here
# can run is refused. Sourced, with here set to the scripts folder.

. "$here/session/args.sh"

# Refuses, before anything is built, a session that no emulator here can
# run: none has the processor or a full disk (a wrong use, exit 2), or each
# that has them lacks what no set-up installs, a kernel's boot floppy
# (exit lacking_status).
session_runnable() {
    could= lacking=
    for e in $(emulator_list); do
        (
            emulator_record "$e"
            case " $cpus " in *" $cpu "*) ;; *) exit 1 ;; esac
            [ -z "$full_disk" ] || [ -n "$full_drive" ] || exit 1
        ) || continue
        could="$could, $e"
        why=$(emulator_record "$e"; emulator_missing | grep -v 'is not installed') || true
        [ -n "$why" ] || return 0
        # each folder that several of them need, said once
        while IFS= read -r line; do
            case "$lacking; " in *"; $line; "*) ;; *) lacking="$lacking; $line" ;; esac
        done <<END
$why
END
    done
    need="processor $cpu"
    [ -z "$full_disk" ] || need="$need and a full disk"
    if [ -z "$could" ]; then
        session_usage "No emulator has a $need"
    fi
    # what no emulator here has: the same use runs where a folder is given
    echo "No emulator here can run a session with a $need: ${could#, } could, but$(echo "$lacking" | sed 's/^;//')" >&2
    exit "$lacking_status"
}
