// Child processes for the black-box tests.

#include "run.h"

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

// Runs a program to its end and returns its exit status and output. The argument and environment
// lists are built before the fork; the child only opens its streams and calls exec. Output goes to
// files in a new temporary folder, not through pipes, so the parent can wait first and read
// afterwards however much was written.
extern char **environ;

static std::vector<std::string> merged_env(const std::vector<std::string> &changes)
{
    std::vector<std::string> env;
    for (char **e = environ; *e; ++e)
        env.emplace_back(*e);
    for (const std::string &c : changes) {
        std::string name = c.substr(0, c.find('='));
        // The comparison takes in the equals sign: for CC it tests three characters against "CC=",
        // so CC=gcc goes and CCACHE=1 stays.
        for (auto it = env.begin(); it != env.end();)
            it = it->compare(0, name.size() + 1, name + "=") == 0 ? env.erase(it) : it + 1;
        if (c.find('=') != std::string::npos)
            env.push_back(c);
    }
    return env;
}

// The pointers lead into the strings given, which must outlive them unchanged; exec finds the end
// of the list by the null.
static std::vector<char *> pointers(std::vector<std::string> &strings)
{
    std::vector<char *> p;
    for (std::string &s : strings)
        p.push_back(s.data());
    p.push_back(nullptr);
    return p;
}

run_result run(const std::vector<std::string> &argv, const std::vector<std::string> &env,
               const output &to)
{
    std::string dir = make_temp_dir();
    std::string out = dir + "/out", err = dir + "/err";
    std::vector<std::string> args = argv, vars = merged_env(env);
    std::vector<char *> argp = pointers(args), envp = pointers(vars);

    int unread[2] = {-1, -1};
    if (to.kind == output::broken_pipe) {
        // The read end is closed before the child exists, so that no
        // process ever holds it and every write fails at once.
        if (pipe(unread) != 0)
            return {};
        close(unread[0]);
    }
    run_result r;
    pid_t pid = fork();
    if (pid == 0) {
        int o = to.kind == output::broken_pipe ? unread[1]
                : to.kind == output::device    ? open(to.path.c_str(), O_WRONLY)
                                               : open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int i = open("/dev/null", O_RDONLY);
        if (o < 0 || e < 0 || i < 0 || dup2(i, 0) < 0 || dup2(o, 1) < 0 || dup2(e, 2) < 0)
            _exit(127);
        signal(SIGPIPE, SIG_DFL); // as a shell starts a program
        // The program is looked up on this process's own PATH, not on the one in envp, which only
        // the started program sees.
        execvpe(argp[0], argp.data(), envp.data());
        _exit(127);
    }
    if (to.kind == output::broken_pipe)
        close(unread[1]);
    int status;
    // A failed fork or a death by signal leaves the status at -1, while a failed exec shows as
    // 127.
    if (pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status))
        r.status = WEXITSTATUS(status);

    if (to.kind == output::collect)
        r.out = read_file(out);
    r.err = read_file(err);
    // rmdir removes only an empty folder, so both files go first.
    unlink(out.c_str());
    unlink(err.c_str());
    rmdir(dir.c_str());
    return r;
}

std::string read_file(const std::string &path)
{
    std::ifstream f(path, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

std::string make_temp_dir()
{
    const char *tmp = std::getenv("TMPDIR");
    std::string templ = std::string(tmp && *tmp ? tmp : "/tmp") + "/dateward-test-XXXXXX";
    // mkdtemp writes the final name over the X's, so it needs a writable, null-terminated copy.
    std::vector<char> buf(templ.begin(), templ.end());
    buf.push_back('\0');
    if (!mkdtemp(buf.data()))
        return "";
    return buf.data();
}
