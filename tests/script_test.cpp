// run.sh as a user meets it before anything is built: its help, and a wrong
// use refused with exit status 2 and a message that names what is wrong. The
// checks are run on their own, through the functions run.sh calls
// (scripts/session/args.sh, scripts/run-checks.sh); run.sh itself runs only
// with stand-ins for the set-up's and the build's tools first on its PATH, so
// that a check that stopped working cannot reach apt-get or a build. Then the
// scripts that the emulator tests run, as a wrong use and a machine that
// lacks a record's floppy meet them, and the session driver on a record of a
// known behaviour, with no emulator.

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "run.h"

static const std::string run_sh = SOURCE_DIR "/run.sh";

// The checks alone, as run.sh makes them.
static run_result check(const std::vector<std::string> &args, const std::vector<std::string> &env = {})
{
    std::vector<std::string> argv = {"sh", "-c",
                                     "cd \"$0\" && here=$(pwd)/scripts && . scripts/session/args.sh && "
                                     ". scripts/run-checks.sh && session_usage=./run.sh && session_args \"$@\" && "
                                     "session_runnable",
                                     SOURCE_DIR};
    argv.insert(argv.end(), args.begin(), args.end());
    return run(argv, env);
}

// word as a regular expression that matches it alone.
static std::string escaped(const std::string &word)
{
    std::string out;
    for (char c : word) {
        if (std::string(".^$|()[]{}*+?\\").find(c) != std::string::npos)
            out += '\\';
        out += c;
    }
    return out;
}

// A folder of stand-ins for what the set-up and the build run: each says
// that it was reached, in REACHED, and fails.
class RunScript : public ::testing::Test {
protected:
    std::string bin = make_temp_dir(), reached = bin + "/REACHED";

    void SetUp() override
    {
        for (const char *tool : {"apt-get", "sudo", "dpkg-query", "npm", "cmake", "ctest", "make"}) {
            std::string path = bin + "/" + tool;
            std::ofstream(path) << "#!/bin/sh\necho " << tool << " >> '" << reached << "'\nexit 97\n";
            std::filesystem::permissions(path, std::filesystem::perms::owner_all);
        }
    }
    void TearDown() override { std::filesystem::remove_all(bin); }

    run_result run_script(const std::vector<std::string> &args, const std::vector<std::string> &env = {})
    {
        std::vector<std::string> argv = {run_sh}, vars = {"PATH=" + bin + ":" + std::getenv("PATH")};
        argv.insert(argv.end(), args.begin(), args.end());
        vars.insert(vars.end(), env.begin(), env.end());
        return run(argv, vars);
    }
};

TEST_F(RunScript, HelpExplainsEveryOption)
{
    run_result r = run_script({"--help"});
    EXPECT_EQ(r.status, 0);
    // each a word of its own: 286 is not found inside 80286; each reading of
    // --fakertc with a colon, as the help explains it
    for (const char *word : {"--cpu", "8086", "80186", "286", "386", "486", "pentium", "auto", "--fakertc",
                             "FAIL:", "STOP:", "HOLD:", "eight hex digits", "--again", "--midnight", "--turn", "--room",
                             "LEAST", "--entry", "sp", "df", "cli", "nt", "high", "closed", "--probe", "TIMER", "CLOCK",
                             "HIGH", "--full-disk",
                             "--program", "-h, --help", "1900-01-01 to 2099-12-31", "dosbox-x", "freedos", "msdos4",
                             "edrdos", "DATEWARD_MSDOS", "scripts/setup.sh", "DATEWARD_NO_SETUP=1"})
        EXPECT_TRUE(std::regex_search(r.out, std::regex("(^|[\\s(,])" + escaped(word) + "($|[\\s),.:;])")))
            << "the help lacks " << word;
    EXPECT_EQ(run_script({"-h"}).out, r.out);
    EXPECT_EQ(read_file(reached), "") << "the help reached the set-up or the build";
}

// Every record's fields by name, as dos-session.sh --records describes them.
static std::map<std::string, std::map<std::string, std::string>> described_records()
{
    std::map<std::string, std::map<std::string, std::string>> records;
    std::istringstream described(run({SOURCE_DIR "/scripts/session/dos-session.sh", "--records"}).out);
    std::string key;
    for (std::string line; std::getline(described, line);) {
        size_t eq = line.find('=');
        if (line.rfind("record=", 0) == 0)
            key = line.substr(eq + 1);
        else if (eq != std::string::npos)
            records[key][line.substr(0, eq)] = line.substr(eq + 1);
    }
    return records;
}

// The help's lines of the emulators, one a record, from the records as
// dos-session.sh describes them: its name in a column as wide as the longest
// name, and the rest of every line from the same column on; and at the end
// of the line, every folder it needs, each with the file it looks for there
// (a kernel's floppy, and a driver's: FreeDOS under JEMMEX needs two).
TEST_F(RunScript, HelpListsEachRecordInColumnsWithAllItNeeds)
{
    run_result r = run_script({"--help"});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::map<std::string, std::map<std::string, std::string>> records = described_records();
    ASSERT_GE(records.size(), 2u);
    size_t widest = 0;
    for (const auto &record : records)
        widest = std::max(widest, record.first.size());
    std::istringstream help(r.out.substr(std::min(r.out.find("\n  The emulators, from their records"), r.out.size())));
    std::map<std::string, std::string> lines;
    for (std::string line; std::getline(help, line);)
        if (line.rfind("    ", 0) == 0 && line.size() > 4 && line[4] != ' ')
            lines[line.substr(4, line.find(' ', 4) - 4)] = line;
    for (const auto &record : records) {
        const std::string &name = record.first;
        std::map<std::string, std::string> f = record.second;
        ASSERT_EQ(lines.count(name), 1u) << "no line for " << name << " in\n" << r.out;
        const std::string &line = lines[name];
        EXPECT_EQ(line.find_first_not_of(' ', 4 + name.size()), 4 + widest + 1) << "out of its column: " << line;
        EXPECT_EQ(line.substr(4 + widest + 1, f["name"].size() + 2), f["name"] + " (") << line;
        std::string needs;
        if (!f["folder"].empty())
            needs = f["folder"] + ", the folder with " + f["floppy"];
        if (!f["driver_folder"].empty())
            needs += (needs.empty() ? "" : ", and ") + f["driver_folder"] + ", the folder with " + f["drivers"];
        if (needs.empty()) {
            EXPECT_EQ(line.find("; needs "), std::string::npos) << line;
        } else {
            std::string end = "; needs " + needs;
            EXPECT_EQ(line.substr(line.size() - std::min(line.size(), end.size())), end)
                << name << " does not end with all it needs: " << line;
        }
    }
    EXPECT_EQ(lines.size(), records.size()) << "a line without a record in\n" << r.out;
}

// test.sh's help answers at once: what it does, the set-up, the labels,
// each kernel's folder, and where other arguments go.
TEST_F(RunScript, TestHelpAnswersBeforeTheSetUp)
{
    run_result r = run({SOURCE_DIR "/test.sh", "--help"}, {"PATH=" + bin + ":" + std::getenv("PATH")});
    EXPECT_EQ(r.status, 0) << r.err;
    for (const char *word : {"usage: ./test.sh", "scripts/setup.sh", "DATEWARD_NO_SETUP=1", "npm ci", "  host ",
                             "  package ", "  dos ", "DATEWARD_FREEDOS", "DATEWARD_MSDOS", "DATEWARD_EDRDOS",
                             "DATEWARD_JEMM", "goes to ctest"})
        EXPECT_NE(r.out.find(word), std::string::npos) << "the help lacks " << word;
    EXPECT_EQ(read_file(reached), "") << "the help reached the set-up or the build";
}

