#!/bin/sh
# What the test suite lets pass: one-line faults made by rule in the files
# given (bench/mutate.awk says the rules of each language), each built and
# tried in a copy of the checkout: first against a fast part of the suite,
# then, where that passes, against the whole suite. It prints every fault
# that survived (the whole suite passed with it), and for each folder how
# many faults it made and tried, how many the build (a fault that does not
# build is caught, but costs a run), the fast part and the whole suite
# caught, how many hung (a build or a run past --limit, caught too), and
# the share caught. Where there are more faults than --sample, it tries a
# sample, picked by a seed that it prints: --seed repeats the sample.
#
# The copy is the checkout as it stands, uncommitted edits and files git
# does not track but ignores none; a checkout of its own (its commit is the
# tree) where the tree is a git checkout. Each of -j workers has a copy and
# a build folder of its own, configured as CI does (-DDATEWARD_WERROR=ON),
# and makes one fault at a time, builds, runs, and puts the file back, so
# that a fault costs an incremental build; a fault in a CMake file is
# built in an empty build folder, so that no file of an earlier build
# stands in for one it no longer makes, and so is the one after it. Each
# worker runs its tests with a TMPDIR of its own, and run as root, as
# nobody (setpriv): a fault may write or remove anywhere its user may. The DOS kernels' folders
# (DATEWARD_FREEDOS and the rest) reach the suite from the environment.
# Everything is made in one folder, build/mutate.XXXXXX of the checkout,
# and removed when it ends, also when interrupted.
# Exits 0 whatever survives; 2 for a wrong use, 1 where it could not run
# (the suite failed without a fault, say).
#
# usage: bench/mutate.sh [OPTIONS] FILE|FOLDER...
#   --list        print the faults it would make, one a line (file, line,
#                 rule, the line before and after, tab-separated), and stop
#   --sample N    try N faults at the most, picked by the seed (all: every
#                 one; default 50, with --list every one)
#   --seed S      the seed of the sample, 1 to 2147483646 (where none is
#                 given, one at random: it is printed)
#   --fast ARGS   ctest's arguments for the fast part, split at blanks;
#                 given again, a part more, run after the first. Default:
#                 -L 'host|package', then -R '/DOSBox(_|$)' (DOSBox 0.74)
#   -j N          workers side by side (default: a quarter of the processors)
#   --limit S     seconds that a fault's build or run may take (default: five
#                 times the whole suite's time without a fault, 120 at least)
#   --tree DIR    the checkout (default: the one this script is in)
# A FOLDER stands for its files (those git tracks, and new ones it does not
# ignore) in the languages known:
# C++ (.cpp, .h, include/), assembly (.S, .inc), shell (.sh, or a #!/bin/sh
# line), CMake, JavaScript, the linker script (.ld) and templates (.in).
# For example, 40 faults of the program, tried first on the host tests and
# DOSBox 0.74:
#   bench/mutate.sh --sample 40 --fast '-L host' --fast '-R /DOSBox(_|$)' src platform
set -eu
here=$(cd "$(dirname "$0")" && pwd)
# The kernels' folders may be given relative to where this is started.
. "$here/../scripts/absolute-folders.sh"
me=bench/mutate.sh

usage() {
    echo "$me: $1" >&2
    echo "$me --help tells more." >&2
    exit 2
}

list= sample= seed= fast= workers= limit= tree=$here/..
while [ $# -gt 0 ]; do
    case $1 in
        -h|--help) sed -n '2,/^set -eu$/{/^set -eu$/d;s/^# \{0,1\}//;p;}' "$0"; exit 0 ;;
        --list) list=1 ;;
        --sample|--seed|--fast|-j|--limit|--tree)
            [ $# -ge 2 ] || usage "$1 needs a value"
            case $1 in
                --sample) sample=$2 ;;
                --seed) seed=$2 ;;
                --fast) fast="$fast$2
" ;;
                -j) workers=$2 ;;
                --limit) limit=$2 ;;
                --tree) tree=$2 ;;
            esac
            shift ;;
        --) shift; break ;;
        -*) usage "Not an option: $1" ;;
        *) break ;;
    esac
    shift
