#!/bin/sh
# The DOS link refuses what the image could not do: code that needs a
# constructor, an image past its budget, a BSS that leaves no room for the
# stack, a least block that the start-up cannot say in four digits; and
# links a small image that does none of these. Each case is a
# few lines of C++ compiled and linked as add_com (platform/dos/CMakeLists.txt)
# does it, with the flags it is given, which the build hands over, com.ld,
# the build's stack room and a budget of 2048 bytes.
# usage: tests/dos/link-refuses.sh CXX COM_LD STACK_ROOM COMPILE_FLAGS... --link LINK_FLAGS...
set -eu
cxx=$1 script=$2 stack_room=$3 compile= link=
shift 3
for flag in "$@"; do # no flag has a blank in it
    if [ "$flag" = --link ]; then link=" "
    elif [ -n "$link" ]; then link="$link $flag"
    else compile="$compile $flag"
    fi
done
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
failed=0

# case NAME EXPECTED SOURCE [STACK_ROOM]: EXPECTED is "links", or the words
# the link must fail with; the stack room is the build's unless given
case_() {
    printf '%s\n' "$3" > "$dir/$1.cpp"
    # shellcheck disable=SC2086
    "$cxx" $compile -c "$dir/$1.cpp" -o "$dir/$1.o"
    status=0
    # shellcheck disable=SC2086
    "$cxx" $compile $link -Wl,-T,"$script",--defsym=__budget=2048,--defsym=__stack_room="${4:-$stack_room}" \
        -o "$dir/$1.elf" "$dir/$1.o" > "$dir/$1.log" 2>&1 || status=$?
    if [ "$2" = links ]; then
        if [ "$status" -eq 0 ]; then echo "$1: links"; else echo "$1: did not link:"; cat "$dir/$1.log"; failed=1; fi
    elif [ "$status" -eq 0 ]; then
        echo "$1: linked, but must fail with: $2"; failed=1
    elif ! grep -q "$2" "$dir/$1.log"; then
        echo "$1: failed, but not with \"$2\":"; cat "$dir/$1.log"; failed=1
    else
        echo "$1: refused: $(grep -o "$2.*" "$dir/$1.log" | head -n 1)"
    fi
}

start='extern "C" __attribute__((section(".start"))) void _start()'
small="volatile char c; $start { c = 1; }"
case_ small links "$small"
case_ constructor "needs constructors" "struct s { s(); }; s one; $start {}"
case_ budget "larger than its budget" \
    "extern const char pad[3000] = {1}; volatile unsigned char c; $start { c = pad[c]; }"
case_ stack "no room for the stack" "volatile char big[64000]; $start { big[0] = 1; }"
# The least block, __room, as the start-up says it: in four digits. The
# small image with the stack room that puts __room (a multiple of 16) on
# each side of 1000 and of 9999, from where its BSS ends.
room_is() { # NAME BYTES: the case's __room is BYTES, as it was meant
    room=$(($(nm "$dir/$1.elf" | sed -n 's/^\([0-9a-f]*\) . __room$/0x\1/p')))
    [ "$room" -eq "$2" ] || { echo "$1: __room is $room, not $2"; failed=1; }
}
bss_end=$(($(nm "$dir/small.elf" | sed -n 's/^\([0-9a-f]*\) . __bss_end$/0x\1/p')))
case_ room_992 "in four digits" "$small" $((992 - bss_end))
case_ room_1008 links "$small" $((1008 - bss_end))
room_is room_1008 1008
case_ room_9984 links "$small" $((9984 - bss_end))
room_is room_9984 9984
case_ room_10000 "in four digits" "$small" $((10000 - bss_end))
case_ room_bss "in four digits" "volatile char big[12000]; $start { big[0] = 1; }" # a BSS past it
exit $failed
