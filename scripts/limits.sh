# The time limits of the DOS sessions, set here alone: how long one try of
# a session may take, in seconds, and how many tries a session gets when
# its emulator fails. Sourced by dos-session.sh and kernel-boot.sh; CMake
# reads both numbers to set ctest's time limit above what a test's
# sessions can take.
session_limit=60
session_tries=5
