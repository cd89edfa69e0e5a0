# The constants of the DOS sessions, set here alone. Sourced by the
# scripts; CMake reads them for ctest's time limit and hands them to the
# emulator tests.
#
# How long one try of a session may take, in seconds, and how many tries a
# session gets when its emulator fails; a test runs one session at a time,
# and ctest's limit is above what its sessions can take. DOSBox-X's session
# script tells a hang from a crash at two thirds of the limit, and the
# QEMU watcher waits that long for its socket and its picture.
session_limit=90
session_tries=5
# The clock that the sessions' rows and the kernels' boots start at, where
# a row does not need a date of its own: a time of day, and a boot date.
default_time=08:00:00
boot_date=2011-03-03
