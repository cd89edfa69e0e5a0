// The DOS release, build/DATEWARD.ZIP, opened with Info-ZIP's unzip as a
// user would open it: its layout, its names, its metadata, its text files,
// and that it holds the program that was tested and the sources it was
// built from.

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "run.h"

static const std::string package = PACKAGE;

// What a program writes to standard output; a test failure when it fails.
static std::string output_of(const std::vector<std::string> &argv)
{
    run_result r = run(argv);
    EXPECT_EQ(r.status, 0) << argv[0] << ' ' << argv[1] << ": " << r.err;
    return r.out;
}

static std::vector<std::string> lines_of(const std::string &text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// The member's bytes, as unzip gives them.
static std::string member(const std::string &zip, const std::string &name)
{
    return output_of({"unzip", "-p", zip, name});
}

// The names in the zip, folders with a / at the end.
static std::vector<std::string> names(const std::string &zip)
{
    return lines_of(output_of({"unzip", "-Z1", zip}));
}

TEST(Package, HoldsTheFreeDosLayoutAndNothingElse)
{
    std::set<std::string> files, top;
    for (const std::string &n : names(package)) {
        top.insert(n.substr(0, n.find('/')));
        if (n.back() != '/')
            files.insert(n);
    }
    EXPECT_EQ(top, (std::set<std::string>{"APPINFO", "BIN", "DOC", "SOURCE"}));
    EXPECT_EQ(files, (std::set<std::string>{"APPINFO/DATEWARD.LSM", "BIN/DATEWARD.COM",
                                            "DOC/DATEWARD/DATEWARD.TXT", "DOC/DATEWARD/LICENSE.TXT",
                                            "SOURCE/DATEWARD/SOURCES.ZIP"}));
}

TEST(Package, EveryNameFitsDosInCapitals)
{
    const std::regex dos_name("[A-Z0-9_-]{1,8}(\\.[A-Z0-9_-]{1,3})?");
    for (const std::string &n : names(package)) {
        std::istringstream path(n);
        for (std::string part; std::getline(path, part, '/');)
            EXPECT_TRUE(std::regex_match(part, dos_name)) << part << " in " << n;
    }
    // Each member stored or deflated: what the FreeDOS tools read.
    for (const std::string &line : lines_of(output_of({"zipinfo", "-s", package}))) {
        std::istringstream fields(line);
        std::string perms, version, os, size, flags, method;
        fields >> perms >> version >> os >> size >> flags >> method;
        if (perms.size() == 10) { // a member's line, not the header or the totals
            EXPECT_TRUE(method == "stor" || method.rfind("def", 0) == 0) << line;
        }
    }
}

TEST(Package, TheMetadataIsAnLsmOfThisVersion)
{
    std::vector<std::string> lines = lines_of(member(package, "APPINFO/DATEWARD.LSM"));
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines.front(), "Begin3\r");
    EXPECT_EQ(lines.back(), "End\r");
    std::map<std::string, std::string> fields;
    for (size_t i = 1; i + 1 < lines.size(); ++i) {
        std::smatch m;
        std::string line = lines[i].substr(0, lines[i].size() - 1);
        ASSERT_TRUE(std::regex_match(line, m, std::regex("([A-Za-z-]+): +(\\S.*)"))) << line;
        EXPECT_TRUE(fields.emplace(m[1], m[2]).second) << "twice: " << m[1];
    }
    for (const char *f : {"Title", "Version", "Entered-date", "Description", "Keywords", "Author",
                          "Maintained-by", "Platforms", "Copying-policy"})
        EXPECT_EQ(fields.count(f), 1u) << f;
    EXPECT_EQ(fields["Title"], "DATEWARD");
    EXPECT_EQ(fields["Version"], PROJECT_VERSION);
    EXPECT_TRUE(std::regex_match(fields["Entered-date"], std::regex("20[0-9]{2}-[01][0-9]-[0-3][0-9]")))
        << fields["Entered-date"];
    EXPECT_EQ(fields["Copying-policy"], "MIT");
    EXPECT_NE(fields["Platforms"].find("80386"), std::string::npos) << fields["Platforms"];
}

