# The time limits of the DOS sessions, set here alone: how long one try of
# a session may take, in seconds, and how many tries a session gets when
# its emulator fails. Sourced by dos-session.sh and kernel-boot.sh; CMake
# reads both numbers to set ctest's time limit above what a test's
# sessions can take, and DOSBox-X's session script tells a hang from a
# crash at two thirds of the limit. The longest sessions (a day walk on
# FreeDOS) take about 20 s on a core of their own.
session_limit=90
session_tries=5
