// The documents against the program: every example of its output in the
// README and the DOS notes is what the program prints for the same clock,
// each message is described in all three documents, and the man page
// carries the version and the licence.

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <regex>
#include <sstream>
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

// The messages on standard error, as their sources write them: each text
// that the program sends to std::cerr (src/dateward.cpp), and on DOS the
// start-up's refusals (platform/dos/start.S), each its .ascii pieces up to
// a CR LF, with a # for each digit of the need that the link gives
// (.byte __room_digit_N).
static std::vector<std::string> program_messages()
{
    std::string source = read_file(SOURCE_DIR "/src/dateward.cpp");
    std::vector<std::string> found;
    std::regex said("std::cerr << \"([^\"]*)\"");
    for (auto it = std::sregex_iterator(source.begin(), source.end(), said); it != std::sregex_iterator(); ++it)
        found.push_back((*it)[1]);
    return found;
}

static std::vector<std::string> dos_start_messages()
{
    std::istringstream source(read_file(SOURCE_DIR "/platform/dos/start.S"));
    std::vector<std::string> found;
    std::string text;
    std::smatch m;
    const std::regex ascii("^\\s*\\.ascii\\s+\"(.*)\""), digits("^\\s*\\.byte\\s+__room_digit_");
    for (std::string line; std::getline(source, line);) {
        if (std::regex_search(line, m, ascii))
            text += m[1];
        else if (std::regex_search(line, digits))
            for (size_t at = 0; (at = line.find("__room_digit_", at)) != std::string::npos; ++at)
                text += '#';
        size_t end = text.find("\\r\\n");
        if (end != std::string::npos) {
            found.push_back(text.substr(0, end));
            text.clear();
        }
    }
    return found;
}

// text as a regular expression that matches it alone, a # any digit.
static std::string escaped(const std::string &text)
{
    std::string out;
    for (char c : text) {
        if (c == '#')
            out += "[0-9]";
        else if (std::string(".^$|()[]{}*+?\\").find(c) != std::string::npos)
            out += std::string("\\") + c;
        else
            out += c;
    }
    return out;
}

static std::regex pattern(const std::string &text)
{
    return std::regex(escaped(text));
}

// Each message in the same words in the README and the DOS notes, and the
// program's own also in the man page (the start-up's are DOS's alone), with
// what it means for the date. The messages are read from their sources, so
// that a new one is not missed; the five known ones are among them.
TEST(Documents, EachMessageIsDescribedInAllThree)
{
    std::vector<std::string> program = program_messages(), dos = dos_start_messages();
    for (const char *m : {"Cannot read the real-time clock.", "Cannot set the system date.",
                          "Cannot write to standard output."})
        EXPECT_EQ(std::count(program.begin(), program.end(), m), 1) << "src/dateward.cpp: " << m;
    for (const char *m : {"Not enough memory: DATEWARD needs #,### bytes.",
                          "DATEWARD requires an 80386 or later processor."})
        EXPECT_EQ(std::count(dos.begin(), dos.end(), m), 1) << "platform/dos/start.S: " << m;
    const struct { const char *file; bool dos; } files[] = {
        {"README.md", true}, {"package/DATEWARD.TXT.in", true}, {"src/dateward.1.in", false}};
    for (const auto &f : files) {
        std::string text = folded(read_file(std::string(SOURCE_DIR "/") + f.file));
        ASSERT_FALSE(text.empty()) << f.file;
        std::vector<std::string> messages = program;
        if (f.dos)
            messages.insert(messages.end(), dos.begin(), dos.end());
        for (const std::string &m : messages)
            EXPECT_TRUE(std::regex_search(text, pattern(m))) << f.file << " lacks " << m;
        EXPECT_NE(text.find("whether or not anyone reads the report"), std::string::npos)
            << f.file << " does not say that a lost output still makes the repair";
        EXPECT_NE(text.find("a day the month lacks, such as 02/30, or bytes that are not digits"),
                  std::string::npos)
            << f.file << " does not give the impossible dates";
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

// The man page as man shows it (groff, with every warning on, and none
// given): its sections in order; each exit status, each message and each
// file a tagged paragraph of its own, its tag at the margin's indent and
// its text below or beside it, indented further; the pages it names.
TEST(ManPage, ReadsAsAManPageOfTaggedParagraphs)
{
    run_result r = run({"groff", "-man", "-Tascii", "-P-c", "-P-b", "-P-u", "-ww", MAN_PAGE});
    ASSERT_EQ(r.status, 0) << "groff: " << r.err;
    EXPECT_EQ(r.err, "") << "groff's warnings";
    std::vector<std::string> lines;
    std::istringstream in(r.out);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    size_t at = 0;
    for (const char *section : {"NAME", "SYNOPSIS", "DESCRIPTION", "EXIT STATUS", "DIAGNOSTICS", "FILES", "COPYRIGHT",
                                "SEE ALSO"}) {
        auto found = std::find(lines.begin() + long(at), lines.end(), section);
        ASSERT_NE(found, lines.end()) << "no section " << section << " after line " << at << " in:\n" << r.out;
        at = size_t(found - lines.begin());
    }
    std::vector<std::string> tags = {"0", "1", "/dev/rtc0", "/dev/rtc"};
    for (const std::string &m : program_messages())
        tags.push_back(m);
    // a text indented by 14: the paragraph's, beside its tag or below it
    auto indented = [](const std::string &line, size_t from) {
        return line.size() > 14 && line.find_first_not_of(' ', from) == 14;
    };
    for (const std::string &tag : tags) {
        std::string at_margin = "       " + tag;
        bool tagged = false;
        for (size_t i = 0; i + 1 < lines.size() && !tagged; ++i)
            tagged = (lines[i].rfind(at_margin + " ", 0) == 0 && indented(lines[i], at_margin.size())) ||
                     (lines[i] == at_margin && indented(lines[i + 1], 0));
        EXPECT_TRUE(tagged) << "\"" << tag << "\" is not a tagged paragraph of its own in:\n" << r.out;
    }
    // the pages it sends a reader on to: the system's own for the clock
    auto also = std::find(lines.begin(), lines.end(), "SEE ALSO");
    ASSERT_NE(also, lines.end());
    EXPECT_EQ(also + 1 < lines.end() ? *(also + 1) : "", "       hwclock(8), rtc(4)");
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