done
[ $# -gt 0 ] || usage "usage: $me [OPTIONS] FILE|FOLDER..."
case $sample in
    ''|all) ;;
    *[!0-9]*|0*) usage "Not a number of faults: $sample (give 1 or more, or all)" ;;
esac
case $seed in
    '') ;;
    *[!0-9]*|0*) usage "Not a seed: $seed (give 1 to 2147483646)" ;;
    *) [ "${#seed}" -le 10 ] && [ "$seed" -le 2147483646 ] || usage "Not a seed: $seed (give 1 to 2147483646)" ;;
esac
case ${workers:-1} in *[!0-9]*|0*) usage "Not a number of workers: $workers" ;; esac
case $limit in '') ;; *[!0-9]*|0*) usage "Not a number of seconds: $limit" ;; esac
[ -d "$tree" ] || usage "No such folder: $tree"
tree=$(cd "$tree" && pwd)
[ -n "$fast" ] || fast="-L host|package
-R /DOSBox(_|$)
"
[ -n "$workers" ] || workers=$((($(nproc) + 3) / 4))

# Whether the tree is a git checkout of its own.
checkout() {
    [ "$(git -C "$tree" rev-parse --show-toplevel 2>/dev/null)" = "$(cd "$tree" && pwd -P)" ]
}

