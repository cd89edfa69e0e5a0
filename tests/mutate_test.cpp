// bench/mutate.sh, the mutation bench, against known answers: the faults it
// makes in a small file of each language (tests/fixtures/mutate/, with the
// list worked out by hand from its rules in mutants.txt), the sample a seed
// picks, a wrong use, and one whole run on a tiny project
// (tests/fixtures/mutate-project/) whose tests catch some faults and let
// others pass, and which it leaves as it found it, also when ended.

#include <algorithm>
#include <filesystem>
#include <numeric>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "run.h"

namespace fs = std::filesystem;

static const std::string tool = SOURCE_DIR "/bench/mutate.sh";

// The tool run from the top of the checkout.
static run_result mutate(const std::vector<std::string> &args)
{
    std::vector<std::string> argv = {"sh", "-c", "cd \"$0\" && exec bench/mutate.sh \"$@\"", SOURCE_DIR};
    argv.insert(argv.end(), args.begin(), args.end());
    return run(argv);
}

static std::vector<std::string> lines(const std::string &text)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        out.push_back(line);
    return out;
}

// Every rule of every language on a fixture's lines, and what each
// language leaves alone: comments, strings, a here-document, an include,
// a template's angle brackets, a file descriptor, int's vector, the one
// command of a body.
TEST(Mutate, ListsTheFaultsOfEachLanguage)
{
    run_result r = mutate({"--list", "tests/fixtures/mutate"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, read_file(SOURCE_DIR "/tests/fixtures/mutate/mutants.txt"));
}

// A sample is the faults that Park and Miller's generator, from the seed,
// picks by a partial Fisher-Yates shuffle, in the list's order; a seed
// chosen at random is said, and picks the same again.
TEST(Mutate, SamplesWhatTheSeedPicks)
{
    std::vector<std::string> all = lines(read_file(SOURCE_DIR "/tests/fixtures/mutate/mutants.txt"));
    ASSERT_GT(all.size(), 100u);
    for (long long seed : {7LL, 2147483646LL}) {
        std::vector<size_t> at(all.size());
        std::iota(at.begin(), at.end(), 0);
        std::set<size_t> picked;
        long long x = seed;
        for (size_t i = 0; i < 5; ++i) {
            x = x * 16807 % 2147483647;
            size_t j = i + size_t(double(x) / 2147483647 * double(all.size() - i));
            std::swap(at[i], at[j]);
            picked.insert(at[i]);
        }
        std::string expected;
        for (size_t i : picked)
            expected += all[i] + "\n";
        std::string s = std::to_string(seed);
        run_result r = mutate({"--list", "--sample", "5", "--seed", s, "tests/fixtures/mutate"});
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, expected) << "seed " << seed;
        EXPECT_EQ(r.err, "seed " + s + " (--sample 5 --seed " + s + " picks the same)\n");
    }
    run_result r = mutate({"--list", "--sample", "5", "tests/fixtures/mutate"});
    EXPECT_EQ(r.status, 0) << r.err;
    std::string seed = r.err.substr(5, r.err.find(' ', 5) - 5);
    EXPECT_EQ(r.err, "seed " + seed + " (--sample 5 --seed " + seed + " picks the same)\n");
    EXPECT_EQ(lines(r.out).size(), 5u);
    EXPECT_EQ(mutate({"--list", "--sample", "5", "--seed", seed, "tests/fixtures/mutate"}).out, r.out);
}

TEST(Mutate, AWrongUseIsRefusedAndNamed)
{
    const struct { std::vector<std::string> args; std::string message; } rows[] = {
        {{"--list", "--bogus", "src"}, "Not an option: --bogus"},
        {{"--list"}, "usage: bench/mutate.sh [OPTIONS] FILE|FOLDER..."},
        {{"--list", "--sample", "0", "src"}, "Not a number of faults: 0 (give 1 or more, or all)"},
        {{"--list", "--seed", "2147483647", "src"}, "Not a seed: 2147483647 (give 1 to 2147483646)"},
        {{"--list", "--seed", "0", "src"}, "Not a seed: 0 (give 1 to 2147483646)"},
        {{"--list", "-j", "x", "src"}, "Not a number of workers: x"},
        {{"--list", "--limit", "0", "src"}, "Not a number of seconds: 0"},
        {{"--list", "--limit"}, "--limit needs a value"},
        {{"--list", "no-such-file"}, "No such file or folder: no-such-file"},
        {{"--list", "README.md"}, "Not in a language it knows: README.md"},
        {{"--list", "/"}, "Not in the checkout " + fs::canonical(SOURCE_DIR).string() + ": /"},
    };
    for (const auto &row : rows) {
        run_result r = mutate(row.args);
        EXPECT_EQ(r.status, 2) << row.message;
        EXPECT_EQ(r.err, "bench/mutate.sh: " + row.message + "\nbench/mutate.sh --help tells more.\n");
        EXPECT_EQ(r.out, "");
    }
}

// The fixture project in a folder of its own, and the names in it.
// (Its folder open to every user: run as root, the bench runs the faults
// as nobody.)
static std::string project()
{
    std::string top = make_temp_dir(), dir = top + "/limit";
    fs::permissions(top, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                             fs::perms::others_read | fs::perms::others_exec);
    fs::copy(SOURCE_DIR "/tests/fixtures/mutate-project", dir);
    return dir;
}

static std::set<std::string> names_in(const std::string &dir)
{
    std::set<std::string> names;
    for (const auto &entry : fs::directory_iterator(dir))
        names.insert(entry.path().filename().string());
    return names;
}

