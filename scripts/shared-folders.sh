# CI's DOS kernels and drivers, from the folder of shared floppies beside its
# checkout: shared_folders SHARED sets, and exports, each record's folder
# variable that is not set yet (DATEWARD_FREEDOS and the rest) to the first
# folder of SHARED that holds the file the record names there (its floppy,
# or its driver's first file), and says each in a line, VARIABLE=FOLDER. Where a
# record's folder is still not given after that, or names a folder without
# its file, it says so on standard error and returns 1: CI runs every
# record, and such a record's tests would be skipped. Sourced, with here set
# to the scripts folder.

. "$here/session/records.sh"

shared_folders() {
    s_shared=$1 s_lacking=
    # shellcheck disable=SC2046
    set -- $(record_folders)
    while [ $# -gt 0 ]; do
        s_variable=$1 s_file=$2
        shift 2
        if [ -z "$(value_of "$s_variable")" ]; then
            for s_found in "$s_shared"/*/"$s_file"; do
                [ -f "$s_found" ] || continue
                s_folder=$(cd "$(dirname "$s_found")" && pwd)
                eval "$s_variable=\$s_folder"
                export "$s_variable"
                echo "$s_variable=$s_folder"
                break
            done
        fi
        s_given=$(value_of "$s_variable")
        if [ -z "$s_given" ]; then
            echo "$s_variable is not set, and no folder of $s_shared holds $s_file" >&2
            s_lacking=1
        elif [ ! -f "$s_given/$s_file" ]; then
            echo "$s_variable names a folder without $s_file: $s_given" >&2
            s_lacking=1
        fi
    done
    if [ -n "$s_lacking" ]; then
        echo "CI runs every record: give each folder, or lay its files in a folder of $s_shared" >&2
        return 1
    fi
}