# lang_of FILE: the language of a file of the tree (empty: none known).
lang_of() {
    case $1 in
        *.cpp|*.cc|*.h) echo cpp ;;
        *.S|*.s|*.inc) echo asm ;;
        *.sh) echo sh ;;
        *.ld) echo ld ;;
        CMakeLists.txt|*/CMakeLists.txt|*.cmake) echo cmake ;;
        *.js) echo js ;;
        *.in) echo text ;;
        */include/*.*) ;;
        include/*|*/include/*) echo cpp ;;
        *) case $(head -n 1 "$tree/$1") in '#!/bin/sh'*|'#!/usr/bin/env sh'*) echo sh ;; esac ;;
    esac
}

# The files, relative to the tree, one a line: each FILE, and each file
# of each FOLDER in a language known.
files=$(
    for arg in "$@"; do
        case $arg in /*) path=$arg ;; *) path=$(pwd)/$arg ;; esac
        if [ -d "$path" ]; then
            path=$(cd "$path" && pwd)
        elif [ -f "$path" ]; then
            path=$(cd "$(dirname "$path")" && pwd)/$(basename "$path")
        else
            usage "No such file or folder: $arg"
        fi
        case $path in
            "$tree") rel=. ;;
            "$tree"/*) rel=${path#"$tree"/} ;;
            *) usage "Not in the checkout $tree: $arg" ;;
        esac
        if [ -f "$path" ]; then
            [ -n "$(lang_of "$rel")" ] || usage "Not in a language it knows: $arg"
            echo "$rel"
        elif checkout; then
            git -C "$tree" -c core.quotePath=false ls-files -c -o --exclude-standard -- "$rel" | LC_ALL=C sort -u |
                while IFS= read -r f; do
                    [ ! -f "$tree/$f" ] || [ -z "$(lang_of "$f")" ] || echo "$f"
                done
        else
            (cd "$tree" && find "$rel" \( -name 'build*' -o -name node_modules -o -name .git \) -prune -o -type f -print) |
                sed 's|^\./||' | LC_ALL=C sort | while IFS= read -r f; do
                    [ -z "$(lang_of "$f")" ] || echo "$f"
                done
        fi
    done
)
files=$(printf '%s\n' "$files" | awk '!seen[$0]++')
[ -n "$files" ] || usage "No file in a language it knows: $*"

# Every fault, in order, one a line: FILE LINE RULE BEFORE AFTER and its
# number in its file, tab-separated.
faults() {
    printf '%s\n' "$files" | while IFS= read -r f; do
        awk -v lang="$(lang_of "$f")" -v name="$f" -f "$here/mutate.awk" "$tree/$f" | awk '{ print $0 "\t" NR }'
    done
}

# The sample of the faults on standard input: N of them (all where there
# are no more), in their order, picked by a partial Fisher-Yates shuffle
# whose numbers come from the seed (Park and Miller's generator, exact in
# any awk).
pick() {
    awk -v n="$1" -v seed="$2" '
        { fault[NR] = $0 }
        END {
            if (n == "all" || n >= NR) {
                for (i = 1; i <= NR; i++)
                    print fault[i]
                exit
            }
            x = seed
            for (i = 1; i <= NR; i++)
                at[i] = i
            for (i = 1; i <= n; i++) {
                x = (x * 16807) % 2147483647
                j = i + int(x / 2147483647 * (NR - i + 1))
                t = at[i]; at[i] = at[j]; at[j] = t
                picked[at[i]] = 1
            }
            for (i = 1; i <= NR; i++)
                if (i in picked)
                    print fault[i]
        }'
}

[ -n "$seed" ] || seed=$(($(od -An -N4 -tu4 /dev/urandom) % 2147483646 + 1))
if [ -n "$list" ]; then
    [ -n "$sample" ] || sample=all
    [ "$sample" = all ] || echo "seed $seed (--sample $sample --seed $seed picks the same)" >&2
    faults | pick "$sample" "$seed" | cut -f 1-5
    exit 0
fi
[ -n "$sample" ] || sample=50

# ---- the runs

# The suite runs this bench's own tests, which run it on a small project:
# a run inside a run is theirs, a run inside that a fault of this script
# that would run it for ever deeper.
depth=${DATEWARD_MUTATE_DEPTH:-0}
if [ "$depth" -ge 2 ]; then
    echo "$me: refused: it runs inside two runs of its own (DATEWARD_MUTATE_DEPTH=$depth)" >&2
    exit 1
fi
DATEWARD_MUTATE_DEPTH=$((depth + 1))
export DATEWARD_MUTATE_DEPTH

mkdir -p "$tree/build"
work=$(mktemp -d "$tree/build/mutate.XXXXXX")
pids=


# end_tree PID: PID and every process under it ended: TERM, and KILL for
# those still there 5 s later (Bochs goes on after TERM).
end_tree() {
    t_pids=$(ps -e -o pid= -o ppid= | awk -v root="$1" '
        { parent[$1] = $2 }
        END {
            found[root] = 1
            do {
                more = 0
                for (p in parent)
                    if (!(p in found) && (parent[p] in found)) {
                        found[p] = 1
                        more = 1
                    }
            } while (more)
            for (p in found)
                printf "%s ", p
        }')
    # shellcheck disable=SC2086
    kill $t_pids 2>/dev/null || true
    t_try=0
    while [ "$t_try" -lt 50 ]; do
        # those still running: a zombie has ended
        t_left=$(ps -e -o pid= -o stat= | awk -v pids=" $t_pids" '$2 !~ /^Z/ && index(pids, " " $1 " ") { printf "%s ", $1 }')
        [ -n "$t_left" ] || return 0
        t_try=$((t_try + 1))
        sleep 0.1
    done
    # shellcheck disable=SC2086
    kill -9 $t_left 2>/dev/null || true
}

cleanup() {
    trap - EXIT INT TERM HUP
    for pid in $pids; do
        end_tree "$pid"
    done
    wait 2>/dev/null
    rm -rf "$work"
    rmdir "$tree/build" 2>/dev/null || true
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
trap 'exit 129' HUP

# A fault may write or remove anywhere its user may (a path it empties, a
# folder it no longer names). Run as root, each fault's builds and runs
# are nobody's (setpriv), who may write in the work folder and where every
# user may, and nowhere else.
as_user=
if [ "$(id -u)" = 0 ]; then
    command -v setpriv > /dev/null ||
        { echo "$me: run as root, it runs each fault as nobody, with setpriv, which is not installed" >&2; exit 1; }
    as_user="setpriv --reuid=65534 --regid=65534 --clear-groups --"
    chmod 755 "$work"
    # shellcheck disable=SC2086
    $as_user test -x "$work" ||
        { echo "$me: run as root, it runs each fault as nobody, who cannot reach $work: give a tree in a folder that every user may enter" >&2; exit 1; }
fi
# own PATH...: PATH handed over to the user the faults run as.
own() {
    [ -z "$as_user" ] || chown -R 65534:65534 "$@"
}

# limited LOG COMMAND...: COMMAND, its output in LOG, ended with everything
# under it once it has run --limit seconds: status 124 then.
limited() {
    l_log=$1
    shift
    "$@" > "$l_log" 2>&1 < /dev/null &
    l_pid=$!
    # the watch, which ends the command where it runs past the limit; it
    # sleeps a second at a time, so that ended once the command has ended,
    # it leaves at most a second's sleep behind, and costs no look at every
    # process (end_tree's) for each command
    (l_n=0
     while [ "$l_n" -lt "$limit" ]; do sleep 1; l_n=$((l_n + 1)); done
     : > "$l_log.hung" && end_tree "$l_pid") > /dev/null 2>&1 &
    l_dog=$!
    l_status=0
    wait "$l_pid" 2>/dev/null || l_status=$?
    if [ -f "$l_log.hung" ]; then
        wait "$l_dog" 2>/dev/null || true
        rm -f "$l_log.hung"
        return 124
    fi
    kill "$l_dog" 2>/dev/null || true
    wait "$l_dog" 2>/dev/null || true
    rm -f "$l_log.hung" # where the watch's limit came as the command ended
    return "$l_status"
}


# build K: the build of worker K's copy; where fresh is set, from an empty
# build folder, so that no file that an earlier build made stands in for
# one that the fault no longer makes.
build() {
    if [ -n "$fresh" ] || [ ! -f "$work/$1/build/CMakeCache.txt" ]; then
        fresh=
        rm -rf "$work/$1/build"
        # shellcheck disable=SC2086
        limited "$work/log$1" $as_user cmake -S "$work/$1" -B "$work/$1/build" -DDATEWARD_WERROR=ON || return
    fi
    # shellcheck disable=SC2086
    limited "$work/log$1" $as_user cmake --build "$work/$1/build" -j "$jobs"
}

# suite K [ARGS...]: ctest in worker K's build, with ARGS (none: the whole suite).
suite() {
    s_k=$1
    shift
    # shellcheck disable=SC2086
    limited "$work/log$s_k" $as_user ctest --test-dir "$work/$s_k/build" --output-on-failure --no-tests=error \
        --stop-on-failure -j "$jobs" "$@"
}

# fast K: the fast part, each of its parts in turn: its number in
# fast_part where one fails.
fast() {
    fast_part=0
    set -f
    while IFS= read -r args; do
        [ -n "$args" ] || continue
        fast_part=$((fast_part + 1))
        # shellcheck disable=SC2086
        suite "$1" $args || { f_status=$?; set +f; return "$f_status"; }
    done <<END
$fast
END
    set +f
}

# prepare K: worker K's copy, built, and the fast part passing in it
# (worker 1: the whole suite too), each part's time in K.times; or the
# reason it failed in failed.K.
prepare() {
    cp -a "$work/tree" "$work/$1"
    [ ! -d "$tree/node_modules" ] || ln -s "$tree/node_modules" "$work/$1/node_modules"
    mkdir "$work/tmp$1"
    own "$work/$1" "$work/tmp$1"
    TMPDIR=$work/tmp$1
    export TMPDIR
    fresh=1
    started=$(date +%s)
    if ! build "$1"; then
        { echo "the copy does not build:"; tail -n 20 "$work/log$1"; } > "$work/failed.$1"
        return
    fi
    echo "build $(($(date +%s) - started))" > "$work/$1.times"
    started=$(date +%s)
    if ! fast "$1"; then
        { echo "the fast part ($(echo "$fast" | sed -n "${fast_part}p")) fails without a fault:"
          tail -n 20 "$work/log$1"; } > "$work/failed.$1"
        return
    fi
    echo "fast $(($(date +%s) - started))" >> "$work/$1.times"
    if [ "$1" -eq 1 ]; then
        started=$(date +%s)
        if ! suite 1; then
            { echo "the whole suite fails without a fault:"; tail -n 20 "$work/log1"; } > "$work/failed.1"
            return
        fi
        echo "whole $(($(date +%s) - started))" >> "$work/1.times"
    fi
    rm -rf "$TMPDIR"
    mkdir "$TMPDIR"
    own "$TMPDIR"
}

# worker K: takes the next fault of the sample until none is left, and
# writes what became of each to results.K: its number, how it ended, its
# seconds.
worker() {
    TMPDIR=$work/tmp$1
    export TMPDIR
    copy=$work/$1
    fresh=
    while :; do
        until mkdir "$work/lock" 2>/dev/null; do sleep 0.1; done
        read -r taken < "$work/next"
        echo $((taken + 1)) > "$work/next"
        rmdir "$work/lock"
        [ "$taken" -le "$count" ] || break
        { read -r number; read -r at; read -r rule; IFS= read -r file; } <<END
$(sed -n "${taken}p" "$work/tried" | awk -F '\t' '{ print $6; print $2; print $3; print $1 }')
END
        started=$(date +%s)
        if ! awk -v lang="$(lang_of "$file")" -v name="$file" -v pick="$number" -f "$here/mutate.awk" \
            "$work/tree/$file" > "$copy/$file"; then
            echo "could not make fault $number of $file" > "$work/failed.$1"
            return
        fi
        case $file in CMakeLists.txt|*/CMakeLists.txt|*.cmake) fresh=1 ;; esac
        status=0
        ended=survived
        build "$1" || { status=$?; ended=build; }
        [ "$ended" != survived ] || fast "$1" || { status=$?; ended=fast; }
        [ "$ended" != survived ] || suite "$1" || { status=$?; ended=whole; }
        [ "$status" -ne 124 ] || ended=hang
        cat "$work/tree/$file" > "$copy/$file"
        case $file in CMakeLists.txt|*/CMakeLists.txt|*.cmake) fresh=1 ;; esac
        rm -rf "$TMPDIR"
        mkdir "$TMPDIR"
        own "$TMPDIR"
        seconds=$(($(date +%s) - started))
        printf '%s\t%s\t%s\n' "$taken" "$ended" "$seconds" >> "$work/results.$1"
        case $ended in
            build) said="the build failed" ;;
            fast) said="caught by the fast part" ;;
            whole) said="caught by the whole suite" ;;
            hang) said="ran past $limit s (a hang)" ;;
            survived) said="SURVIVED" ;;
        esac
        printf '%5s/%s %s:%s %s: %s, %s s\n' "$taken" "$count" "$file" "$at" "$rule" "$said" "$seconds"
    done
}