// Each fault of limit.sh ends as its tests make it end: the build (which
// runs limit.sh 0) fails or hangs, the fast test (5 is below) or the
// slower one (10 is not) fails, or both pass and it survives.
TEST(Mutate, RunsEachFaultAgainstTheFastPartThenTheWholeSuite)
{
    std::string dir = project();
    run_result r = run({tool, "--tree", dir, "-j", "2", "--limit", "3", "--fast", "-L fast", dir + "/limit.sh"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_NE(r.out.find("11 faults in 1 file; trying every one\n"
                         "the fast part: ctest -L fast; then the whole suite\n"),
              std::string::npos)
        << r.out;
    for (const char *ended : {"limit.sh:7 not: ran past 3 s (a hang)", "limit.sh:7 file: SURVIVED",
                              "limit.sh:7 plus1: SURVIVED", "limit.sh:7 minus1: SURVIVED",
                              "limit.sh:8 reverse: caught by the fast part", "limit.sh:8 loosen: caught by the whole suite",
                              "limit.sh:8 plus1: caught by the whole suite", "limit.sh:8 minus1: SURVIVED",
                              "limit.sh:8 zero: caught by the fast part", "limit.sh:11 exit: the build failed",
                              "limit.sh:11 drop: SURVIVED"})
        EXPECT_NE(r.out.find(std::string(ended) + ", "), std::string::npos) << ended << "\n" << r.out;
    EXPECT_NE(r.out.find("survivors: 5 (the whole suite passed with each)\n"
                         "  limit.sh:7 file\n"
                         "    before: while [ ! -e \"$0\" ]; do sleep 1; done\n"
                         "    after:  while [ ! -f \"$0\" ]; do sleep 1; done\n"
                         "  limit.sh:7 plus1\n"
                         "    before: while [ ! -e \"$0\" ]; do sleep 1; done\n"
                         "    after:  while [ ! -e \"$0\" ]; do sleep 2; done\n"
                         "  limit.sh:7 minus1\n"
                         "    before: while [ ! -e \"$0\" ]; do sleep 1; done\n"
                         "    after:  while [ ! -e \"$0\" ]; do sleep 0; done\n"
                         "  limit.sh:8 minus1\n"
                         "    before: if [ \"$1\" -lt 10 ]; then\n"
                         "    after:  if [ \"$1\" -lt 9 ]; then\n"
                         "  limit.sh:11 drop\n"
                         "    before: exit 0\n"
                         "    after:  \n\n"
                         "folder                     made  tried  build   fast  whole   hang  survived   caught\n"
                         ".                            11     11      1      2      2      1         5     55 %\n"
                         "all                          11     11      1      2      2      1         5     55 %\n"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("the build failed for 1 of them: caught, but each cost a build\n"), std::string::npos);
    EXPECT_EQ(names_in(dir), (std::set<std::string>{"CMakeLists.txt", "limit.sh"})) << "it left files behind";
    fs::remove_all(fs::path(dir).parent_path());
}

// Ended while a fault hangs (the first, a loop in the build), it ends at
// once, and every process it started with it, and removes what it made.
TEST(Mutate, EndedLeavesNothingBehind)
{
    std::string dir = project();
    run_result r = run({"sh", "-c",
                        "\"$0\" --tree \"$1\" -j 1 --limit 60 --fast '-L fast' \"$1/limit.sh\" > \"$1.out\" 2>&1 &\n"
                        "pid=$! n=0\n"
                        "until grep -q '^without a fault' \"$1.out\" || [ $n -ge 300 ]; do sleep 0.1; n=$((n + 1)); done\n"
                        "sleep 1\n"
                        "kill -TERM $pid\n"
                        "n=0\n"
                        "while [ $n -lt 200 ] && ps -o stat= -p $pid | grep -q '^[^Z]'; do sleep 0.1; n=$((n + 1)); done\n"
                        "[ $n -lt 200 ] || { echo 'it did not end within 20 s'; kill -KILL $pid; }\n"
                        "status=0\n"
                        "wait $pid || status=$?\n"
                        "echo $status\n"
                        "ps -e -o args= | grep -F \"$1\" | grep -v -e grep -e '^sh -c' || true\n",
                        tool, dir});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "143\n") << "its status, and the processes left\n" << read_file(dir + ".out");
    EXPECT_EQ(names_in(dir), (std::set<std::string>{"CMakeLists.txt", "limit.sh"})) << "it left files behind";
    fs::remove_all(fs::path(dir).parent_path());
}

// A run it cannot make is refused before it builds anything, and leaves
// nothing: inside two runs of its own (the suite's run of it on the project
// is one, and a fault that made it run for real on the checkout would be
// the second), or of a file that the copy leaves out (a build folder's).
TEST(Mutate, RefusesARunItCannotMake)
{
    std::string dir = project();
    fs::create_directories(dir + "/build-old");
    fs::copy_file(dir + "/limit.sh", dir + "/build-old/limit.sh");
    const struct { std::string file, depth, message; } rows[] = {
        {"limit.sh", "2", "refused: it runs inside two runs of its own (DATEWARD_MUTATE_DEPTH=2)"},
        {"build-old/limit.sh", "", "not among the checkout's files (ignored by git?): build-old/limit.sh"},
    };
    for (const auto &row : rows) {
        run_result r = run({tool, "--tree", dir, "-j", "2", "--limit", "3", "--fast", "-L fast", dir + "/" + row.file},
                           {row.depth.empty() ? "DATEWARD_MUTATE_DEPTH" : "DATEWARD_MUTATE_DEPTH=" + row.depth});
        EXPECT_EQ(r.status, 1) << row.file;
        EXPECT_EQ(r.err, "bench/mutate.sh: " + row.message + "\n");
        EXPECT_EQ(names_in(dir), (std::set<std::string>{"CMakeLists.txt", "build-old", "limit.sh"}));
    }
    fs::remove_all(fs::path(dir).parent_path());
}