TEST(Package, HoldsTheProgramThatWasTested)
{
    std::string com = read_file(COM_FILE);
    ASSERT_FALSE(com.empty());
    EXPECT_TRUE(member(package, "BIN/DATEWARD.COM") == com) << "BIN/DATEWARD.COM is not " COM_FILE;
}

TEST(Package, TextFilesEndEveryLineInCrLf)
{
    for (const char *name : {"APPINFO/DATEWARD.LSM", "DOC/DATEWARD/DATEWARD.TXT", "DOC/DATEWARD/LICENSE.TXT"}) {
        std::string text = member(package, name);
        ASSERT_GE(text.size(), 2u) << name;
        EXPECT_EQ(text.substr(text.size() - 2), "\r\n") << name;
        for (size_t i = 0; i < text.size(); ++i) {
            bool lf_alone = text[i] == '\n' && (i == 0 || text[i - 1] != '\r');
            bool cr_alone = text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n');
            ASSERT_FALSE(lf_alone || cr_alone) << name << " at byte " << i;
        }
    }
}

// The notes and the man page carry the project's version and name the
// licence; the licence in the package is the project's.
TEST(Package, NotesAndManPageCarryTheVersionAndTheLicence)
{
    std::string notes = member(package, "DOC/DATEWARD/DATEWARD.TXT");
    EXPECT_NE(notes.find("Version " PROJECT_VERSION " "), std::string::npos);
    EXPECT_NE(notes.find("MIT licence"), std::string::npos);
    std::string man = read_file(MAN_PAGE);
    EXPECT_NE(man.find("\"DATEWARD " PROJECT_VERSION "\""), std::string::npos) << man.substr(0, 80);
    EXPECT_NE(man.find("MIT licence"), std::string::npos);

    std::string licence = read_file(SOURCE_DIR "/LICENSE"), crlf;
    for (char c : licence)
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    EXPECT_NE(licence.find("MIT License"), std::string::npos);
    EXPECT_EQ(member(package, "DOC/DATEWARD/LICENSE.TXT"), crlf);
}

// The sources as committed: what git holds for the last commit, or in a
// tree that is not a git checkout, the files as they stand.
TEST(Package, HoldsTheSourcesAsCommitted)
{
    std::string dir = make_temp_dir(), sources = dir + "/SOURCES.ZIP";
    {
        std::string zip = member(package, "SOURCE/DATEWARD/SOURCES.ZIP");
        FILE *f = fopen(sources.c_str(), "wb");
        ASSERT_TRUE(f);
        fwrite(zip.data(), 1, zip.size(), f);
        fclose(f);
    }
    run_result top = run({"git", "-C", SOURCE_DIR, "rev-parse", "--show-toplevel"});
    char real[PATH_MAX];
    bool checkout = top.status == 0 && realpath(SOURCE_DIR, real) && top.out == std::string(real) + "\n";
    std::string committed = checkout
                                ? output_of({"git", "-C", SOURCE_DIR, "show", "HEAD:src/dateward.cpp"})
                                : read_file(SOURCE_DIR "/src/dateward.cpp");
    ASSERT_FALSE(committed.empty());
    EXPECT_TRUE(member(sources, "src/dateward.cpp") == committed)
        << "src/dateward.cpp in SOURCES.ZIP is not the committed one (built before the last commit?)";
    std::vector<std::string> held = names(sources);
    for (const char *f : {"CMakeLists.txt", "LICENSE", "platform/dos/start.S", "tests/package_test.cpp"})
        EXPECT_EQ(std::count(held.begin(), held.end(), f), 1) << f;
    unlink(sources.c_str());
    rmdir(dir.c_str());
}