# The tree as it stands, copied: a checkout of its own, where it is one.
mkdir "$work/tree"
if checkout; then
    git -C "$tree" -c core.quotePath=false ls-files -c -o --exclude-standard
else
    (cd "$tree" && find . \( -name 'build*' -o -name node_modules -o -name .git \) -prune -o \( -type f -o -type l \) -print) |
        sed 's|^\./||'
fi | while IFS= read -r f; do
    [ ! -e "$tree/$f" ] || [ -d "$tree/$f" ] || printf '%s\n' "$f"
done | tar -c -f - -C "$tree" --verbatim-files-from -T - | tar -x -f - -C "$work/tree"
if checkout; then
    (cd "$work/tree" && git -c init.defaultBranch=main init -q && git add -f -A &&
        git -c user.name=mutate -c user.email=mutate@localhost -c commit.gpgsign=false commit -q -m "the tree as it stands")
fi
while IFS= read -r f; do
    [ -f "$work/tree/$f" ] || { echo "$me: not among the checkout's files (ignored by git?): $f" >&2; exit 1; }
done <<END
$files
END

# counted N WORD: N and WORD, with an s for any number but 1
counted() { if [ "$1" -eq 1 ]; then echo "$1 $2"; else echo "$1 ${2}s"; fi; }

faults > "$work/all"
pick "$sample" "$seed" < "$work/all" > "$work/tried"
count=$(($(wc -l < "$work/tried")))
made=$(($(wc -l < "$work/all")))
in_files="in $(counted "$(($(printf '%s\n' "$files" | wc -l)))" file)"
if [ "$made" -eq 0 ]; then
    echo "no faults $in_files"
    exit 0
