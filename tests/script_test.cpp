// run.sh as a user meets it before anything is built: its help, and a
// wrong use refused with exit status 2 and a message that names what is
// wrong. The checks are run on their own, through the functions run.sh
// calls (scripts/session-args.sh); run.sh itself runs only with stand-ins
// for the set-up's and the build's tools first on its PATH, so that a check
// that stopped working cannot reach apt-get or a build.

#include <cstdlib>
#include <filesystem>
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
                                     "cd \"$0\" && here=$(pwd)/scripts && . scripts/session-args.sh && "
                                     "session_usage=./run.sh && session_args \"$@\" && session_runnable",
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

    run_result run_script(const std::vector<std::string> &args)
    {
        std::vector<std::string> argv = {run_sh};
        argv.insert(argv.end(), args.begin(), args.end());
        return run(argv, {"PATH=" + bin + ":" + std::getenv("PATH")});
    }
};

TEST_F(RunScript, HelpExplainsEveryOption)
{
    run_result r = run_script({"--help"});
    EXPECT_EQ(r.status, 0);
    // each a word of its own: 286 is not found inside 80286
    for (const char *word : {"--cpu", "8086", "80186", "286", "386", "486", "pentium", "auto", "--fakertc",
                             "FAIL", "eight hex digits", "--again", "--midnight", "--room", "LEAST", "--probe", "TIMER", "CLOCK", "HIGH", "--full-disk",
                             "--program", "-h, --help", "1900-01-01 to 2099-12-31", "dosbox-x", "freedos", "msdos4",
                             "edrdos", "DATEWARD_MSDOS", "scripts/setup.sh", "DATEWARD_NO_SETUP=1"})
        EXPECT_TRUE(std::regex_search(r.out, std::regex("(^|[\\s(,])" + escaped(word) + "($|[\\s),.:;])")))
            << "the help lacks " << word;
    EXPECT_EQ(run_script({"-h"}).out, r.out);
    EXPECT_EQ(read_file(reached), "") << "the help reached the set-up or the build";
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
                     "Info-ZIP zip (zip), Info-ZIP unzip (unzip), QEMU with SeaBIOS (qemu-system-i386), "
                     "Bochs with its BIOS and text display (bochs), Node.js (node), npm.\n"
                     "This system has no apt-get: install these with the system's own packages, then run again "
                     "with DATEWARD_NO_SETUP=1.\n");
    std::filesystem::remove_all(bin);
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
        for (const char *tool : {"dirname", "cat", "rm", "grep", "mkdir", "wc", "tail"})
            std::filesystem::create_symlink(where(tool), bin + "/" + tool);
        auto stand_in = [&](const std::string &name, const std::string &body) {
            std::ofstream(bin + "/" + name) << "#!/bin/sh\n" << body;
            std::filesystem::permissions(bin + "/" + name, std::filesystem::perms::owner_all);
        };
        for (const char *tool : {"cmake", "make", "g++", "faketime", "mformat", "zip", "unzip", "git",
                                 "qemu-system-i386", "node", "sleep"})
            stand_in(tool, "");
        stand_in("id", "echo 0\n");
        stand_in("npm", "echo \"npm $*\" >> '" + calls + "'\necho 'added 1 package'\n");
        stand_in("apt-get", "echo \"$*\" >> '" + calls + "'\necho 'Reading package lists...'\n"
                            "if [ ! -f '" + bin + "/held' ]; then : > '" + bin + "/held'\n"
                            "echo 'E: Could not get lock /var/lib/apt/lists/lock' >&2; exit 100; fi\n" +
                            (fails ? "case $* in *install*) echo 'E: Unable to locate package bochs-term' >&2; exit 100 ;; esac\n"
                                   : ""));
        std::filesystem::create_directory(tree + "/scripts");
        std::filesystem::copy_file(SOURCE_DIR "/scripts/setup.sh", tree + "/scripts/setup.sh");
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
        run_result r = run({SOURCE_DIR "/scripts/dos-session.sh", "--describe", row.record}, env);
        EXPECT_EQ(r.status, 0) << r.err;
        std::string out = r.out, key = "\nmissing=";
        size_t at = out.find(key);
        ASSERT_NE(at, std::string::npos) << out;
        EXPECT_EQ(out.substr(at + key.size(), out.find('\n', at + 1) - at - key.size()), row.missing) << row.record;
    }
    std::filesystem::remove_all(bin);
}

// The programs of the build, as tests/dos/programs.txt lists the test
// programs, and DATEWARD, in the order of their names.
static std::string programs_of_the_build()
{
    std::istringstream list(read_file(SOURCE_DIR "/tests/dos/programs.txt"));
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
                                         "cd \"$0\" && here=$(pwd)/scripts && . scripts/session-args.sh && "
                                         "session_args \"$@\" && echo \"$cpu $program\"",
                                         SOURCE_DIR, "--cpu", r.given, "--program", "daywalk"};
        run_result got = run(argv);
        EXPECT_EQ(got.status, 0) << r.given << ": " << got.err;
        EXPECT_EQ(got.out, std::string(r.cpu) + " DAYWALK\n") << r.given;
    }
}

// A session that no emulator here can run is refused before the build,
// naming the emulators that could and what each lacks.
TEST(RunChecks, ASessionNoEmulatorHereCanRunIsRefused)
{
    run_result got = check({"--cpu", "486"}, {"DATEWARD_FREEDOS", "DATEWARD_MSDOS", "DATEWARD_EDRDOS", "DATEWARD_JEMM"});
    EXPECT_EQ(got.status, 2);
    EXPECT_EQ(got.err, "No emulator here can run a session with a processor 486: edrdos, freedos, "
                       "freedos-highhalf, freedos-jemmex, msdos4, msdos4-highhalf could, but "
                       "DATEWARD_EDRDOS is not set: set it to the folder that holds EDRBOOT.IMG; "
                       "DATEWARD_FREEDOS is not set: set it to the folder that holds FDBOOT.IMG; "
                       "DATEWARD_JEMM is not set: set it to the folder that holds JEMMEX.EXE; "
                       "DATEWARD_MSDOS is not set: set it to the folder that holds MSDOS4.IMG\n"
                       "./run.sh --help tells more.\n");
    EXPECT_EQ(check({"--cpu", "8086", "--full-disk"}).status, 0) << "DOSBox-X has both";
    got = check({"--cpu", "386", "--full-disk"});
    EXPECT_EQ(got.status, 0) << got.err; // DOSBox-X
}
