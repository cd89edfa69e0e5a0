// The emulator tests' harness (harness.h): the records, the sessions of rows
// and what is read back from them, the parts of the tables, and the times
// and texts that the tests of each behaviour share.

#include "harness.h"

#include <sstream>

const std::string banner_lines = banner("\r\n");

std::map<std::string, emulator> &records()
{
    // The script runs once, on the first call, and its output is read line by line: "record="
    // opens an emulator, and the lines after it are its fields until the next such line. The
    // pointer e stays good while the map grows, as a std::map does not move its elements.
    static std::map<std::string, emulator> known = [] {
        std::map<std::string, emulator> known;
        std::istringstream in(run({DOS_SESSION, "--records"}).out);
        emulator *e = nullptr;
        for (std::string line; std::getline(in, line);) {
            size_t eq = line.find('=');
            if (eq == std::string::npos)
                continue;
            // Cut at the first equals sign only, so a value may hold others.
            std::string field = line.substr(0, eq), value = line.substr(eq + 1);
            if (field == "record") {
                e = &known[value];
                e->key = value;
            } else if (e) {
                e->fields[field] = value;
            }
        }
        return known;
    }();
    return known;
}

const emulator &describe(const std::string &key)
{
    auto it = records().find(key);
    if (it == records().end()) {
        emulator &e = records()[key];
        e.key = key;
        e.fields = records().begin()->second.fields; // every field, empty
        for (auto &f : e.fields)
            f.second = "";
        e.fields["name"] = key;
        e.fields["missing"] = "no record for " + key;
        return e;
    }
    return it->second;
}

const std::vector<std::string> &emulators()
{
    // The keys are copied once, so a key that describe adds afterwards does not join the list.
    static const std::vector<std::string> keys = [] {
        std::vector<std::string> keys;
        for (const auto &r : records())
            keys.push_back(r.first);
        return keys;
    }();
    return keys;
}

void skipped_because(const std::string &reason, const std::string &record)
{
    if (FILE *f = std::fopen(BUILD_DIR "/skipped.log", "a")) {
        std::fprintf(f, "%s\t%s\n", reason.c_str(), record.c_str());
        std::fclose(f);
    }
}

std::vector<std::string> pieces(const std::string &text, const std::string &separator)
{
    std::vector<std::string> out;
    // The test is <= so that an empty text gives one empty piece, and a separator at the end a
    // last empty one. "a; b" cut at "; " gives "a", then at is 3 and the rest is "b". The
    // separator must not be empty, or at would never advance.
    for (size_t at = 0; at <= text.size();) {
        size_t end = std::min(text.find(separator, at), text.size());
        out.push_back(text.substr(at, end - at));
        at = end + separator.size();
    }
    return out;
}

row at(const std::string &date, const std::string &time)
{
    row r;
    r.label = date + " " + time, r.date = date, r.time = time;
    return r;
}

row faked(const std::string &fakertc, const std::string &date)
{
    row r = date.empty() ? row{} : at(date);
    // This replaces the label of date and time that at gave the row.
    r.label = "FAKERTC " + fakertc;
    r.fakertc = fakertc;
    return r;
}

std::string first_line(const std::string &path)
{
    std::string s = read_file(path);
    return s.substr(0, s.find_first_of("\r\n"));
}

std::string second_line(const std::string &path)
{
    std::string s = read_file(path);
    // Without a line feed, from becomes the text's size and the result is empty. For an empty
    // text, size() - 1 wraps to the largest value and the + 1 brings it back to 0.
    size_t from = std::min(s.find('\n'), s.size() - 1) + 1;
    return s.substr(from, s.find('\r', from) - from);
}

std::string lines_not_blank(const std::string &screen)
{
    std::istringstream in(screen);
    std::string errors;
    for (std::string line; std::getline(in, line);) {
        // The carriage return goes first, or a line of spaces before it would not count as blank.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.find_first_not_of(' ') != std::string::npos)
            errors += line + "\n";
    }
    return errors;
}

std::time_t seconds(const std::string &dos)
{
    std::tm t{};
    if (!strptime(dos.c_str(), "%Y-%m-%d %H:%M:%S", &t))
        return -1;
    // timegm reads the fields as UTC, so the host's time zone and summer time cannot shift the
    // difference between two DOS times.
    return timegm(&t);
}

std::string shown(const row &r, const dos_run &d)
{
    return "row " + r.label + ": DOS date " + d.before + " to " + d.after + ", exit status " + d.rc +
           ", output:\n" + d.out + (d.out2.empty() ? "" : "second output:\n" + d.out2) +
           "screen:\n" + d.errors;
}

std::vector<std::string> session_env()
{
    std::string group = ::testing::UnitTest::GetInstance()->current_test_info()->test_suite_name();
    // "On/Memory" becomes "Memory"; a name with no slash stays whole, since npos + 1 is 0. A test
    // must be running, or there is no test info to ask.
    group = group.substr(group.find('/') + 1);
    return {"EMULATOR_LOG=" BUILD_DIR "/emulator-sessions.log", "EMULATOR_LOG_GROUP=" + group};
}