TEST_F(RunScript, AWrongUseStopsBeforeTheSetUp)
{
    run_result r = run_script({"1900-13-01"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "Not a date: 1900-13-01 (no month 13: give 01 to 12)\n./run.sh --help tells more.\n");
    EXPECT_EQ(read_file(reached), "") << "a wrong use reached the set-up or the build";
}

// A session that no emulator here can run (a 486, with no kernel's folder
// given) stops before the set-up, with the status of what is lacking; and
// a right use configures the build before it builds. Here the set-up is
// skipped, and cmake writes how it was called, and fails the build.
TEST_F(RunScript, StopsBeforeTheSetUpWhereNoEmulatorCanRunAndConfiguresBeforeItBuilds)
{
    run_result r = run_script({"--cpu", "486"}, {"DATEWARD_NO_SETUP=1", "DATEWARD_FREEDOS", "DATEWARD_MSDOS",
                                                 "DATEWARD_EDRDOS", "DATEWARD_JEMM"});
    EXPECT_EQ(r.status, LACKING_STATUS) << r.err;
    EXPECT_EQ(r.err.rfind("No emulator here can run a session with a processor 486: ", 0), 0u) << r.err;
    EXPECT_EQ(r.out, "") << "it reached the set-up";
    EXPECT_EQ(read_file(reached), "") << "it reached the build";
    std::ofstream(bin + "/cmake") << "#!/bin/sh\necho \"cmake $*\" >> '" << reached << "'\n"
                                  << "[ \"$1\" != --build ] || exit 97\n";
    r = run_script({}, {"DATEWARD_NO_SETUP=1"});
    EXPECT_EQ(r.status, 97) << r.err;
    EXPECT_EQ(r.out, "Set-up skipped (DATEWARD_NO_SETUP is set): nothing is installed.\n");
    EXPECT_EQ(read_file(reached), "cmake -S . -B build\ncmake --build build -j " + run({"nproc"}).out);
}

// The documented way round the set-up, for a system without apt-get or
// with the tools installed by hand: nothing is installed or asked for.
TEST_F(RunScript, TheSetUpCanBeSkipped)
{
    std::vector<std::string> argv = {SOURCE_DIR "/scripts/setup.sh"};
    run_result r = run(argv, {"PATH=" + bin + ":" + std::getenv("PATH"), "DATEWARD_NO_SETUP=1"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "Set-up skipped (DATEWARD_NO_SETUP is set): nothing is installed.\n");
    EXPECT_EQ(read_file(reached), "") << "the skipped set-up ran a tool";
    EXPECT_NE(read_file(SOURCE_DIR "/README.md").find("DATEWARD_NO_SETUP=1 ./test.sh"), std::string::npos)
        << "the README does not say how";
}

// Where a command is on this machine's PATH.
static std::string where(const std::string &tool)
{
    std::string path = run({"sh", "-c", "command -v " + tool}).out;
    return path.substr(0, path.find('\n'));
}

// Where the set-up cannot install, it names what is missing, each asked
// for by its command (GoogleTest by its headers, which the tests have),
// and says what to do; it installs nothing. Here the PATH holds git and
// the few tools the script itself runs, and no apt-get.
TEST(SetUp, WithoutAptGetNamesWhatIsMissing)
{
    std::string bin = make_temp_dir();
    for (const char *tool : {"dirname", "git", "id", "mktemp", "cat", "rm", "grep"})
        std::filesystem::create_symlink(where(tool), bin + "/" + tool);
    run_result r = run({SOURCE_DIR "/scripts/setup.sh"}, {"PATH=" + bin, "DATEWARD_NO_SETUP"});
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_EQ(r.out, "") << "it must not say that it installs";
    EXPECT_EQ(r.err, "Missing: CMake (cmake), make, g++, DOSBox (dosbox), libfaketime (faketime), mtools (mformat), "
                     "Info-ZIP zip (zip), Info-ZIP unzip (unzip), groff (groff), QEMU with SeaBIOS (qemu-system-i386), "
                     "Bochs with its BIOS and text display (bochs), Node.js (node), npm.\n"
                     "This system has no apt-get: install these with the system's own packages, then run again "
                     "with DATEWARD_NO_SETUP=1.\n");
    std::filesystem::remove_all(bin);
}

// GoogleTest is asked for by its header, in either folder where Debian's
// compilers look for it, and found where one of them holds gtest.h. In a
// mount namespace of its own, each folder is empty, or holds an empty
// gtest.h; the rest as above.
TEST(SetUp, FindsGoogleTestByItsHeaderInEitherFolder)
{
    if (geteuid() != 0 || where("unshare").empty())
        GTEST_SKIP() << "needs root and unshare";
    std::string bin = make_temp_dir();
    for (const char *tool : {"dirname", "git", "id", "mktemp", "cat", "rm", "grep"})
        std::filesystem::create_symlink(where(tool), bin + "/" + tool);
    const struct { bool usr, local; } rows[] = {{false, false}, {true, false}, {false, true}, {true, true}};
    for (const auto &r : rows) {
        std::string mounts = "mount -t tmpfs none /usr/include && mount -t tmpfs none /usr/local/include";
        if (r.usr)
            mounts += " && mkdir /usr/include/gtest && : > /usr/include/gtest/gtest.h";
        if (r.local)
            mounts += " && mkdir /usr/local/include/gtest && : > /usr/local/include/gtest/gtest.h";
        run_result got = run({"unshare", "-m", "sh", "-c", mounts + " && exec env PATH=\"$1\" \"$0\"",
                              SOURCE_DIR "/scripts/setup.sh", bin},
                             {"DATEWARD_NO_SETUP"});
        if (got.err.find("unshare:") == 0 || got.err.find("mount:") == 0)
            GTEST_SKIP() << "no mount namespace here: " << got.err;
        std::string which = std::string(r.usr ? "in" : "not in") + " /usr/include, " + (r.local ? "in" : "not in") +
                            " /usr/local/include";
        EXPECT_EQ(got.status, 1) << which << ": " << got.err;
        EXPECT_EQ(got.err.rfind("Missing: CMake (cmake), make, g++, " +
                                    std::string(r.usr || r.local ? "" : "GoogleTest (its headers, gtest/gtest.h), ") +
                                    "DOSBox (dosbox), ",
                                0),
                  0u)
            << which << ": " << got.err;
    }
    std::filesystem::remove_all(bin);
}

// The set-up in a scratch tree, with the scripts it asks what each machine
// and emulator needs (scripts/machines/, scripts/records/).
static void copy_set_up(const std::string &tree)
{
    std::filesystem::create_directory(tree + "/scripts");
    std::filesystem::copy_file(SOURCE_DIR "/scripts/setup.sh", tree + "/scripts/setup.sh");
    for (const char *folder : {"machines", "records"})
        std::filesystem::copy(SOURCE_DIR "/scripts/" + std::string(folder), tree + "/scripts/" + folder);
}

// A stand-in: a shell script of BODY at PATH.
static void write_stand_in(const std::string &path, const std::string &body)
{
    std::ofstream(path) << "#!/bin/sh\n" << body;
    std::filesystem::permissions(path, std::filesystem::perms::owner_all);
}

// In BIN, the tools that the set-up runs itself, and each that it asks for
// but DOSBox and Bochs, as a stand-in that does nothing.
static void set_up_tools(const std::string &bin)
{
    for (const char *tool : {"dirname", "cat", "rm", "grep", "mkdir", "wc", "tail", "env"})
        std::filesystem::create_symlink(where(tool), bin + "/" + tool);
    for (const char *tool : {"cmake", "make", "g++", "faketime", "mformat", "zip", "unzip", "git", "groff",
                             "qemu-system-i386", "node", "sleep"})
        write_stand_in(bin + "/" + tool, "");
}

// Where another install holds the package manager's lock, as on a new
// machine that updates itself, the set-up waits and tries again; it says a
// line for each thing it installs, and keeps the package manager's output
// in build/setup.log, which it shows where the install fails. Here apt-get
// and npm are stand-ins that write down how they were called, and apt-get
// finds the lock held once (and, where told, then fails the install);
// sleep returns at once; every other tool stands in as there, but DOSBox
// and Bochs, the ones missing (Bochs with its BIOS and display, which go
// with it). The set-up runs in a copy of its folder without node_modules/,
// so that npm ci is called, and reaches nothing.
TEST(SetUp, WaitsForThePackageManagersLockAndKeepsItsOutput)
{
    for (bool fails : {false, true}) {
        std::string bin = make_temp_dir(), tree = make_temp_dir(), calls = bin + "/calls";
        set_up_tools(bin);
        auto stand_in = [&](const std::string &name, const std::string &body) { write_stand_in(bin + "/" + name, body); };
        stand_in("id", "echo 0\n");
        stand_in("npm", "echo \"npm $*\" >> '" + calls + "'\necho 'added 1 package'\n");
        stand_in("apt-get", "echo \"$*\" >> '" + calls + "'\necho 'Reading package lists...'\n"
                            "if [ ! -f '" + bin + "/held' ]; then : > '" + bin + "/held'\n"
                            "echo 'E: Could not get lock /var/lib/apt/lists/lock' >&2; exit 100; fi\n" +
                            (fails ? "case $* in *install*) echo 'E: Unable to locate package bochs-term' >&2; exit 100 ;; esac\n"
                                   : ""));
        copy_set_up(tree);
        std::filesystem::copy_file(SOURCE_DIR "/package-lock.json", tree + "/package-lock.json");
        run_result r = run({tree + "/scripts/setup.sh"}, {"PATH=" + bin, "DATEWARD_NO_SETUP"});
        std::string log = read_file(tree + "/build/setup.log");
        const std::string said = "Installing with apt-get (its output in build/setup.log):\n"
                                 "  DOSBox (dosbox)\n  Bochs with its BIOS and text display (bochs)\n"
                                 "Waiting for the package manager: another install holds its lock.\n";
        EXPECT_NE(log.find("Reading package lists...\n"), std::string::npos) << log;
        EXPECT_EQ(r.out.find("Reading package lists"), std::string::npos) << "the package manager's output shown";
        if (!fails) {
            EXPECT_EQ(r.status, 0) << r.err;
            EXPECT_EQ(r.out, said + "Installing the test tools that package-lock.json pins (npm ci; its output in "
                                    "build/setup.log)\n");
            EXPECT_EQ(r.err, "");
            EXPECT_EQ(read_file(calls),
                      "-o DPkg::Lock::Timeout=60 update -qq\n-o DPkg::Lock::Timeout=60 update -qq\n"
                      "-o DPkg::Lock::Timeout=60 install -y -qq --no-install-recommends dosbox bochs bochs-term bochsbios vgabios\n"
                      "npm ci --no-audit --no-fund\n");
            EXPECT_NE(log.find("added 1 package\n"), std::string::npos) << log;
        } else {
            EXPECT_EQ(r.status, 1);
            EXPECT_EQ(r.out, said);
            EXPECT_EQ(r.err, "apt-get install failed; its output (build/setup.log):\n" + log);
            EXPECT_NE(log.find("E: Unable to locate package bochs-term\n"), std::string::npos) << log;
        }
        EXPECT_FALSE(std::filesystem::exists(tree + "/node_modules"));
        std::filesystem::remove_all(bin);
        std::filesystem::remove_all(tree);
    }
}

// A lock that another install holds for good: the set-up waits 10 s at a
// time, 60 times (ten minutes), asking each time again, then gives up with
// apt-get's output. Here sleep writes how long it was asked to wait, and
// apt-get finds the lock held on each of its first 100 calls, the bound of
// a set-up that would wait on.
TEST(SetUp, GivesUpOnALockHeldForTenMinutes)
{
    std::string bin = make_temp_dir(), tree = make_temp_dir(), calls = bin + "/calls";
    set_up_tools(bin);
    write_stand_in(bin + "/id", "echo 0\n");
    write_stand_in(bin + "/sleep", "echo \"sleep $*\" >> '" + calls + "'\n");
    write_stand_in(bin + "/npm", "echo \"npm $*\" >> '" + calls + "'\n");
    write_stand_in(bin + "/apt-get", "echo \"$*\" >> '" + calls + "'\n"
                                     "n=$(($(cat '" + bin + "/count' 2>/dev/null || echo 0) + 1)); echo $n > '" + bin + "/count'\n"
                                     "[ $n -gt 100 ] || { echo 'E: Could not get lock /var/lib/apt/lists/lock' >&2; exit 100; }\n");
    copy_set_up(tree);
    std::filesystem::copy_file(SOURCE_DIR "/package-lock.json", tree + "/package-lock.json");
    run_result r = run({tree + "/scripts/setup.sh"}, {"PATH=" + bin, "DATEWARD_NO_SETUP"});
    std::string update = "-o DPkg::Lock::Timeout=60 update -qq\n", waits, asked;
    for (int k = 0; k < 60; ++k) {
        waits += "Waiting for the package manager: another install holds its lock.\n";
        asked += update + "sleep 10\n";
    }
    EXPECT_EQ(r.status, 1) << r.err;
    std::string got = read_file(calls);
    auto times = [&](const std::string &line) {
        size_t n = 0;
        for (size_t at = got.find(line); at != std::string::npos; at = got.find(line, at + 1))
            ++n;
        return n;
    };
    EXPECT_EQ(times(update), 61u) << "the asks";
    EXPECT_EQ(times("sleep "), 60u) << "the waits";
    EXPECT_EQ(times("sleep 10\n"), 60u) << "the waits of 10 s";
    EXPECT_TRUE(got == asked + update) << "not each wait between two asks";
    EXPECT_EQ(r.out, "Installing with apt-get (its output in build/setup.log):\n"
                     "  DOSBox (dosbox)\n  Bochs with its BIOS and text display (bochs)\n" + waits);
    EXPECT_EQ(r.err, "apt-get update failed; its output (build/setup.log):\n" + read_file(tree + "/build/setup.log"));
    std::filesystem::remove_all(bin);
    std::filesystem::remove_all(tree);
}

// What test.sh ends with, in a copy of it with the set-up skipped, and
// stand-ins for cmake and for ctest that writes the logs the tests leave:
// its arguments go to ctest after test.sh's own; a line for each reason
// that tests were skipped, with how many and the records that lack it, each
// once; a line for each emulator's sessions; where the failed tries are;
// and ctest's exit status. The logs of an earlier run are gone first.
TEST(TestScript, SaysWhatWasSkippedAndWhatTheSessionsTook)
{
    std::string bin = make_temp_dir(), tree = make_temp_dir(), calls = bin + "/calls";
    auto stand_in = [&](const std::string &name, const std::string &body) { write_stand_in(bin + "/" + name, body); };
    stand_in("cmake", "echo \"cmake $*\" >> '" + calls + "'\n");
    stand_in("ctest", "echo \"ctest $*\" >> '" + calls + "'\n"
                      "printf '%s\\t%s\\n' 'DATEWARD_MSDOS is not set' 'MS-DOS 4.00 on Bochs' 'DATEWARD_MSDOS is not set' "
                      "'MS-DOS 4.00' 'DATEWARD_MSDOS is not set' 'MS-DOS 4.00' 'no DOS kernel can run here' '' "
                      ">> build/skipped.log\n"
                      "printf '%s\\n' 'dosbox 2 3000 900 TimeLine' 'dosbox 1 1000 500 Repairs' "
                      "'freedos 1 2500 2000 KernelBoot' >> build/emulator-sessions.log\n"
                      ": > build/emulator-sessions-failed-tries.log\nexit 8\n");
    std::filesystem::create_directories(tree + "/scripts");
    std::filesystem::create_directories(tree + "/build");
    for (const char *f : {"test.sh", "scripts/setup.sh", "scripts/absolute-folders.sh"})
        std::filesystem::copy_file(SOURCE_DIR "/" + std::string(f), tree + "/" + f);
    std::ofstream(tree + "/build/skipped.log") << "a reason of an earlier run\t\n";
    std::ofstream(tree + "/build/emulator-sessions.log") << "dosbox 5 9000 9000 Earlier\n";
    run_result r = run({tree + "/test.sh", "-L", "host"}, {"PATH=" + bin + ":" + std::getenv("PATH"), "DATEWARD_NO_SETUP=1"});
    EXPECT_EQ(r.status, 8) << r.err;
    long jobs = std::stol(run({"nproc"}).out) * 3 / 2;
    EXPECT_EQ(read_file(calls), "cmake -S . -B build\ncmake --build build -j " + run({"nproc"}).out +
                                    "ctest --test-dir build --output-on-failure --no-tests=error -j " +
                                    std::to_string(jobs) + " -L host\n");
    EXPECT_EQ(r.out, "Set-up skipped (DATEWARD_NO_SETUP is set): nothing is installed.\n"
                     "skipped 3 tests: DATEWARD_MSDOS is not set (MS-DOS 4.00, MS-DOS 4.00 on Bochs)\n"
                     "skipped 1 tests: no DOS kernel can run here\n"
                     "dosbox: 2 sessions, 1 tried again, 2.0 s a session, the slowest 3.0 s\n"
                     "freedos: 1 sessions, 0 tried again, 2.5 s a session, the slowest 2.5 s\n"
                     "the tries that failed, and how they ended: build/emulator-sessions-failed-tries.log\n");
    std::filesystem::remove_all(bin);
    std::filesystem::remove_all(tree);
}

// The folders that the records name, each with the file that shows it:
// a kernel's floppy, a driver's first file; from the records as
// dos-session.sh describes them.
static std::map<std::string, std::string> folders_the_records_name()
{
    std::map<std::string, std::string> wants;
    for (auto &[key, f] : described_records()) {
        if (!f["folder"].empty())
            wants[f["folder"]] = f["floppy"];
        if (!f["driver_folder"].empty())
            wants[f["driver_folder"]] = f["drivers"].substr(0, f["drivers"].find(' '));
    }
    return wants;
}

// CI's run (.ci/run) in a scratch tree with ../shared/ beside it: the real
// scripts/, a stand-in test.sh that writes the kernels' folders it was
// given, and on a PATH of its own, stand-ins for cmake, ctest and apt-get
// that write how they were called (cmake leaves an empty DATEWARD.COM in
// each build folder, so that the builds' bytes compare alike), and for
// clang++ where the row has it. Each folder that the records name and that
// is not given comes from the first folder of ../shared/ that holds its
// file (an empty file of that name); a folder given is kept; and where one is still
// lacking after that, CI says so and stops before it builds, since those
// tests would be skipped. Without clang++, CI installs it.
TEST(CiRun, TakesEachFolderFromSharedAndStopsWhereOneIsLacking)
{
    const std::map<std::string, std::string> wants = folders_the_records_name();
    ASSERT_EQ(wants.size(), 4u) << "the kernels' three folders and JEMMEX's";
    ASSERT_EQ(wants.count("DATEWARD_MSDOS"), 1u);
    ASSERT_EQ(wants.count("DATEWARD_JEMM"), 1u);
    std::string nproc = run({"nproc"}).out;
    nproc = nproc.substr(0, nproc.find('\n'));
    const struct {
        const char *why;
        std::string not_shared, given; // a folder that ../shared/ lacks, and one given
        bool given_holds, clang;       // the folder given holds its file; clang++ is here
        int status;
        std::string err;
    } rows[] = {
        {"every folder in ../shared/", "", "", false, false, 0, ""},
        {"a folder given, and clang++ here", "", "DATEWARD_MSDOS", true, true, 0, ""},
        {"../shared/ lacks one", "DATEWARD_JEMM", "", false, true, 1,
         "DATEWARD_JEMM is not set, and no folder of ../shared holds " + wants.at("DATEWARD_JEMM") + "\n"},
        {"a folder given without its file", "", "DATEWARD_MSDOS", false, true, 1,
         "DATEWARD_MSDOS names a folder without " + wants.at("DATEWARD_MSDOS") + ": "},
    };
    for (const auto &r : rows) {
        namespace fs = std::filesystem;
        std::string top = make_temp_dir(), tree = top + "/tree", bin = top + "/bin", calls = top + "/calls",
                    given = top + "/given";
        fs::create_directories(tree + "/.ci");
        fs::create_directories(bin);
        fs::create_directories(given);
        fs::copy_file(SOURCE_DIR "/.ci/run", tree + "/.ci/run");
        fs::create_directory_symlink(SOURCE_DIR "/scripts", tree + "/scripts");
        for (const char *tool : {"dirname", "basename", "sort", "sed", "tr", "awk", "cat", "ls", "grep", "head", "nproc",
                                 "cmp", "mkdir"})
            fs::create_symlink(where(tool), bin + "/" + tool);
        write_stand_in(bin + "/cmake", "echo \"cmake $*${CC:+ (CC=$CC CXX=$CXX)}\" >> '" + calls + "'\n"
                                       "[ \"$3\" != -B ] || { mkdir -p \"$4\" && : > \"$4/DATEWARD.COM\"; }\n");
        for (const char *tool : {"ctest", "apt-get"})
            write_stand_in(bin + "/" + tool, std::string("echo \"") + tool + " $*\" >> '" + calls + "'\n");
        if (r.clang)
            write_stand_in(bin + "/clang++", "");
        std::string seen = "test.sh", said;
        for (const auto &w : wants)
            seen += " " + w.first + "=${" + w.first + "-}";
        write_stand_in(tree + "/test.sh", "echo \"" + seen + "\" >> '" + calls + "'\n");
        // ../shared/: a folder for each, named apart from its variable; one
        // after them that holds a copy of each, and another file, which the
        // first folder found wins over; and one before them that holds a
        // folder of each name, which is no file
        fs::create_directories(top + "/shared/other");
        std::ofstream(top + "/shared/other/README.md") << "";
        std::vector<std::string> env = {"PATH=" + bin, "CC", "CXX"};
        std::string test_sh = "test.sh";
        for (const auto &w : wants) {
            std::string folder = top + "/shared/" + w.second + ".d";
            fs::create_directories(folder);
            fs::create_directories(top + "/shared/0/" + w.second);
            if (w.first != r.not_shared) {
                std::ofstream(folder + "/" + w.second) << "";
                std::ofstream(top + "/shared/other/" + w.second) << "";
            }
            if (w.first == r.given) {
                if (r.given_holds)
                    std::ofstream(given + "/" + w.second) << "";
                env.push_back(w.first + "=" + given);
                folder = given;
            } else {
                env.push_back(w.first);
                said += w.first + "=" + folder + "\n";
            }
            test_sh += " " + w.first + "=" + folder;
        }
        run_result got = run({"sh", tree + "/.ci/run"}, env);
        EXPECT_EQ(got.status, r.status) << r.why << ": " << got.err;
        if (r.status != 0) {
            EXPECT_EQ(got.err.substr(0, r.err.size()), r.err) << r.why;
            EXPECT_NE(got.err.find("CI runs every record: give each folder, or lay its files in a folder of ../shared\n"),
                      std::string::npos)
                << r.why << ": " << got.err;
            EXPECT_EQ(read_file(calls), "") << r.why << ": it went on";
        } else {
            EXPECT_EQ(got.out, said) << r.why;
            std::string ci = "cmake -S . -B build -DDATEWARD_WERROR=ON\n" + test_sh + "\n";
            if (!r.clang)
                ci += "apt-get update -qq\napt-get install -y -qq --no-install-recommends clang\n";
            const struct { const char *dir, *args, *with; } builds[] = {
                {"build-sanitize", " -DDATEWARD_SANITIZE=ON -DDATEWARD_DOS=OFF", ""},
                {"build-release", " -DCMAKE_BUILD_TYPE=Release", ""},
                {"build-clang", "", " (CC=clang CXX=clang++)"},
            };
            for (const auto &b : builds)
                ci += std::string("cmake -S . -B ") + b.dir + " -DDATEWARD_WERROR=ON" + b.args + b.with + "\n" +
                      "cmake --build " + b.dir + " -j " + nproc + b.with + "\n" + "ctest --test-dir " + b.dir +
                      " --output-on-failure --no-tests=error -j " + nproc + " -L host|package\n";
            EXPECT_EQ(read_file(calls), ci) << r.why;
        }
        fs::remove_all(top);
    }
}

// Where it is not run as root, the set-up installs through sudo, and where
// there is no sudo it names what is missing and installs nothing; where
// nothing is missing it needs no root, and begins its log for npm alone;
// where npm ci fails, it says so with the log; and where it cannot write
// what it does (its output to a full device), it stops before it installs.
// As above: every tool stands in but DOSBox and Bochs (or where the row
// has them all, those too, Bochs by its command alone), in a copy of the
// script's folder without node_modules/ or build/.
TEST(SetUp, NeedsRootOrSudoAndShowsAFailingNpm)
{
    const std::string missing = "Missing: DOSBox (dosbox), Bochs with its BIOS and text display (bochs).\n";
    const struct { const char *why, *id; bool sudo, npm_fails, all_there, full; int status; } rows[] = {
        {"as root", "0", false, false, false, false, 0},
        {"through sudo", "1000", true, false, false, false, 0},
        {"without root or sudo", "1000", false, false, false, false, 1},
        {"npm ci fails", "0", false, true, false, false, 1},
        {"nothing for apt-get, without root or sudo", "1000", false, false, true, false, 0},
        {"its output to a full device", "0", false, false, false, true, 1},
    };
    for (const auto &r : rows) {
        std::string bin = make_temp_dir(), tree = make_temp_dir(), calls = bin + "/calls";
        set_up_tools(bin);
        write_stand_in(bin + "/id", std::string("echo ") + r.id + "\n");
        if (r.sudo)
            write_stand_in(bin + "/sudo", "echo \"sudo $*\" >> '" + calls + "'\nexec env \"$@\"\n");
        write_stand_in(bin + "/npm", "echo \"npm $*\" >> '" + calls + "'\necho 'added 1 package'\n" +
                                         (r.npm_fails ? "echo 'npm ERR! could not reach the registry'; exit 1\n" : ""));
        write_stand_in(bin + "/apt-get", "echo \"$*\" >> '" + calls + "'\n");
        copy_set_up(tree);
        if (r.all_there) {
            for (const char *tool : {"dosbox", "bochs"})
                write_stand_in(bin + "/" + tool, "");
            std::ofstream(tree + "/scripts/machines/bochs.sh", std::ios::app)
                << "bochs_installed() { command -v bochs > /dev/null; }\n";
        }
        std::filesystem::copy_file(SOURCE_DIR "/package-lock.json", tree + "/package-lock.json");
        run_result got = run({tree + "/scripts/setup.sh"}, {"PATH=" + bin, "DATEWARD_NO_SETUP"},
                             r.full ? output{output::device, "/dev/full"} : output{});
        std::string log = read_file(tree + "/build/setup.log");
        const std::string update = "-o DPkg::Lock::Timeout=60 update -qq\n",
                          install = "-o DPkg::Lock::Timeout=60 install -y -qq --no-install-recommends dosbox bochs "
                                    "bochs-term bochsbios vgabios\n";
        const std::string apt = "Installing with apt-get (its output in build/setup.log):\n"
                                "  DOSBox (dosbox)\n  Bochs with its BIOS and text display (bochs)\n",
                          npm = "Installing the test tools that package-lock.json pins (npm ci; its output in "
                                "build/setup.log)\n";
        EXPECT_EQ(got.status, r.status) << r.why << ": " << got.err;
        if (std::string(r.why) == "without root or sudo") {
            EXPECT_EQ(got.out, "") << r.why;
            EXPECT_EQ(got.err, missing + "They need root to install, and there is no sudo: install these with the "
                                         "system's own packages, then run again with DATEWARD_NO_SETUP=1.\n");
            EXPECT_EQ(read_file(calls), "") << r.why << ": it reached apt-get or npm";
        } else if (r.full) {
            EXPECT_EQ(read_file(calls), "") << r.why << ": it reached apt-get or npm";
        } else if (r.npm_fails) {
            EXPECT_EQ(got.out, apt + npm);
            EXPECT_EQ(got.err, "npm ci failed; its output (build/setup.log):\n" + log);
            EXPECT_NE(log.find("npm ERR! could not reach the registry\n"), std::string::npos) << log;
        } else {
            EXPECT_EQ(got.out, (r.all_there ? "" : apt) + npm) << r.why;
            EXPECT_EQ(got.err, "") << r.why;
            // sudo's line, then apt-get's own, for each call
            const std::string sudo = "sudo DEBIAN_FRONTEND=noninteractive apt-get ";
            EXPECT_EQ(read_file(calls), (r.all_there ? "" : r.sudo ? sudo + update + update + sudo + install + install
                                                                    : update + install) +
                                            "npm ci --no-audit --no-fund\n")
                << r.why;
            EXPECT_NE(log.find("added 1 package\n"), std::string::npos) << r.why << ": npm's output not kept: " << log;
        }
        std::filesystem::remove_all(bin);
        std::filesystem::remove_all(tree);
    }
}

// A build folder that another user made, as after one run through sudo:
// the set-up says so in one line, before CMake, and stops. Here root makes
// it, and nobody runs the set-up.
TEST(SetUp, NamesABuildFolderOfAnotherUser)
{
    if (geteuid() != 0 || where("setpriv").empty())
        GTEST_SKIP() << "needs root and setpriv";
    std::string tree = make_temp_dir();
    std::filesystem::create_directories(tree + "/scripts");
    std::filesystem::create_directories(tree + "/build");
    std::filesystem::copy_file(SOURCE_DIR "/scripts/setup.sh", tree + "/scripts/setup.sh");
    // readable by nobody under any umask; build/ root's alone
    namespace fs = std::filesystem;
    const fs::perms open = fs::perms::all & ~fs::perms::others_write & ~fs::perms::group_write;
    for (const std::string &path : {tree, tree + "/scripts", tree + "/scripts/setup.sh"})
        fs::permissions(path, open);
    fs::permissions(tree + "/build", fs::perms::owner_all);
    // a TMPDIR that only root may enter (mktemp -d's, as root) keeps nobody out
    if (run({"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", "test", "-x", tree + "/scripts/setup.sh"})
            .status != 0) {
        std::filesystem::remove_all(tree);
        GTEST_SKIP() << "nobody cannot reach " << tree << ": the temporary folder is closed to other users";
    }
    run_result r = run({"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", tree + "/scripts/setup.sh"},
                       {"DATEWARD_NO_SETUP=1"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err.rfind("build/ belongs to another user (made by a run through sudo?): remove it, or take it "
                          "back with sudo chown -R ",
                          0),
              0u)
        << r.err;
    std::filesystem::remove_all(tree);
}

// The emulators that the set-up installs, where they are missing, say how
// to install them: the set-up, or where it is skipped, by hand (npm ci for
// DOSBox-X); a kernel under a driver names both folders it needs, each
// in a line of its own, and then what its machine lacks. The records are
// read with a PATH that has none of the emulators.
TEST(Records, SayWhatTheyLackAndHowToGetIt)
{
    std::string bin = make_temp_dir();
    for (const char *tool : {"sh", "dirname", "basename", "sed", "sort", "tr", "awk", "cat", "ls", "grep", "head"})
        std::filesystem::create_symlink(where(tool), bin + "/" + tool);
    const struct { const char *record; std::vector<std::string> env; std::string missing; } rows[] = {
        {"dosbox-x", {"DATEWARD_NO_SETUP"}, "DOSBox-X is not installed (Node.js and node_modules/emulators): run scripts/setup.sh"},
        {"dosbox-x", {"DATEWARD_NO_SETUP=1"}, "DOSBox-X is not installed (Node.js and node_modules/emulators): run npm ci"},
        {"dosbox", {"DATEWARD_NO_SETUP=1"}, "DOSBox is not installed: install it; faketime is not installed: install it"},
        {"freedos-jemmex", {"DATEWARD_FREEDOS", "DATEWARD_JEMM", "DATEWARD_NO_SETUP"},
         "DATEWARD_FREEDOS is not set: set it to the folder that holds FDBOOT.IMG; "
         "DATEWARD_JEMM is not set: set it to the folder that holds JEMMEX.EXE; "
         "QEMU or mtools is not installed: run scripts/setup.sh"},
        {"freedos-jemmex", {"DATEWARD_FREEDOS=" + bin, "DATEWARD_JEMM=" + bin, "DATEWARD_NO_SETUP=1"},
         "DATEWARD_FREEDOS names a folder without FDBOOT.IMG: " + bin +
             "; DATEWARD_JEMM names a folder without JEMMEX.EXE: " + bin + "; QEMU or mtools is not installed: install them"},
    };
    for (const auto &row : rows) {
        std::vector<std::string> env = row.env;
        env.push_back("PATH=" + bin);
        run_result r = run({SOURCE_DIR "/scripts/session/dos-session.sh", "--describe", row.record}, env);
        EXPECT_EQ(r.status, 0) << r.err;
        std::string out = r.out, key = "\nmissing=";
        size_t at = out.find(key);
        ASSERT_NE(at, std::string::npos) << out;
        EXPECT_EQ(out.substr(at + key.size(), out.find('\n', at + 1) - at - key.size()), row.missing) << row.record;
    }
    std::filesystem::remove_all(bin);
}

// The programs of the build, as tests/dos/programs/programs.txt lists the
// test programs, and DATEWARD, in the order of their names.
static std::string programs_of_the_build()
{
    std::istringstream list(read_file(SOURCE_DIR "/tests/dos/programs/programs.txt"));
    std::set<std::string> names = {"DATEWARD"};
    for (std::string line; std::getline(list, line);)
        if (!line.empty() && line[0] >= 'A' && line[0] <= 'Z')
            names.insert(line.substr(0, line.find(' ')));
    std::string joined;
    for (const std::string &n : names)
        joined += (joined.empty() ? "" : " ") + n;
    return joined;
}

TEST(RunChecks, AWrongUseIsRefusedAndNamed)
{
    const std::string no_such = "Not a program of the build: NOSUCH (give one of: " + programs_of_the_build() + ")\n";
    const struct { std::vector<std::string> args; std::string message; } rows[] = {
        {{"foo"}, "Not a date: foo (give YYYY-MM-DD)\n"},
        {{"0000-01-01"}, "Not a date a PC clock holds: 0000-01-01 (give 1900-01-01 to 2099-12-31)\n"},
        {{"2100-01-01"}, "Not a date a PC clock holds: 2100-01-01 (give 1900-01-01 to 2099-12-31)\n"},
        {{"1900-13-01"}, "Not a date: 1900-13-01 (no month 13: give 01 to 12)\n"},
        {{"1900-00-01"}, "Not a date: 1900-00-01 (no month 00: give 01 to 12)\n"},
        {{"1900-02-29"}, "Not a date: 1900-02-29 (1900-02 has no day 29)\n"},
        {{"2001-04-31"}, "Not a date: 2001-04-31 (2001-04 has no day 31)\n"},
        {{"1999-12-31", "24:00:00"}, "Not a time: 24:00:00 (give HH:MM:SS, 00:00:00 to 23:59:59)\n"},
        {{"--fakertc", "garbage"}, "Not a clock reading: garbage (give eight hex digits, CCYYMMDD, FAIL, STOP or HOLD)\n"},
        {{"--fakertc", "19000315", "33"}, "Not a date: 33 (give YYYY-MM-DD)\n"}, // a count is one digit
        {{"--fakertc"}, "--fakertc needs a reading\n"},
        {{"--cpu", "8088"}, "Not a processor type: 8088 (give 8086, 80186, 286, 386, 486, pentium or auto)\n"},
        {{"--bogus"}, "Not an option: --bogus\n"},
        {{"--room", "2900"}, "Not a size of a block: 2900 (give a multiple of 16 up to 655360)\n"},
        {{"--room", "655376"}, "Not a size of a block: 655376 (give a multiple of 16 up to 655360)\n"},
        {{"--room", "3K"}, "Not a size: 3K (give bytes, a multiple of 16, or LEAST)\n"},
        {{"--room"}, "--room needs a size in bytes, or LEAST\n"},
        {{"--room", "2912", "--again"}, "--room runs the program once: no --again\n"},
        {{"--room", "2912", "--entry", "sp,bogus"},
         "Not a state: bogus (give sp, df, cli, nt, high or closed, with commas between)\n"},
        {{"--room", "2912", "--entry"}, "--entry needs a state: sp, df, cli, nt, high or closed\n"},
        {{"--entry", "df"}, "--entry starts the program from ROOM.COM: give --room too\n"},
        {{"--room", "65536", "--entry", "df,high", "--cpu", "286"}, "--entry high needs an 80386 or later, not the 286\n"},
        {{"--probe", "PIC"}, "Not a probe: PIC (give TIMER, CLOCK or HIGH)\n"},
        {{"--probe"}, "--probe needs TIMER, CLOCK or HIGH\n"},
        {{"--probe", "TIMER", "--again"}, "--probe runs the program once: no --again\n"},
        {{"--program", "NOSUCH"}, no_such},
        {{"1999-12-31", "08:00:00", "09:00:00"}, "One date and one time at most: 09:00:00 is one word too many\n"},
    };
    for (const auto &r : rows) {
        run_result got = check(r.args);
        EXPECT_EQ(got.status, 2) << r.message;
        EXPECT_EQ(got.err, r.message + "./run.sh --help tells more.\n");
        EXPECT_EQ(got.out, "");
    }
}

// The processor names as the README writes them and in short, each the
// same processor as the other name, and a program's name in any case: the
// session that run.sh then asks for.
TEST(RunChecks, TakesEachNameOfAProcessor)
{
    const struct { const char *given, *cpu; } rows[] = {
        {"8086", "8086"}, {"80186", "80186"}, {"186", "80186"},  {"80286", "286"},        {"286", "286"},
        {"80386", "386"}, {"386", "386"},     {"80486", "486"}, {"486", "486"}, {"pentium", "pentium"},
    };
    for (const auto &r : rows) {
        std::vector<std::string> argv = {"sh", "-c",
                                         "cd \"$0\" && here=$(pwd)/scripts && . scripts/session/args.sh && "
                                         "session_args \"$@\" && echo \"$cpu $program\"",
                                         SOURCE_DIR, "--cpu", r.given, "--program", "daywalk"};
        run_result got = run(argv);
        EXPECT_EQ(got.status, 0) << r.given << ": " << got.err;
        EXPECT_EQ(got.out, std::string(r.cpu) + " DAYWALK\n") << r.given;
    }
}

// What run.sh and each row of a session make of a right use: the date and
// time anywhere among the options (the default time where only a date is
// given), a reading with the ticks it fails for, a block of memory, the
// flags, a program in any case, and the arguments after --, options among
// them.
TEST(RunChecks, TakesEachOptionAsTheHelpGivesIt)
{
    const struct { std::vector<std::string> args, got; } rows[] = {
        // date, time, cpu, fakertc, again, midnight, turn, room, entry, full_disk, program, program_given, args
        {{}, {"", "08:00:00", "auto", "", "", "", "", "", "", "", "DATEWARD", "", ""}},
        {{"1900-03-15"}, {"1900-03-15", "08:00:00", "auto", "", "", "", "", "", "", "", "DATEWARD", "", ""}},
        {{"--again", "1999-12-31", "--midnight", "23:59:57"},
         {"1999-12-31", "23:59:57", "auto", "", "1", "1", "", "", "", "", "DATEWARD", "", ""}},
        {{"--fakertc", "19000315", "2"}, {"", "08:00:00", "auto", "19000315 2", "", "", "", "", "", "", "DATEWARD", "", ""}},
        {{"--fakertc", "1900ffff", "1999-12-31"},
         {"1999-12-31", "08:00:00", "auto", "1900ffff", "", "", "", "", "", "", "DATEWARD", "", ""}},
        {{"--fakertc", "STOP", "--turn"}, {"", "08:00:00", "auto", "STOP", "", "", "1", "", "", "", "DATEWARD", "", ""}},
        {{"--room", "LEAST", "--full-disk"}, {"", "08:00:00", "auto", "", "", "", "", "LEAST", "", "1", "DATEWARD", "", ""}},
        {{"--room", "2912", "--cpu", "80286"}, {"", "08:00:00", "286", "", "", "", "", "2912", "", "", "DATEWARD", "", ""}},
        {{"--program", "exitwith", "--", "255"}, {"", "08:00:00", "auto", "", "", "", "", "", "", "", "EXITWITH", "1", "255"}},
        {{"--room", "65536", "--entry", "sp,df,sp"},
         {"", "08:00:00", "auto", "", "", "", "", "65536", "SD", "", "DATEWARD", "", ""}},
        {{"--entry", "high,closed,cli,nt", "--room", "2912"},
         {"", "08:00:00", "auto", "", "", "", "", "2912", "HCIN", "", "DATEWARD", "", ""}},
        {{"2000-02-29", "--", "--cpu", "286", "/?"},
         {"2000-02-29", "08:00:00", "auto", "", "", "", "", "", "", "", "DATEWARD", "", "--cpu 286 /?"}},
    };
    for (const auto &r : rows) {
        std::vector<std::string> argv = {"sh", "-c",
                                         "cd \"$0\" && here=$(pwd)/scripts && . scripts/session/args.sh && "
                                         "session_args \"$@\" && printf '%s\\n' \"$date\" \"$time\" \"$cpu\" \"$fakertc\" "
                                         "\"$again\" \"$midnight\" \"$turn\" \"$room\" \"$entry\" \"$full_disk\" \"$program\" "
                                         "\"$program_given\" \"$args\"",
                                         SOURCE_DIR};
        argv.insert(argv.end(), r.args.begin(), r.args.end());
        run_result got = run(argv);
        std::string call, want;
        for (const std::string &a : r.args)
            call += " " + a;
        for (const std::string &g : r.got)
            want += g + "\n";
        EXPECT_EQ(got.status, 0) << call << ": " << got.err;
        EXPECT_EQ(got.out, want) << call;
    }
}

// A session that no emulator here can run is refused before the build,
// naming the emulators that could and what each lacks: not a wrong use,
// but what this machine lacks.
TEST(RunChecks, ASessionNoEmulatorHereCanRunIsRefused)
{
    run_result got = check({"--cpu", "486"}, {"DATEWARD_FREEDOS", "DATEWARD_MSDOS", "DATEWARD_EDRDOS", "DATEWARD_JEMM"});
    EXPECT_EQ(got.status, LACKING_STATUS);
    EXPECT_EQ(got.err, "No emulator here can run a session with a processor 486: edrdos, freedos, "
                       "freedos-highhalf, freedos-jemmex, msdos4, msdos4-highhalf could, but "
                       "DATEWARD_EDRDOS is not set: set it to the folder that holds EDRBOOT.IMG; "
                       "DATEWARD_FREEDOS is not set: set it to the folder that holds FDBOOT.IMG; "
                       "DATEWARD_JEMM is not set: set it to the folder that holds JEMMEX.EXE; "
                       "DATEWARD_MSDOS is not set: set it to the folder that holds MSDOS4.IMG\n");
    EXPECT_EQ(check({"--cpu", "8086", "--full-disk"}).status, 0) << "DOSBox-X has both";
    got = check({"--cpu", "386", "--full-disk"});
    EXPECT_EQ(got.status, 0) << got.err; // DOSBox-X
}

// The scripts that a test runs a session with, as a wrong use meets them:
// refused with exit status 2 and a first line that names the fault, before
// anything here is looked at, so alike on a machine that lacks the
// record's floppy (here: no kernel's folder is given); and a right use on
// such a machine, which gets the status of what is lacking
// (LACKING_STATUS, the one a test skips on), and says what it lacks.
class ScriptUse : public ::testing::Test {
protected:
    std::string dir = make_temp_dir(), build = dir + "/build", lines = dir + "/LINES.TXT",
                disk = dir + "/disk.img", boot = dir + "/boot", rows = dir + "/rows";
    const std::vector<std::string> no_folders = {"DATEWARD_FREEDOS", "DATEWARD_MSDOS", "DATEWARD_EDRDOS",
                                                 "DATEWARD_JEMM"};

    void SetUp() override
    {
        std::filesystem::create_directories(build);
        std::filesystem::create_directories(boot);
        std::ofstream(lines) << "DATEWARD.COM\n";
        std::ofstream(disk) << "";
        std::ofstream(rows) << "1999-12-31\n--again\n1999-13-01\n";
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    run_result script(const std::string &name, const std::vector<std::string> &args,
                      const std::vector<std::string> &env = {})
    {
        std::vector<std::string> argv = {SOURCE_DIR "/scripts/" + name};
        argv.insert(argv.end(), args.begin(), args.end());
        std::vector<std::string> vars = no_folders;
        vars.insert(vars.end(), env.begin(), env.end());
        return run(argv, vars);
    }
};

TEST_F(ScriptUse, AWrongUseIsRefusedBeforeWhatIsLacking)
{
    const std::string kb = "session/kernel-boot.sh";
    const std::vector<std::string> freedos = {"freedos", build, dir + "/out", lines};
    auto with = [](std::vector<std::string> head, const std::vector<std::string> &tail) {
        head.insert(head.end(), tail.begin(), tail.end());
        return head;
    };
    const struct { std::string script; std::vector<std::string> args; std::string message; } rows_[] = {
        {kb, {"freedos", build, dir + "/out"}, "A kernel, a build folder, a folder and a file of boot lines are needed"},
        {kb, {"nosuch", build, dir + "/out", lines}, "No such emulator: nosuch (give one of: "},
        {kb, {"freedos", dir + "/none", dir + "/out", lines}, "No build folder: " + dir + "/none"},
        {kb, {"freedos", build, dir + "/out", dir + "/none"}, "No file of boot lines: " + dir + "/none"},
        {kb, {"dosbox", build, dir + "/out", lines}, "DOSBox boots no kernel of its own"},
        {kb, with(freedos, {"--bogus"}), "Not an option: --bogus"},
        {kb, with(freedos, {"--setclock", "19000315"}), "--setclock belongs to a --row"},
        {kb, with(freedos, {"--row", "A", "--setclock"}), "--setclock needs a value"},
        {kb, with(freedos, {"--row"}), "--row needs a value"},
        {kb, with(freedos, {"--row", "A B"}), "Not a row's name: A B (give letters, digits, _ and -)"},
        {kb, with(freedos, {"--install"}), "--install needs a value"},
        {kb, with(freedos, {"--install", "pkg"}), "FreeDOS's users do not install with pkg (they do with: fdinst)"},
        {kb, {"msdos4", build, dir + "/out", lines, "--install", "pkg"},
         "MS-DOS's users do not install with pkg (they do with: copy)"},
        {kb, with(freedos, {"--row", "A", "--boot-date", "1979-13-45"}),
         "Not a date: 1979-13-45 (no month 13: give 01 to 12)"},
        {kb, with(freedos, {"--row", "A", "--boot-date", "1979-02-29"}), "Not a date: 1979-02-29 (1979-02 has no day 29)"},
        {kb, with(freedos, {"--row", "A", "--boot-date", "1979-12-31", "--row", "B", "--boot-date", "31.12.1979"}),
         "Not a date: 31.12.1979 (give YYYY-MM-DD)"},
        {kb, with(freedos, {"--row", "A", "--boot-date", "1899-12-31"}),
         "Not a date a PC clock holds: 1899-12-31 (give 1900-01-01 to 2099-12-31)"},
        {kb, with(freedos, {"--row", "A", "--setclock", "19000229"}),
         "Not a date: 1900-02-29 (1900-02 has no day 29), as --setclock 19000229"},
        {kb, with(freedos, {"--row", "A", "--setclock", "1900-03-15"}), "Not a clock's date: 1900-03-15 (give CCYYMMDD)"},
        {kb, with(freedos, {"--row", "A", "--fakertc", "19000315", "2"}), "Not an option: 2"},
        {kb, with(freedos, {"--row", "A", "--fakertc", "NEVER"}),
         "Not a clock reading: NEVER (give eight hex digits, CCYYMMDD, FAIL, STOP or HOLD)"},
        {"session/dos-session.sh", {"freedos", build, dir + "/out", "--bogus"}, "Not an option: --bogus"},
        {"session/dos-session.sh", {"freedos", build, dir + "/out", "1979-13-45"}, "Not a date: 1979-13-45 (no month 13: give 01 to 12)"},
        {"session/dos-session.sh", {"freedos", build, dir + "/out", "--rows", rows}, "Not a date: 1999-13-01 (no month 13: give 01 to 12)"},
        {"session/dos-session.sh", {"nosuch", build, dir + "/out"}, "No such emulator: nosuch (give one of: "},
        {"session/dos-session.sh", {"--describe"}, "usage: "},
        {"session/dos-session.sh", {"freedos", build}, "usage: "},
        {"session/dos-session.sh", {"dosbox", build, dir + "/out", "--full-disk"},
         "DOSBox writes even to a full disk: no --full-disk"},
        {"session/boot-session.sh", {"freedos", build, dir + "/out", disk, boot, "--bogus"}, "Not an option: --bogus"},
        {"session/boot-session.sh", {"freedos", build, dir + "/out", disk, boot, "--picture", dir + "/boot.png"},
         "--picture needs a file and the text to wait for"},
        {"session/boot-session.sh", {"freedos", build, dir + "/out", disk, boot, "--watch", "1979-13-45"},
         "Not a date: 1979-13-45 (no month 13: give 01 to 12)"},
        {"session/boot-session.sh", {"freedos", build, dir + "/out", dir + "/none", boot},
         "a boot needs a disk image and the folder of the files for the boot floppy"},
        {"session/boot-session.sh", {"dosbox", build, dir + "/out", disk, boot}, "DOSBox boots no kernel of its own"},
        {"show-runs.sh", {}, "usage: "},
    };
    for (const auto &r : rows_) {
        std::string call = r.script;
        for (const std::string &a : r.args)
            call += " " + a;
        run_result got = script(r.script, r.args);
        EXPECT_EQ(got.status, 2) << call << ": " << got.err;
        EXPECT_EQ(got.err.substr(0, r.message.size()), r.message) << call;
        std::filesystem::remove_all(dir + "/out");
    }
}

// What a kernel's record lacks here: its folder not given, a folder without
// its floppy, and (for the install) a floppy without its installer beside it;
// its status is none of a script's others (0 done, 1 failed, 2 a wrong use).
TEST_F(ScriptUse, WhatTheRecordLacksHasAStatusOfItsOwn)
{
    for (int other : {0, 1, 2})
        EXPECT_NE(LACKING_STATUS, other) << "what is lacking has a script's status " << other << " too";
    std::string floppy_alone = dir + "/floppy";
    std::filesystem::create_directories(floppy_alone);
    std::ofstream(floppy_alone + "/FDBOOT.IMG") << "";
    const struct { std::string script; std::vector<std::string> args, env; std::string lacking; } rows_[] = {
        {"session/kernel-boot.sh", {"freedos", build, dir + "/out", lines, "--row", "A", "--boot-date", "1979-12-31"}, {},
         "DATEWARD_FREEDOS is not set: set it to the folder that holds FDBOOT.IMG\n"},
        {"session/kernel-boot.sh", {"freedos", build, dir + "/out", lines}, {"DATEWARD_FREEDOS=" + dir},
         "DATEWARD_FREEDOS names a folder without FDBOOT.IMG: " + dir + "\n"},
        {"session/kernel-boot.sh", {"freedos", build, dir + "/out", lines, "--install", "fdinst"},
         {"DATEWARD_FREEDOS=" + floppy_alone}, "FDNPKG.ZIP, for FDINST, is not beside FDBOOT.IMG in " + floppy_alone + "\n"},
        {"session/kernel-boot.sh", {"edrdos", build, dir + "/out", lines, "--install", "pkg"},
         {"DATEWARD_EDRDOS=" + floppy_alone}, "PKG/PKG.EXE, SvarDOS's PKG, is not beside EDRBOOT.IMG in " + floppy_alone + "\n"},
        {"session/dos-session.sh", {"msdos4", build, dir + "/out", "1999-12-31", "--again"}, {},
         "DATEWARD_MSDOS is not set: set it to the folder that holds MSDOS4.IMG\n"},
        {"session/dos-session.sh", {"freedos-jemmex", build, dir + "/out", "--rows", dir + "/good"}, {"DATEWARD_FREEDOS=" + floppy_alone},
         "DATEWARD_JEMM is not set: set it to the folder that holds JEMMEX.EXE\n"},
        {"session/boot-session.sh", {"freedos", build, dir + "/out", disk, boot, "--watch", "1979-12-31"}, {},
         "DATEWARD_FREEDOS is not set: set it to the folder that holds FDBOOT.IMG\n"},
    };
    std::ofstream(dir + "/good") << "1999-12-31\n--again\n";
    for (const auto &r : rows_) {
        std::string call = r.script;
        for (const std::string &a : r.args)
            call += " " + a;
        run_result got = script(r.script, r.args, r.env);
        EXPECT_EQ(got.status, LACKING_STATUS) << call << ": " << got.err;
        EXPECT_NE(got.err.find(r.lacking), std::string::npos) << call << ": " << got.err;
        std::filesystem::remove_all(dir + "/out");
    }
}

// The session driver (scripts/session/dos-session.sh, boot-session.sh and the
// tries and endings they share, session_run in
// scripts/session/session-tries.sh) as it is, on a record of a known
// behaviour: a scratch scripts/ folder whose driver files are links to the
// real ones, with limits of its own (three tries, a second of the clock a
// try) and two records. Every try of fixture does what a word of FIXTURE
// says (the try's own, or the last): finish (a run's files and END.TXT),
// noend (the files without END.TXT), crash (25 lines of its own, then exit
// 1), hang (the batch started, and DOS said it did not finish: exit 3),
// slow (the batch started, then longer than the clock's limit), xcpu or
// killed (the batch started, then SIGXCPU or SIGKILL, as the processor's
// limit and timeout -k end a try), and boot- before xcpu or hang: before the
// batch started. FIXTURE_SETUP=fail makes its preparation fail; FIXTURE_SAYS
// is its boot_says, FIXTURE_SESSION_DATE its session_date. broken is fixture
// whose preparation always fails. A boot of the fixture's own boot files
// runs on a layout of the fixture's (session/boot-layout.sh), whose try
// writes what it was given, and whose end fails where FIXTURE_DONE=fail. No
// emulator runs: a session takes a few forks, the slow one a second.
class SessionDriver : public ::testing::Test {
protected:
    std::string top = make_temp_dir(), scripts = top + "/scripts", build = top + "/build", log = top + "/sessions.log";

    void SetUp() override
    {
        namespace fs = std::filesystem;
        fs::create_directories(scripts + "/records");
        fs::create_directories(scripts + "/session");
        fs::create_directories(top + "/tests/dos/programs");
        fs::create_directories(build);
        for (const char *f : {"session/dos-session.sh", "session/boot-session.sh", "session/args.sh", "session/help.sh",
                              "session/records.sh", "session/session-tries.sh", "show-runs.sh"})
            fs::create_symlink(SOURCE_DIR "/scripts/" + std::string(f), scripts + "/" + f);
        fs::create_symlink(SOURCE_DIR "/tests/dos/programs/programs.txt", top + "/tests/dos/programs/programs.txt");
        std::string limits = read_file(SOURCE_DIR "/scripts/session/limits.sh");
        limits = std::regex_replace(limits, std::regex("\nsession_limit=[0-9]+"), "\nsession_limit=5");
        limits = std::regex_replace(limits, std::regex("\nsession_wall_limit=[0-9]+"), "\nsession_wall_limit=1");
        limits = std::regex_replace(limits, std::regex("\nsession_tries=[0-9]+"), "\nsession_tries=3");
        std::ofstream(scripts + "/session/limits.sh") << limits;
        std::ofstream(scripts + "/records/fixture.sh") <<
            "name=Fixture\nversion=\"Fixture DOS\"\ncpus=\"386 auto\"\nboot_says=${FIXTURE_SAYS:-}\n"
            "session_date=${FIXTURE_SESSION_DATE:-}\nboot_files=\"CONFIG.SYS AUTOEXEC.BAT\"\n"
            "emulator_missing() { :; }\nemulator_first_lines() { :; }\nemulator_last_line() { :; }\n"
            "emulator_prepare() { [ \"${FIXTURE_SETUP:-}\" != fail ] || { echo 'no disk for the fixture'; return 1; }; }\n"
            "emulator_reached_batch() { [ -f \"$dir/batch\" ]; }\n"
            "emulator_done() { :; }\n"
            "emulator_boot() {\n"
            "    n=$(($(cat \"$dir/tries\" 2>/dev/null || echo 0) + 1))\n"
            "    echo $n > \"$dir/tries\"\n"
            "    set -- $FIXTURE\n"
            "    if [ $n -le $# ]; then shift $((n - 1)); else eval \"set -- \\${$#}\"; fi\n"
            "    rm -f \"$dir/batch\"\n"
            "    case $1 in boot-*) ;; *) : > \"$dir/batch\" ;; esac\n"
            "    case $1 in\n"
            "        finish) cp -r \"$dir/disk\" \"$dir/result\"; cd \"$dir/result\"\n"
            "                printf 'The fixture ran.\\r\\n' > OUT1.TXT; printf '0\\r\\n' > RC1.TXT; : > SCREEN1.TXT\n"
            "                printf '1999-12-31 08:00:00\\r\\n' | tee BEFORE1.TXT > AFTER1.TXT; : > END.TXT ;;\n"
            "        noend) cp -r \"$dir/disk\" \"$dir/result\" ;;\n"
            "        crash) i=0; while [ $i -lt 25 ]; do i=$((i + 1)); echo \"the fixture's line $i\"; done; return 1 ;;\n"
            "        hang|boot-hang) return 3 ;;\n"
            "        slow) sleep 10 ;;\n"
            "        xcpu|boot-xcpu) kill -XCPU $$ ;;\n"
            "        killed) kill -KILL $$ ;;\n"
            "    esac\n"
            "}\n";
        std::ofstream(scripts + "/session/boot-layout.sh")
            << "boot_prepare() { :; }\n"
               "boot_try() {\n"
               "    mkdir \"$dir/result\"\n"
               "    printf '%s\\n' \"$boot_disk\" \"$boot_given\" \"$watch\" \"$protected_b\" \"$picture\" \"$picture_text\" "
               "\"$date\" \"$time\" > \"$dir/given\"\n"
               "}\n"
               "boot_done() { [ \"${FIXTURE_DONE:-}\" != fail ] || { echo 'the fixture could not clear up' >&2; return 1; }; }\n";
        // a second record, whose set-up fails at once
        std::ofstream(scripts + "/records/broken.sh")
            << ". \"$here/records/fixture.sh\"\nname=Broken\n"
               "emulator_prepare() { echo 'no disk for the broken fixture'; return 1; }\n";
        std::ofstream(build + "/DATEWARD.COM") << ""; // and each test program, empty
        std::istringstream list(read_file(SOURCE_DIR "/tests/dos/programs/programs.txt"));
        for (std::string line; std::getline(list, line);)
            if (!line.empty() && line[0] >= 'A' && line[0] <= 'Z')
                std::ofstream(build + "/" + line.substr(0, line.find(' ')) + ".COM") << "";
    }
    void TearDown() override { std::filesystem::remove_all(top); }

    run_result session(const std::string &dir, const std::vector<std::string> &env)
    {
        std::vector<std::string> vars = {"EMULATOR_LOG=" + log, "EMULATOR_LOG_GROUP=Endings"};
        vars.insert(vars.end(), env.begin(), env.end());
        return run({scripts + "/session/dos-session.sh", "fixture", build, dir, "1999-12-31"}, vars);
    }
};

// Each way a session ends, as the driver says it: its message, its exit
// status, how many tries it took, the line it adds to EMULATOR_LOG, and
// how each failed try ended in the log beside it, with the last 20 lines of
// the try's log (a crash's: its last 19 lines, and how the try ended).
TEST_F(SessionDriver, EndsEachWayAsItWent)
{
    const std::string finished = "", hang = "Fixture: DOS did not finish: the batch did not end within 5 s of the "
                                            "processor (1 s of the clock), or the machine stopped; its log is ",
                      failed = "Fixture: the emulator failed 3 times (it crashed, gave no result, or did not boot "
                               "as far as the batch); its last log is ",
                      set_up = "Fixture: the set-up failed: no disk for the fixture (its log is ",
                      says = "Fixture: the set-up failed: \"FIXTURE READY\" did not stand on the screen after the "
                             "boot as its record says; the screen after the boot is in ";
    const struct {
        std::vector<std::string> env;
        int status;
        std::string err; // its start
        int tries;       // -1: not tried, and no line in EMULATOR_LOG
        std::string failed_tries; // the statuses of the failed tries, in order
        bool whole = false;       // the log of the failed tries held whole
    } rows[] = {
        {{"FIXTURE=finish"}, 0, finished, 1, ""},
        {{"FIXTURE=crash finish"}, 0, finished, 2, "1", true},
        {{"FIXTURE=noend finish"}, 0, finished, 2, "4"}, // ended 0 without END.TXT
        {{"FIXTURE=crash noend finish"}, 0, finished, 3, "1 4"},
        {{"FIXTURE=crash"}, 1, failed, 3, "1 1 1"},
        {{"FIXTURE=noend"}, 1, failed, 3, "4 4 4"},
        {{"FIXTURE=crash crash crash finish"}, 1, failed, 3, "1 1 1"}, // no fourth try
        {{"FIXTURE=hang finish"}, 1, hang, 1, ""},    // never tried again
        {{"FIXTURE=slow finish"}, 1, hang, 1, ""},    // the clock's limit: 124
        {{"FIXTURE=xcpu finish"}, 1, hang, 1, ""},    // the processor's: 152
        {{"FIXTURE=killed finish"}, 1, hang, 1, ""},  // SIGKILL after SIGTERM: 137
        {{"FIXTURE=crash hang"}, 1, hang, 2, "1"},
        {{"FIXTURE=boot-hang finish"}, 0, finished, 2, "5"}, // out of time before the batch
        {{"FIXTURE=boot-xcpu boot-hang"}, 1, failed, 3, "5 5 5"},
        {{"FIXTURE=finish", "FIXTURE_SETUP=fail"}, 1, set_up, -1, ""},
        {{"FIXTURE=finish", "FIXTURE_SAYS=FIXTURE READY"}, 1, says, 1, ""},
    };
    int k = 0;
    for (const auto &r : rows) {
        std::string dir = top + "/session" + std::to_string(++k), call = r.env.back();
        std::remove(log.c_str());
        std::remove((top + "/sessions-failed-tries.log").c_str());
        run_result got = session(dir, r.env);
        EXPECT_EQ(got.status, r.status) << call << ": " << got.err;
        EXPECT_EQ(got.err.substr(0, r.err.size()), r.err) << call;
        if (r.status == 0) {
            EXPECT_NE(read_file(dir + "/fixture.log").find("Fixture: finished\n"), std::string::npos) << call;
        }
        std::string tries = read_file(dir + "/tries");
        EXPECT_EQ(tries, r.tries < 0 ? "" : std::to_string(r.tries) + "\n") << call << ": the tries made";
        std::smatch m;
        std::string line = read_file(log);
        if (r.tries < 0) {
            EXPECT_EQ(line, "") << call << ": a try was counted";
        } else {
            EXPECT_TRUE(std::regex_match(line, m, std::regex("fixture ([0-9]+) [0-9]+ [0-9]+ Endings\n"))) << call << ": " << line;
            EXPECT_EQ(m.size() > 1 ? m[1].str() : "", std::to_string(r.tries)) << call << ": the tries counted";
        }
        std::string ended, failed_log = read_file(top + "/sessions-failed-tries.log");
        std::regex each("\n?== fixture, [^\n]*, try ([0-9]+): status ([0-9]+)\n");
        for (auto it = std::sregex_iterator(failed_log.begin(), failed_log.end(), each); it != std::sregex_iterator(); ++it)
            ended += (ended.empty() ? "" : " ") + (*it)[2].str();
        EXPECT_EQ(ended, r.failed_tries) << call << ": the failed tries\n" << failed_log;
        if (r.whole) {
            std::string kept = "== fixture, " + dir + ", try 1: status 1\n";
            for (int line = 7; line <= 25; ++line)
                kept += "the fixture's line " + std::to_string(line) + "\n";
            EXPECT_EQ(failed_log, kept + "try 1: the emulator failed (status 1)\n") << call;
        }
    }
}

// A kernel's own boot (scripts/session/boot-session.sh): each try is given
// the disk and the folder of boot files, --watch, --protected's floppy,
// --picture's file and text (which watch too), and the clock, from the
// arguments as given; a boot that finished leaves no result folder, and one
// whose end fails, fails.
TEST_F(SessionDriver, BootSessionGivesEachTryItsArgumentsAndFailsWhereItsEndFails)
{
    std::string disk = top + "/disk.img", boot = top + "/boot", dir = top + "/session";
    std::ofstream(disk) << "";
    std::filesystem::create_directories(boot);
    const struct { std::vector<std::string> args, env; int status; std::string given; } rows[] = {
        {{"--watch", "1979-12-31", "23:59:00"}, {}, 0, "1\n\n\n\n1979-12-31\n23:59:00\n"},
        {{"--protected", top + "/b.img", "--picture", top + "/shot.png", "Setting system date to :", "2000-02-29",
          "00:00:01"},
         {},
         0,
         "1\n" + top + "/b.img\n" + top + "/shot.png\nSetting system date to :\n2000-02-29\n00:00:01\n"},
        {{"1999-12-31", "08:00:00"}, {"FIXTURE_DONE=fail"}, 1, "\n\n\n\n1999-12-31\n08:00:00\n"},
    };
    for (const auto &r : rows) {
        std::vector<std::string> argv = {scripts + "/session/boot-session.sh", "fixture", build, dir, disk, boot};
        argv.insert(argv.end(), r.args.begin(), r.args.end());
        run_result got = run(argv, r.env);
        std::string call = r.args[0] + (r.env.empty() ? "" : ", " + r.env[0]);
        EXPECT_EQ(got.status, r.status) << call << ": " << got.err;
        EXPECT_EQ(read_file(dir + "/given"), disk + "\n" + boot + "\n" + r.given) << call;
        if (r.status == 0)
            EXPECT_FALSE(std::filesystem::exists(dir + "/result")) << call;
        else
            EXPECT_NE(got.err.find("the fixture could not clear up"), std::string::npos) << call << ": " << got.err;
        std::filesystem::remove_all(dir);
    }
}

// What run.sh shows after its build (scripts/show-runs.sh), where one
// session fails and another finishes: each session's status is written
// (no "No such file"), the failing one's log is shown on standard error,
// the finished one's run on standard output, and the exit status is 1.
TEST_F(SessionDriver, ShowRunsShowsAFailingSessionAndEndsWithOne)
{
    run_result r = run({scripts + "/show-runs.sh", build, "1999-12-31"},
                       {"FIXTURE=finish", "DATEWARD_LINUX_PROGRAM=true", "EMULATOR_LOG=" + log});
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_EQ((r.out + r.err).find("No such file"), std::string::npos) << r.out << r.err;
    EXPECT_NE(r.err.find("Broken: the set-up failed: no disk for the broken fixture (its log is "), std::string::npos)
        << r.err;
    EXPECT_NE(r.out.find("== DATEWARD.COM in Broken (processor: auto), the clock at 1999-12-31 08:00:00 ==\n"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("== DATEWARD.COM in Fixture (processor: auto), the clock at 1999-12-31 08:00:00 ==\n"
                         "The fixture ran.\n(exit status 0)\nDOS date before: 1999-12-31 08:00:00\n"
                         "DOS date after:  1999-12-31 08:00:00\n"),
              std::string::npos)
        << r.out;
}

// What run.sh shows of each session (scripts/show-runs.sh) and the clock it
// ran on: with the build folder alone, the host's date; the words that its
// DOS kept the date it booted on, for a date before 1980 on a record whose
// DOS refuses one (session_date) alone; and where this machine has no clock
// that can be read, the same main on the stand-in clock, whose date to set
// goes through a file of TMPDIR, gone afterwards. Here TMPDIR is the test's
// own, and the stand-in main a script that writes a date there.
TEST_F(SessionDriver, ShowRunsSaysTheClockOfEachSession)
{
    std::string tmp = top + "/tmp";
    std::filesystem::create_directories(tmp);
    std::filesystem::create_directories(build + "/tests");
    std::ofstream(build + "/tests/dateward_fake") << "#!/bin/sh\necho 'The stand-in ran.'\n"
                                                      "echo '15 3 2000' > \"$DATEWARD_FAKE_RECORD\"\n";
    std::filesystem::permissions(build + "/tests/dateward_fake", std::filesystem::perms::owner_all);
    bool clock = false;
    for (const char *rtc : {"/dev/rtc0", "/dev/rtc"})
        if (std::filesystem::exists(rtc)) {
            clock = access(rtc, R_OK) == 0;
            break;
        }
    const std::string kept = " (its DOS takes no date before 1980: it kept the date it booted on)";
    const struct { std::vector<std::string> args; const char *session_date, *clock, *kept; } rows[] = {
        {{}, "", "the host's date", ""},
        {{"1979-12-31"}, "1997-07-01", "1979-12-31 08:00:00", kept.c_str()},
        {{"1999-12-31"}, "1997-07-01", "1999-12-31 08:00:00", ""},
        {{"1979-12-31"}, "", "1979-12-31 08:00:00", ""},
    };
    for (const auto &row : rows) {
        std::vector<std::string> argv = {scripts + "/show-runs.sh", build};
        argv.insert(argv.end(), row.args.begin(), row.args.end());
        run_result r = run(argv, {"FIXTURE=finish", "DATEWARD_LINUX_PROGRAM=true", "EMULATOR_LOG=" + log,
                                  "TMPDIR=" + tmp, std::string("FIXTURE_SESSION_DATE=") + row.session_date});
        std::string call = row.args.empty() ? "the build folder alone" : row.args[0] + ", " + row.session_date;
        EXPECT_EQ(r.status, 1) << call << ": " << r.err; // the broken one's
        EXPECT_NE(r.out.find("== DATEWARD.COM in Fixture (processor: auto), the clock at " + std::string(row.clock) +
                             " ==\nThe fixture ran.\n(exit status 0)\nDOS date before: 1999-12-31 08:00:00" + row.kept +
                             "\nDOS date after:  1999-12-31 08:00:00\n"),
                  std::string::npos)
            << call << ": " << r.out;
        if (clock) {
            EXPECT_NE(r.out.find("/dateward, on this machine's clock ==\n"), std::string::npos) << call << ": " << r.out;
        } else {
            EXPECT_NE(r.out.find(" (" + build + "/tests/dateward_fake) ==\nThe stand-in ran.\n(exit status 0)\n"
                                 "the date it would set: 2000-03-15\n"),
                      std::string::npos)
                << call << ": " << r.out;
        }
        EXPECT_TRUE(std::filesystem::is_empty(tmp)) << call << ": it left a file in TMPDIR";
    }
}

// A kernel's folder given relative to where run.sh or test.sh is started
// still names it after they change folder (scripts/absolute-folders.sh):
// made absolute and handed on to what they run; an absolute one, and one
// that names no folder here, are left as they are.
TEST(RunScriptFolders, ARelativeFolderNamesTheSameFolderAfterwards)
{
    std::string dir = make_temp_dir();
    std::filesystem::create_directories(dir + "/floppies/freedos");
    run_result r = run({"sh", "-c",
                        "cd \"$0\" && . \"$1\" && cd / && sh -c 'printf \"%s\\n\" \"$DATEWARD_FREEDOS\" \"$DATEWARD_MSDOS\" "
                        "\"$DATEWARD_EDRDOS\"'",
                        dir, SOURCE_DIR "/scripts/absolute-folders.sh"},
                       {"DATEWARD_FREEDOS=floppies/freedos", "DATEWARD_MSDOS=/elsewhere/msdos4",
                        "DATEWARD_EDRDOS=floppies/none"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, dir + "/floppies/freedos\n/elsewhere/msdos4\nfloppies/none\n");
    std::filesystem::remove_all(dir);
}
