# The constants of the DOS sessions, set here alone. Sourced by the
# scripts; CMake reads them for ctest's time limit and hands them to the
# emulator tests.
#
# How much processor time one try of a session may take, in seconds: a DOS
# that runs on past it hangs. Processor time, not the clock's, so that a
# session that a busy host runs slowly is not taken for a hang: it gets
# less of the processor too. A try that the host starves, or whose DOS
# waits without running, is ended at session_wall_limit seconds of the
# clock all the same. A session gets session_tries tries when its emulator
# fails; a test runs one session at a time, and ctest's limit is above
# what its sessions can take. DOSBox-X's session script tells a hang from
# a crash at two thirds of the limit, and the QEMU watcher waits as long
# for its socket and its picture.
session_limit=90
session_wall_limit=600
session_tries=5
# The clock that the sessions' rows and the kernels' boots start at, where
# a row does not need a date of its own: a time of day, and a boot date.
default_time=08:00:00
boot_date=2011-03-03
# The exit status of a script that lacks here what it needs (an emulator,
# a tool, a kernel's floppy or its installer), and says what: the tests
# skip on it alone. A wrong use exits 2, and is refused alike on every
# machine, before anything here is looked at.
lacking_status=77