bool stands_for_machine(const emulator &e)
{
    if (!e.kernel())
        return true;
    // The kernels are the outer loop, so their order decides before the order of keys does. The
    // first match settles the answer for every record of that machine, so at most one kernel
    // record gets true.
    for (const char *kernel : {"msdos4", "freedos", "edrdos"})
        for (const std::string &key : emulators()) {
            const emulator &k = describe(key);
            if (k.field("kernel") == kernel && k.field("machine") == e.field("machine") &&
                k.field("drivers").empty() && k.missing().empty())
                return key == e.key;
        }
    return false;
}

bool runs_on(const emulator &e, const std::string &needs)
{
    if (needs.empty())
        return true;
    std::istringstream words(needs);
    for (std::string word; words >> word;) {
        // The spaces around both texts make the driver match as a whole word. Any other word is
        // looked up as a flag, and one that no record has fails the test.
        if (word == "machine" ? stands_for_machine(e)
            : word == "highhalf" ? (" " + e.field("drivers") + " ").find(" HIGHHALF.COM ") != std::string::npos
                                 : e.flag(word))
            return true;
    }
    return false;
}

row_times times_of(const emulator &e, bool first_row)
{
    std::time_t boot = std::stol(e.field("boot_seconds")), shell = std::stol(e.field("shell_seconds"));
    std::time_t disk = std::stol(e.field("disk_seconds")), run = 1 + 2 * shell, held = e.flag("timer_holds");
    if (e.flag("guest_clock"))
        return {0, first_row ? boot : shell + disk, run + disk, 0, 1, held, 5};
    // With shell_seconds 1, run is 3 and busy 7.
    return {1, 2, run, 10 - run, 1, held, 5}; // a run's seconds: 10 in all
}

span between(const emulator &e, const std::string &before, const std::string &after)
{
    std::time_t early = times_of(e, false).early;
    return {seconds(before) - early, seconds(after) + early};
}

void expect_time_line(const std::string &out, const std::string &bios, span when)
{
    std::string head = banner_lines + clock_line(bios, "\r\n");
    EXPECT_EQ(out.substr(0, head.size()), head);
    // The size is checked first because substr throws when it starts past the end.
    EXPECT_TRUE(out.size() >= head.size() && time_line_between(out.substr(head.size()), when.first, when.last, "\r\n"))
        << "no time line from " << when.first << " to " << when.last << " in:\n" << out;
}

std::string kernel_for(unsigned first)
{
    std::vector<std::string> runnable;
    double least = 0;
    for (const std::string &key : emulators()) {
        const emulator &e = describe(key);
        if (!e.kernel() || e.flag("tables_only") || !e.missing().empty())
            continue;
        double cost = std::stod(e.field("walk_seconds"));
        // A cheaper kernel drops the dearer ones gathered so far; one of equal cost joins them
        // below.
        if (runnable.empty() || cost < least)
            runnable.clear(), least = cost;
        if (cost == least)
            runnable.push_back(key);
    }
    // With two kernels, 1980 gives block 0 and the first, 1992 block 1 and the second, 2004 the
    // first again. The year must not be below 1980, as the subtraction is unsigned.
    return runnable.empty() ? "" : runnable[(first - 1980) / 12 % runnable.size()];
}

// The README's words before the boot lines for those who install the
// release each way (a record's install field).
static std::string boot_words(const std::string &way)
{
    if (way == "fdinst")
        return "add these lines to `FDAUTO.BAT`";
    if (way == "pkg")
        return "On SvarDOS, add these lines to `C:\\AUTOEXEC.BAT`";
    return "with the program in `C:\\DOS`, add these lines to `C:\\AUTOEXEC.BAT`";
}

std::string boot_lines(const std::string &way)
{
    std::string readme = read_file(SOURCE_DIR "/README.md"), flat = readme;
    // Each line feed becomes one space, so a place found in flat is the same place in readme.
    std::replace(flat.begin(), flat.end(), '\n', ' ');
    size_t at = flat.find(boot_words(way));
    size_t from = at == std::string::npos ? at : readme.find("```bat\n", at);
    if (from == std::string::npos)
        return "";
    // Seven characters are the opening fence, its "bat" and the line feed.
    from += 7;
    return readme.substr(from, readme.find("```", from) - from);
}

unsigned long elf_symbol(const std::string &name)
{
    std::istringstream in(run({NM, BUILD_DIR "/platform/dos/DATEWARD.elf"}).out);
    for (std::string line; std::getline(in, line);)
        if (line.size() > 11 && line.substr(8) == " A " + name)
            return std::stoul(line.substr(0, 8), nullptr, 16);
    return 0;
}

std::string in_thousands(unsigned long n)
{
    std::string figure = std::to_string(n);
    // One comma is enough below a million: 655360 gives "655,360".
    if (figure.size() > 3)
        figure.insert(figure.size() - 3, ",");
    return figure;
}

std::string memory_message(unsigned long need)
{
    // It ends in a bare line feed, as lines_not_blank leaves the screen's lines.
    return "Not enough memory: DATEWARD needs " + in_thousands(need) + " bytes.\n";
}
