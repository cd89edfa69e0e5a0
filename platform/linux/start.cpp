// Before main: a reader that has gone away must not stop the check. With
// SIGPIPE ignored, a write to a closed pipe fails like a write to a full
// disk, the stream goes bad, and the program still reads the clock, makes
// any repair, and says that its output was lost.

#include <csignal>

[[gnu::constructor]] static void ignore_sigpipe()
{
    std::signal(SIGPIPE, SIG_IGN);
}
