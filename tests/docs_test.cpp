// The documents against the program: every example of its output in the
// README and the DOS notes is what the program prints for the same clock,
// each message is described in all three documents, and the man page
// carries the version and the licence.

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "run.h"

// The lines of text after the line that holds intro: a ``` block in the
// README, or in the DOS notes the lines between a "C:\> DATEWARD" and the
// next prompt, each less its indent of two.
static std::string example(const std::string &text, const std::string &intro)
{
    size_t at = text.find(intro);
    if (at == std::string::npos)
        return "(no \"" + intro + "\")";
    if (text.find("```\n", at) < text.find("  C:\\> DATEWARD\n", at)) {
        size_t from = text.find("```\n", at) + 4;
        return text.substr(from, text.find("```", from) - from);
    }
    size_t from = text.find("  C:\\> DATEWARD\n", at);
    if (from == std::string::npos)
        return "(no example after \"" + intro + "\")";
    std::string lines;
    for (size_t p = text.find('\n', from) + 1; p < text.size();) {
        size_t end = text.find('\n', p);
        std::string line = text.substr(p, end - p);
        if (line == "  C:\\>")
            return lines;
        lines += (line.size() >= 2 ? line.substr(2) : line) + "\n";
        p = end + 1;
    }
    return "(no prompt after the example after \"" + intro + "\")";
}

TEST(Documents, EveryExampleIsWhatTheProgramPrints)
{
    const struct { const char *file, *intro, *rtc, *now; } rows[] = {
        // 946684798: 1999-12-31 23:59:58 UTC
        {"README.md", "With the fault (`./run.sh 1900-03-15`):", "19 00 03 15", nullptr},
        {"README.md", "Without the fault", "19 99 12 31", "946684798"},
        {"package/DATEWARD.TXT.in", "A run with the fault present:", "19 00 03 15", nullptr},
        {"package/DATEWARD.TXT.in", "A run without the fault", "19 99 12 31", "946684798"},
    };
    for (const auto &r : rows) {
        std::vector<std::string> env = {std::string("DATEWARD_FAKE_RTC=") + r.rtc, "TZ=UTC",
                                        "DATEWARD_FAKE_RECORD=/dev/null"};
        if (r.now)
            env.push_back(std::string("DATEWARD_FAKE_TIME=") + r.now);
        run_result p = run({DATEWARD_FAKE}, env);
        EXPECT_EQ(p.status, 0);
        std::string text = read_file(std::string(SOURCE_DIR "/") + r.file);
        EXPECT_EQ(example(text, r.intro), p.out) << r.file << ": the example after " << r.intro;
    }
}

// The text with each run of blanks and line ends as one blank, so that a
// phrase is found however a document wraps it.
static std::string folded(const std::string &text)
{
    std::string out;
    for (char c : text) {
        bool blank = c == ' ' || c == '\n' || c == '\r';
        if (!blank)
            out += c;
        else if (!out.empty() && out.back() != ' ')
            out += ' ';
    }
    return out;
}

// Each message in the same words in the README, the DOS notes and the man
// page, with what it means for the date.
TEST(Documents, EachMessageIsDescribedInAllThree)
{
    const char *files[] = {"README.md", "package/DATEWARD.TXT.in", "src/dateward.1.in"};
    const char *messages[] = {"Cannot read the real-time clock.", "Cannot set the system date.",
                              "Cannot write to standard output."};
    for (const char *f : files) {
        std::string text = folded(read_file(std::string(SOURCE_DIR "/") + f));
        ASSERT_FALSE(text.empty()) << f;
        for (const char *m : messages)
            EXPECT_NE(text.find(m), std::string::npos) << f << " lacks " << m;
        EXPECT_NE(text.find("whether or not anyone reads the report"), std::string::npos)
            << f << " does not say that a lost output still makes the repair";
        EXPECT_NE(text.find("a day the month lacks, such as 02/30, or bytes that are not digits"),
                  std::string::npos)
            << f << " does not give the impossible dates";
    }
}

