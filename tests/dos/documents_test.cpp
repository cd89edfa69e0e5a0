// The documents against the records and the DOS build, with no emulator:
// the README's and the DOS notes' boot lines for each way to install, the
// memory they say DATEWARD.COM needs, and the README's table of platforms.

#include <set>

#include "harness.h"

// The ways to install the release that some record's users have.
static std::set<std::string> install_ways()
{
    std::set<std::string> ways;
    for (const std::string &key : emulators()) {
        std::istringstream in(describe(key).field("install"));
        for (std::string way; in >> way;)
            ways.insert(way);
    }
    return ways;
}

TEST(BootLines, StandInTheReadmeAndTheDosNotesAlike)
{
    std::string notes = read_file(SOURCE_DIR "/package/DATEWARD.TXT.in");
    ASSERT_FALSE(install_ways().empty());
    for (const std::string &way : install_ways()) {
        std::string lines = boot_lines(way), indented;
        ASSERT_NE(lines.find("DATEWARD.COM\n"), std::string::npos) << way << ": " << lines;
        std::istringstream in(lines);
        for (std::string line; std::getline(in, line);)
            indented += "  " + line + "\n";
        EXPECT_NE(notes.find(indented), std::string::npos) << "DATEWARD.TXT lacks\n" << indented;
    }
}

// The notes for DOS users and the README say how much memory DATEWARD.COM
// needs, and what it says when it lacks it, as the link made it.
TEST(Memory, TheNotesSayTheNeed)
{
    unsigned long need = elf_symbol("__room");
    ASSERT_GE(need, 1000u);
    std::string message = memory_message(need), figure = in_thousands(need);
    message.pop_back();
    for (const char *f : {"README.md", "package/DATEWARD.TXT.in"}) {
        std::string text = read_file(std::string(SOURCE_DIR "/") + f);
        EXPECT_NE(text.find(message), std::string::npos) << f << " lacks " << message;
        EXPECT_NE(text.find(figure + " bytes of memory"), std::string::npos) << f << " does not say " << figure;
    }
}

// The README's table of platforms, one row a record: its version and
// processors as the record gives them, and no row without a record.
TEST(PlatformTable, InTheReadmeMatchesTheRecords)
{
    std::string readme = read_file(SOURCE_DIR "/README.md");
    size_t from = readme.find("| record | DOS, as VER reports it |");
    ASSERT_NE(from, std::string::npos) << "the README has no table of platforms";
    std::istringstream table(readme.substr(from, readme.find("\n\n", from) - from));
    std::vector<std::string> rows;
    for (std::string row; std::getline(table, row);)
        if (row.rfind("| `", 0) == 0)
            rows.push_back(row);
    for (const std::string &key : emulators()) {
        const emulator &e = describe(key);
        auto row = std::find_if(rows.begin(), rows.end(),
                                [&](const std::string &r) { return r.rfind("| `" + key + "` |", 0) == 0; });
        ASSERT_NE(row, rows.end()) << "no row for " << key;
        EXPECT_NE(row->find("| " + e.field("version")), std::string::npos) << *row;
        std::string cpus = e.field("cpus").substr(0, e.field("cpus").find(" auto"));
        EXPECT_NE(row->find("| " + cpus + " |"), std::string::npos) << *row << " lacks " << cpus;
        rows.erase(row);
    }
    for (const std::string &r : rows)
        ADD_FAILURE() << "a row without a record: " << r;
}
