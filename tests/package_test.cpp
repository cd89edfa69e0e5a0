// The DOS release, build/DATEWARD.ZIP, opened with Info-ZIP's unzip as a
// user would open it: its layout, its names, its metadata, its text files,
// and that it holds the program that was tested and the sources it was
// built from.

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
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

// The README and the notes promise a program of under 2 KB: the link's
// budget (__budget in the image's ELF, which the link holds the image to)
// is that, and the program fits it.
TEST(Package, TheProgramKeepsToItsTwoKilobytes)
{
    unsigned long budget = 0;
    std::istringstream symbols(run({NM, COM_ELF}).out);
    for (std::string line; std::getline(symbols, line);)
        if (line.size() > 11 && line.substr(8) == " A __budget")
            budget = std::stoul(line.substr(0, 8), nullptr, 16);
    EXPECT_EQ(budget, 2048u) << "the link's budget for DATEWARD.COM";
    EXPECT_LE(read_file(COM_FILE).size(), budget);
    for (const char *f : {"README.md", "package/DATEWARD.TXT.in"})
        EXPECT_NE(read_file(std::string(SOURCE_DIR "/") + f).find("under 2 KB"), std::string::npos) << f;
}

// Every member of the zip and of its SOURCES.ZIP carries the date the
// release was made (DATEWARD_DATE), at midnight, whenever it was built.
TEST(Package, EveryMemberCarriesTheDateOfTheRelease)
{
    std::string dir = make_temp_dir(), sources = dir + "/SOURCES.ZIP";
    std::ofstream(sources, std::ios::binary) << member(package, "SOURCE/DATEWARD/SOURCES.ZIP");
    std::string date = DATEWARD_DATE;
    date.erase(std::remove(date.begin(), date.end(), '-'), date.end());
    for (const std::string &zip : {std::string(package), sources}) {
        std::vector<std::string> listed = lines_of(output_of({"zipinfo", "-T", zip}));
        size_t members = 0;
        for (const std::string &line : listed) {
            std::smatch m;
            if (!std::regex_search(line, m, std::regex(" ([0-9]{8}\\.[0-9]{6}) (\\S+)$")))
                continue;
            ++members;
            EXPECT_EQ(m[1].str(), date + ".000000") << zip << ": " << m[2];
        }
        EXPECT_GE(members, 11u) << zip;
    }
    std::filesystem::remove_all(dir);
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

// text with each line feed as CR LF, as DOS keeps its text files.
static std::string in_crlf(const std::string &text)
{
    std::string crlf;
    for (char c : text)
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return crlf;
}

// The zip unpacked as a user unpacks it, with Info-ZIP's unzip into a new
// folder under the usual umask: the folder.
static std::string unpacked(const std::string &zip, const std::string &dir)
{
    run_result r = run({"sh", "-c", "umask 022 && unzip -q \"$1\" -d \"$2\"", "sh", zip, dir + "/unpacked"});
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    return dir + "/unpacked";
}

// The notes carry the project's version and name the licence; the licence
// that a user unpacks is the project's, in CR LF.
TEST(Package, NotesCarryTheVersionAndTheLicence)
{
    std::string dir = make_temp_dir(), tree = unpacked(package, dir);
    std::string notes = read_file(tree + "/DOC/DATEWARD/DATEWARD.TXT");
    EXPECT_NE(notes.find("Version " PROJECT_VERSION " "), std::string::npos);
    EXPECT_NE(notes.find("MIT licence"), std::string::npos);

    std::string licence = read_file(SOURCE_DIR "/LICENSE");
    EXPECT_NE(licence.find("MIT License"), std::string::npos);
    EXPECT_TRUE(read_file(tree + "/DOC/DATEWARD/LICENSE.TXT") == in_crlf(licence))
        << "DOC/DATEWARD/LICENSE.TXT is not " SOURCE_DIR "/LICENSE in CR LF";
    std::filesystem::remove_all(dir);
}

// Unpacked as a user unpacks it, the zip gives the FreeDOS layout and
// nothing else, inside the folder it was unpacked into (no name absolute
// or with a .. in it), each file byte for byte what the build made it
// from, the sources as they stand, and modes that any user can read and
// only the owner write: the folders 755, the files 644 (755 the program).
TEST(Package, UnpacksIntoTheLayoutByteForByte)
{
    namespace fs = std::filesystem;
    for (const std::string &n : names(package)) {
        EXPECT_NE(n.front(), '/') << n << " is absolute";
        EXPECT_EQ(("/" + n + "/").find("/../"), std::string::npos) << n << " climbs out of its folder";
        EXPECT_EQ(n.find('\\'), std::string::npos) << n;
    }
    std::string dir = make_temp_dir(), tree = unpacked(package, dir);
    std::map<std::string, std::string> want = {
        {"APPINFO/DATEWARD.LSM", read_file(PACKAGE_TEXT "/DATEWARD.LSM")},
        {"BIN/DATEWARD.COM", read_file(COM_FILE)},
        {"DOC/DATEWARD/DATEWARD.TXT", read_file(PACKAGE_TEXT "/DATEWARD.TXT")},
        {"DOC/DATEWARD/LICENSE.TXT", in_crlf(read_file(SOURCE_DIR "/LICENSE"))},
        {"SOURCE/DATEWARD/SOURCES.ZIP", ""}, // its members below
    };
    const std::set<std::string> folders = {"APPINFO", "BIN", "DOC", "DOC/DATEWARD", "SOURCE", "SOURCE/DATEWARD"};
    std::set<std::string> files, found_folders;
    for (const fs::directory_entry &e : fs::directory_iterator(dir))
        EXPECT_EQ(e.path().string(), tree) << "unpacked outside the folder it was unpacked into";
    for (const fs::directory_entry &e : fs::recursive_directory_iterator(tree)) {
        std::string path = e.path().string(), name = path.substr(tree.size() + 1);
        fs::perms mode = fs::symlink_status(e.path()).permissions();
        unsigned bits = static_cast<unsigned>(mode) & 07777;
        if (e.is_symlink()) {
            ADD_FAILURE() << name << " is a link";
        } else if (e.is_directory()) {
            found_folders.insert(name);
            EXPECT_TRUE(bits == 0755u) << name << std::oct << ": " << bits;
        } else {
            files.insert(name);
            EXPECT_TRUE(bits == 0644u || (name == "BIN/DATEWARD.COM" && bits == 0755u)) << name << std::oct << ": " << bits;
            auto w = want.find(name);
            if (w != want.end() && !w->second.empty()) {
                EXPECT_TRUE(read_file(path) == w->second) << name << " is not what the build made it from";
            }
        }
    }
    EXPECT_EQ(found_folders, folders);
    std::set<std::string> wanted;
    for (const auto &w : want)
        wanted.insert(w.first);
    EXPECT_EQ(files, wanted);

    // the sources, unpacked in turn: each the file of the tree as it stands
    std::string sources = dir + "/sources";
    EXPECT_EQ(run({"unzip", "-q", tree + "/SOURCE/DATEWARD/SOURCES.ZIP", "-d", sources}).status, 0);
    size_t count = 0;
    fs::create_directories(sources);
    for (const fs::directory_entry &e : fs::recursive_directory_iterator(sources)) {
        if (!e.is_regular_file())
            continue;
        std::string name = e.path().string().substr(sources.size() + 1);
        ++count;
        EXPECT_TRUE(read_file(e.path().string()) == read_file(SOURCE_DIR "/" + name))
            << name << " in SOURCES.ZIP is not the one in " SOURCE_DIR " (changed since the build?)";
    }
    EXPECT_EQ(count, names(tree + "/SOURCE/DATEWARD/SOURCES.ZIP").size());
    fs::remove_all(dir);
}

// FreeDOS's installer reads a member's sizes from its local header: one
// written as a stream, with the sizes in a data descriptor after the data,
// is refused as an invalid zip.
TEST(Package, NoMemberHasADataDescriptor)
{
    std::string v = output_of({"zipinfo", "-v", package});
    size_t members = 0, pos = 0;
    for (; (pos = v.find("extended local header:", pos)) != std::string::npos; ++pos, ++members)
        EXPECT_EQ(v.substr(v.find_first_not_of(' ', pos + 22), 2), "no") << v.substr(pos, 80);
    EXPECT_EQ(members, names(package).size());
}

static bool is_checkout(const std::string &dir)
{
    run_result top = run({"git", "-C", dir, "rev-parse", "--show-toplevel"});
    char real[PATH_MAX];
    return top.status == 0 && realpath(dir.c_str(), real) && top.out == std::string(real) + "\n";
}

static void write_file(const std::string &path, const std::string &text)
{
    FILE *f = fopen(path.c_str(), "wb");
    ASSERT_TRUE(f) << path;
    fwrite(text.data(), 1, text.size(), f);
    fclose(f);
}

// The sources that SOURCES.ZIP in a package holds, unpacked into dir.
static std::string sources_of(const std::string &zip, const std::string &dir)
{
    std::string sources = dir + "/SOURCES.ZIP";
    write_file(sources, member(zip, "SOURCE/DATEWARD/SOURCES.ZIP"));
    return sources;
}

// The sources the program was built from: the tracked files as they stand.
TEST(Package, HoldsTheSourcesItWasBuiltFrom)
{
    std::string dir = make_temp_dir(), sources = sources_of(package, dir);
    std::string built = read_file(SOURCE_DIR "/src/dateward.cpp");
    ASSERT_FALSE(built.empty());
    EXPECT_TRUE(member(sources, "src/dateward.cpp") == built)
        << "src/dateward.cpp in SOURCES.ZIP is not the one in " SOURCE_DIR " (changed since the build?)";
    std::vector<std::string> held = names(sources);
    for (const char *f : {"CMakeLists.txt", "LICENSE", "platform/dos/start.S", "tests/package_test.cpp"})
        EXPECT_EQ(std::count(held.begin(), held.end(), f), 1) << f;
    std::filesystem::remove_all(dir);
}

// A checkout with an edit not yet committed, and a file git does not track:
// the edit is packed, the stray file is not.
TEST(Package, PacksAnUncommittedEditAndNoUntrackedFile)
{
    if (!is_checkout(SOURCE_DIR))
        GTEST_SKIP() << SOURCE_DIR " is not a git checkout";
    std::string dir = make_temp_dir(), tree = dir + "/tree";
    ASSERT_EQ(run({"git", "clone", "-q", SOURCE_DIR, tree}).status, 0);
    std::string edited = read_file(tree + "/src/dateward.cpp") + "// an edit not yet committed\n";
    write_file(tree + "/src/dateward.cpp", edited);
    write_file(tree + "/STRAY.TXT", "not tracked\n");

    std::string zip = dir + "/DATEWARD.ZIP";
    run_result r = run({"cmake", "-DSOURCE_DIR=" + tree, "-DSTAGE=" + dir + "/stage", "-DCOM=" COM_FILE,
                        "-DTEXT=" PACKAGE_TEXT, "-DZIP=" ZIP_PROGRAM, "-DDATE=2026-01-01", "-DOUT=" + zip,
                        "-P", PACKAGE_SCRIPT});
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    std::string sources = sources_of(zip, dir);
    EXPECT_TRUE(member(sources, "src/dateward.cpp") == edited);
    std::vector<std::string> held = names(sources);
    EXPECT_EQ(std::count(held.begin(), held.end(), "STRAY.TXT"), 0);
    EXPECT_EQ(std::count(held.begin(), held.end(), "README.md"), 1);
    std::filesystem::remove_all(dir);
}

// The release is the same bytes whatever the tree's modes (its umask) and
// whether it is a clone or a git archive, which the build reads without
// git: the zips store the modes that the packing sets and the date of the
// version, and the sources' list is the same.
TEST(Package, IsTheSameBytesFromAnyTreeAndUmask)
{
    if (!is_checkout(SOURCE_DIR))
        GTEST_SKIP() << SOURCE_DIR " is not a git checkout";
    const struct { const char *tree, *umask; } rows[] = {
        {"clone", "022"}, {"clone", "077"}, {"archive", "002"}, {"archive", "077"}};
    std::string dir = make_temp_dir(), first;
    for (const auto &row : rows) {
        std::string at = dir + "/" + row.tree + row.umask, zip = at + "/DATEWARD.ZIP";
        std::string tree = std::string(row.tree) == "clone"
                               ? "git clone -q \"$1\" \"$2/tree\""
                               : "mkdir \"$2/tree\" && git -C \"$1\" archive HEAD | tar -x -C \"$2/tree\"";
        run_result r = run({"sh", "-c",
                            "umask " + std::string(row.umask) + " && mkdir \"$2\" && " + tree +
                                " && cmake -DSOURCE_DIR=\"$2/tree\" -DSTAGE=\"$2/stage\" -DCOM=\"$3\" -DTEXT=\"$4\""
                                " -DZIP=\"$5\" -DDATE=2026-01-01 -DOUT=\"$2/DATEWARD.ZIP\" -P \"$6\"",
                            "sh", SOURCE_DIR, at, COM_FILE, PACKAGE_TEXT, ZIP_PROGRAM, PACKAGE_SCRIPT});
        ASSERT_EQ(r.status, 0) << row.tree << " under umask " << row.umask << ": " << r.out << r.err;
        std::string bytes = read_file(zip);
        ASSERT_FALSE(bytes.empty());
        if (first.empty())
            first = bytes;
        EXPECT_TRUE(bytes == first) << "DATEWARD.ZIP from a " << row.tree << " under umask " << row.umask
                                    << " differs from the first";
    }
    std::filesystem::remove_all(dir);
}