// Plain ASCII, which every DOS code page shows alike, in lines that fit
// an 80-column screen.
TEST(Documents, TheDosNotesFitAnEightyColumnScreen)
{
    std::string notes = read_file(SOURCE_DIR "/package/DATEWARD.TXT.in");
    ASSERT_FALSE(notes.empty());
    size_t number = 1, start = 0;
    for (size_t end; (end = notes.find('\n', start)) != std::string::npos; start = end + 1, ++number) {
        std::string line = notes.substr(start, end - start);
        EXPECT_LE(line.size(), 79u) << "line " << number << ": " << line;
        for (char c : line)
            EXPECT_TRUE(c >= ' ' && c <= '~') << "line " << number << " is not plain ASCII: " << line;
    }
}

TEST(ManPage, CarriesTheVersionAndTheLicence)
{
    std::string man = read_file(MAN_PAGE);
    EXPECT_EQ(man.substr(0, man.find('\n')),
              ".TH DATEWARD 1 " DATEWARD_DATE " \"DATEWARD " PROJECT_VERSION "\" \"User Commands\"");
    EXPECT_NE(man.find("MIT licence"), std::string::npos);
    EXPECT_EQ(man.find('@'), std::string::npos) << "a template variable left unfilled";
}

// The README's command for trying the logic on the stand-in clock runs as
// it says: the clock's bytes given, the repair made, no date changed.
TEST(Readme, TheStandInCommandRunsAsWritten)
{
    std::string readme = read_file(SOURCE_DIR "/README.md");
    const std::string command = "DATEWARD_FAKE_RTC=\"";
    size_t at = readme.find(command);
    ASSERT_NE(at, std::string::npos) << "the README gives no stand-in command";
    size_t from = at + command.size(), to = readme.find('"', from);
    std::string bytes = readme.substr(from, to - from);
    const std::string rest = "\" build/tests/dateward_fake\n";
    EXPECT_EQ(readme.substr(to, rest.size()), rest);
    run_result r = run({DATEWARD_FAKE}, {"DATEWARD_FAKE_RTC=" + bytes});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("Y2K date bug encountered.\n"), std::string::npos) << r.out;
}

// The README's table of failures as the stand-in clock meets each row: the
// message and exit status 1, and the system date as the row's last column
// says: "as it was" (no date handed to the set-date service) or repaired.
TEST(Readme, TheTableOfFailuresHoldsForTheStandIn)
{
    std::string readme = read_file(SOURCE_DIR "/README.md");
    const struct {
        const char *message;
        std::vector<std::string> env;
        bool full_disk;
    } rows[] = {
        {"Cannot read the real-time clock.", {"DATEWARD_FAKE_RTC"}, false},
        {"Cannot read the real-time clock.", {"DATEWARD_FAKE_RTC=19 00 00 15"}, false}, // no service: month 00
        {"Cannot set the system date.", {"DATEWARD_FAKE_RTC=19 00 02 30"}, false},
        {"Cannot set the system date.", {"DATEWARD_FAKE_RTC=19 00 ff ff"}, false},
        {"Cannot set the system date.", {"DATEWARD_FAKE_RTC=19 00 03 15", "DATEWARD_FAKE_REFUSE=1"}, false},
        {"Cannot write to standard output.", {"DATEWARD_FAKE_RTC=19 00 03 15"}, true},
    };
    std::string dir = make_temp_dir(), record = dir + "/record";
    for (const auto &r : rows) {
        size_t at = readme.find(std::string("| `") + r.message + "` |");
        ASSERT_NE(at, std::string::npos) << "no row for " << r.message;
        std::string row = readme.substr(at, readme.find('\n', at) - at);
        std::string date = row.substr(row.rfind("| ", row.size() - 3) + 2);
        std::vector<std::string> env = r.env;
        env.push_back("DATEWARD_FAKE_RECORD=" + record);
        std::remove(record.c_str());
        run_result p = run({DATEWARD_FAKE}, env, r.full_disk ? output{output::device, "/dev/full"} : output{});
        EXPECT_EQ(p.err, std::string(r.message) + "\n") << r.env.back();
        EXPECT_EQ(p.status, 1) << r.env.back();
        bool refused = r.env.back() == "DATEWARD_FAKE_REFUSE=1";
        bool changed = !read_file(record).empty() && !refused;
        EXPECT_EQ(changed, date.rfind("as it was", 0) != 0) << r.env.back() << ": the row says " << date;
    }
    std::filesystem::remove_all(dir);
}
