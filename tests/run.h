// Runs a program as a child process and collects what it wrote and how it
// ended, for the tests that treat the program as a black box.
#ifndef DATEWARD_TESTS_RUN_H
#define DATEWARD_TESTS_RUN_H

#include <string>
#include <vector>

struct run_result {
    int status = -1; // the exit status; -1 when the program did not exit
    std::string out;
    std::string err;
};

// Where the child's standard output goes: collected, into an existing
// file or device (not collected), or into a pipe whose reader has gone.
// The child starts with SIGPIPE at its default, as a shell starts it.
struct output {
    enum { collect, device, broken_pipe } kind = collect;
    std::string path;
};

// Runs argv with the environment given added to this process's own
// ("NAME=value"; "NAME" alone removes NAME). The status is -1 when the
// child did not exit but was killed, by SIGPIPE say.
run_result run(const std::vector<std::string> &argv, const std::vector<std::string> &env = {},
               const output &to = {});

// The whole contents of a file; empty when it cannot be read.
std::string read_file(const std::string &path);

// A new empty folder below the system's temporary folder.
std::string make_temp_dir();

#endif