elif [ "$count" -lt "$made" ]; then
    echo "$(counted "$made" fault) $in_files; a sample of $count, seed $seed (--seed $seed picks the same)"
else
    echo "$(counted "$made" fault) $in_files; trying every one"
fi
[ "$workers" -le "$count" ] || workers=$count
jobs=$(($(nproc) * 3 / 2 / workers))
[ "$jobs" -ge 2 ] || jobs=2
echo "the fast part: $(printf '%s' "$fast" | sed 's/^/ctest /' | tr '\n' ';' | sed 's/;$//; s/;/; then /g'); then the whole suite"
echo "$(counted "$workers" worker), ctest -j $jobs each"

# each_worker FUNCTION: FUNCTION K for each worker K at once, and once all
# have ended, a stop where one of them failed (its failed.K says why).
each_worker() {
    k=0
    while [ "$k" -lt "$workers" ]; do
        k=$((k + 1))
        "$1" "$k" &
        pids="$pids $!"
    done
    wait
    pids=
    for failed in "$work"/failed.*; do
        [ ! -f "$failed" ] || { echo "$me: $(cat "$failed")" >&2; exit 1; }
    done
}

begun=$(date +%s)
# the set-up's runs may take half an hour; then, unless --limit says, a
# fault's build or run five times the whole suite's time, 120 s at least
given_limit=$limit
limit=${limit:-1800}
each_worker prepare
awk '{ s[$1] += $2; n[$1]++ } END { printf "without a fault: the build took %d s, the fast part %d s, the whole suite %d s\n",
                                    s["build"] / n["build"], s["fast"] / n["fast"], s["whole"] }' "$work"/*.times
if [ -z "$given_limit" ]; then
    limit=$((5 * $(awk '$1 == "whole" { print $2 }' "$work/1.times")))
    [ "$limit" -ge 120 ] || limit=120
fi
echo "a fault's build or run past $limit s is a hang"

echo 1 > "$work/next"
each_worker worker
took=$(($(date +%s) - begun))

# ---- the figures

cat "$work"/results.* | sort -n > "$work/results"
awk -F '\t' -v took="$took" -v workers="$workers" '
    function folder(f) { return f ~ /\// ? substr(f, 1, match(f, /\/[^\/]*$/) - 1) : "." }
    function row(name, made, n, build, fast, whole, hang, survived) {
        printf "%-24s %6d %6d %6d %6d %6d %6d %9d %6.0f %%\n", name, made, n, build, fast, whole, hang, survived,
               n ? 100 * (n - survived) / n : 0
    }
    FILENAME == ARGV[1] {
        d = folder($1)
        if (!(d in made))
            order[++folders] = d
        made[d]++
        all++
        next
    }
    FILENAME == ARGV[2] {
        tried[FNR] = $0
        next
    }
    {
        split(tried[$1], f, "\t")
        d = folder(f[1])
        n[d]++
        ended[d, $2]++
        total[$2]++
        count++
        seconds += $3
        if ($2 == "survived")
            survivors = survivors sprintf("  %s:%s %s\n    before: %s\n    after:  %s\n", f[1], f[2], f[3], f[4], f[5])
    }
    END {
        printf "\nsurvivors: %d (the whole suite passed with each)\n%s", total["survived"], survivors
        printf "\n%-24s %6s %6s %6s %6s %6s %6s %9s %8s\n", "folder", "made", "tried", "build", "fast", "whole", "hang",
               "survived", "caught"
        for (k = 1; k <= folders; k++) {
            d = order[k]
            row(d, made[d], n[d], ended[d, "build"], ended[d, "fast"], ended[d, "whole"], ended[d, "hang"], ended[d, "survived"])
        }
        row("all", all, count, total["build"], total["fast"], total["whole"], total["hang"], total["survived"])
        printf "\n%d fault%s in %d s on the clock, %d at once: %.0f s a fault on average (its build and runs)\n",
               count, count == 1 ? "" : "s", took, workers, count ? seconds / count : 0
        printf "the build failed for %d of them: caught, but each cost a build\n", total["build"]
    }' "$work/all" "$work/tried" "$work/results"
