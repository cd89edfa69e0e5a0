// DATEWARD.COM itself on every emulator that has a record in
// scripts/records/: DOSBox, whose clock faketime moves; DOSBox-X, whose
// clock SETCLOCK.COM sets from inside DOS; and the real DOS kernels
// (FreeDOS, also under JEMMEX or HIGHHALF, MS-DOS, also under HIGHHALF,
// Enhanced DR-DOS) on SeaBIOS in QEMU, and the same kernels on Bochs with
// its own BIOS. On each, FAKERTC.COM can stand in for the BIOS clock
// service.
//
// A table's rows run in one DOS session (scripts/session/dos-session.sh --rows),
// each with its own clock: in as few sessions as the emulator allows,
// since DOSBox's clock cannot be moved from inside DOS. Each run is checked
// byte for byte (CR LF) in its output, in its exit status, in the DOS date
// that CHECKDAT.COM reads before and after it, and in what it wrote to
// standard error, read off the screen by SCREEN.COM; a row that fails
// names itself and shows its output. Every session ran on the DOS its
// record names. A test that fails keeps its sessions' folders and says
// where. What an emulator can do comes from its record.

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <tuple>

#include <gtest/gtest.h>

#include "../expected.h"
#include "../run.h"

static const std::string banner_lines = banner("\r\n");

// An emulator's record, as dos-session.sh --records gives it: its fields
// by name, as scripts/session/records.sh lists and describes them
// (emulator_record), and missing, why it cannot run here, if it cannot.
struct emulator {
    std::string key; // the name of its file in scripts/records/
    std::map<std::string, std::string> fields;

    // A field's text; a name that no record has fails the test.
    std::string field(const std::string &name) const
    {
        auto it = fields.find(name);
        if (it == fields.end()) {
            ADD_FAILURE() << "records have no field " << name;
            return "";
        }
        return it->second;
    }
    // A field that is 1 or 0.
    bool flag(const std::string &name) const { return field(name) == "1"; }

    std::string name() const { return field("name"); }
    std::string missing() const { return field("missing"); }
    bool has(const std::string &cpu) const
    {
        return (" " + field("cpus") + " ").find(" " + cpu + " ") != std::string::npos;
    }
    bool kernel() const { return !field("boot_files").empty(); }
    // The name as the tests' names carry it.
    std::string id() const
    {
        std::string id;
        for (char c : name())
            if (std::isalnum(static_cast<unsigned char>(c)))
                id += c;
        return id;
    }
};

// Every record, as dos-session.sh --records gives them: read once a
// process, when the tests are listed or run, so that a new record needs no
// new code (the build relinks the tests where a record changes, and ctest
// lists them again).
static std::map<std::string, emulator> &records()
{
    static std::map<std::string, emulator> known = [] {
        std::map<std::string, emulator> known;
        std::istringstream in(run({DOS_SESSION, "--records"}).out);
        emulator *e = nullptr;
        for (std::string line; std::getline(in, line);) {
            size_t eq = line.find('=');
            if (eq == std::string::npos)
                continue;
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

static const emulator &describe(const std::string &key)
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

// The emulators that have a record, in the order of their names.
static const std::vector<std::string> &emulators()
{
    static const std::vector<std::string> keys = [] {
        std::vector<std::string> keys;
        for (const auto &r : records())
            keys.push_back(r.first);
        return keys;
    }();
    return keys;
}

// A test skipped for want of an emulator or its DOS says so, once a test
// and reason, in the file that ./test.sh counts the reasons of: the reason,
// and after a tab the record that lacks it (where a record does).
static void skipped_because(const std::string &reason, const std::string &record = "")
{
    if (FILE *f = std::fopen(BUILD_DIR "/skipped.log", "a")) {
        std::fprintf(f, "%s\t%s\n", reason.c_str(), record.c_str());
        std::fclose(f);
    }
}

// The pieces of text between each separator and the next.
static std::vector<std::string> pieces(const std::string &text, const std::string &separator)
{
    std::vector<std::string> out;
    for (size_t at = 0; at <= text.size();) {
        size_t end = std::min(text.find(separator, at), text.size());
        out.push_back(text.substr(at, end - at));
        at = end + separator.size();
    }
    return out;
}

// One run of the program in a session, and the clock it runs on.
struct row {
    std::string label;      // names the row in the test's messages
    std::string date, time; // the clock, set before it runs (the first: at boot); empty: as it stands
    std::string fakertc;    // FAKERTC.COM's reading and the ticks it fails for; empty: the BIOS's
    std::string args;       // for the program
    bool again = false;     // it runs a second time
    bool midnight = false;  // it runs once the real-time clock has passed midnight
    bool turn = false;      // DOS's clock passes midnight during the run (TURN.COM)
    std::string room = "";  // the block it runs in, as ROOM.COM takes it; empty: all DOS gives
    std::string entry = ""; // with room: the state ROOM.COM starts it in (--entry); empty: DOS starts it
    std::string program = ""; // what the row runs in place of the session's program; empty: that
    std::string needs = ""; // what of the record the row runs only where it has (runs_on); empty: none
    std::string probe = ""; // PROBE.COM's word before the run (and PROBE.COM after it); empty: none
};

static row at(const std::string &date, const std::string &time = DEFAULT_TIME)
{
    row r;
    r.label = date + " " + time, r.date = date, r.time = time;
    return r;
}

static row faked(const std::string &fakertc, const std::string &date = "")
{
    row r = date.empty() ? row{} : at(date);
    r.label = "FAKERTC " + fakertc;
    r.fakertc = fakertc;
    return r;
}

struct dos_run {
    std::string out, rc, out2, rc2;
    std::string before, after; // "YYYY-MM-DD HH:MM:SS"
    std::string errors;        // the lines left on the screen, which RUN.BAT cleared
    std::string clock_before, clock_after; // the real-time clock's "HH:MM:SS"
    std::string bios_before, bios_after;   // its date, "MM/DD/CCYY", as 1Ah/04h gives it
    std::string room;                      // ROOM.COM's report, without its CR LF
    std::string probe;                     // PROBE.COM's lines before the run, and its line after
};

// The first line of a file DOS wrote, without its CR LF.
static std::string first_line(const std::string &path)
{
    std::string s = read_file(path);
    return s.substr(0, s.find_first_of("\r\n"));
}

// Its second line.
static std::string second_line(const std::string &path)
{
    std::string s = read_file(path);
    size_t from = std::min(s.find('\n'), s.size() - 1) + 1;
    return s.substr(from, s.find('\r', from) - from);
}

// The screen's lines that are not blank, each ended with a line feed.
static std::string lines_not_blank(const std::string &screen)
{
    std::istringstream in(screen);
    std::string errors;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.find_first_not_of(' ') != std::string::npos)
            errors += line + "\n";
    }
    return errors;
}

// Seconds since 1970 of a "YYYY-MM-DD HH:MM:SS" that DOS keeps as local time.
static std::time_t seconds(const std::string &dos)
{
    std::tm t{};
    if (!strptime(dos.c_str(), "%Y-%m-%d %H:%M:%S", &t))
        return -1;
    return timegm(&t);
}

// What a row ran into, for a failure's message.
static std::string shown(const row &r, const dos_run &d)
{
    return "row " + r.label + ": DOS date " + d.before + " to " + d.after + ", exit status " + d.rc +
           ", output:\n" + d.out + (d.out2.empty() ? "" : "second output:\n" + d.out2) +
           "screen:\n" + d.errors;
}

// What the sessions of the test running add to the emulators' log
// (scripts/session/dos-session.sh), which ./test.sh and bench/suite-cost.sh read:
// the log, and the test's group.
static std::vector<std::string> session_env()
{
    std::string group = ::testing::UnitTest::GetInstance()->current_test_info()->test_suite_name();
    group = group.substr(group.find('/') + 1);
    return {"EMULATOR_LOG=" BUILD_DIR "/emulator-sessions.log", "EMULATOR_LOG_GROUP=" + group};
}

// A test on one emulator; its parameter starts with the emulator's key. The
// folders of its sessions go when it passes, and stay when it fails.
template <class Param> class OnEmulator : public ::testing::TestWithParam<Param> {
protected:
    std::vector<std::string> folders;
    std::string dealt; // where a test is dealt an emulator when it runs, that one

    const emulator &e() const { return describe(dealt.empty() ? std::get<0>(this->GetParam()) : dealt); }

    void SetUp() override
    {
        if (!e().missing().empty()) {
            // each thing it lacks on its own: a folder that several records need is one reason
            for (const std::string &lacking : pieces(e().missing(), "; "))
                skipped_because(lacking, e().name());
            GTEST_SKIP() << e().name() << " cannot run here: " << e().missing();
        }
    }

    void TearDown() override
    {
        for (const std::string &dir : folders) {
            if (::testing::Test::HasFailure())
                std::printf("kept for a look: %s\n", dir.c_str());
            else
                std::filesystem::remove_all(dir);
        }
    }

    // One session of the rows, with the options that stand for it all.
    std::vector<dos_run> run_rows(const std::vector<row> &rows, const std::vector<std::string> &options = {})
    {
        std::string dir = make_temp_dir();
        folders.push_back(dir);
        std::ofstream list(dir + "/rows");
        for (const row &r : rows) {
            list << r.date << ' ' << r.time << (r.fakertc.empty() ? "" : " --fakertc " + r.fakertc)
                 << (r.again ? " --again" : "") << (r.midnight ? " --midnight" : "") << (r.turn ? " --turn" : "")
                 << (r.room.empty() ? "" : " --room " + r.room) << (r.entry.empty() ? "" : " --entry " + r.entry)
                 << (r.probe.empty() ? "" : " --probe " + r.probe) << (r.program.empty() ? "" : " --program " + r.program)
                 << (r.args.empty() ? "" : " -- " + r.args) << '\n';
        }
        list.close();
        std::vector<std::string> argv = {DOS_SESSION, e().key, BUILD_DIR, dir + "/session", "--rows", dir + "/rows"};
        argv.insert(argv.end(), options.begin(), options.end());
        run_result r = run(argv, session_env());
        EXPECT_EQ(r.status, 0) << r.err;
        std::vector<dos_run> runs;
        for (size_t k = 1; k <= rows.size(); ++k) {
            std::string f = dir + "/session/", n = std::to_string(k);
            // CHECKDAT.COM's second line: the clock's time, and its date
            std::string clock_before = second_line(f + "BEFORE" + n + ".TXT"),
                        clock_after = second_line(f + "AFTER" + n + ".TXT");
            runs.push_back({read_file(f + "OUT" + n + ".TXT"), first_line(f + "RC" + n + ".TXT"),
                            read_file(f + "OUTAGN" + n + ".TXT"), first_line(f + "RCAGN" + n + ".TXT"),
                            first_line(f + "BEFORE" + n + ".TXT"), first_line(f + "AFTER" + n + ".TXT"),
                            lines_not_blank(read_file(f + "SCREEN" + n + ".TXT")), clock_before.substr(0, 8),
                            clock_after.substr(0, 8), clock_before.substr(std::min<size_t>(9, clock_before.size())),
                            clock_after.substr(std::min<size_t>(9, clock_after.size())),
                            first_line(f + "ROOM" + n + ".TXT"), read_file(f + "PROBE" + n + ".TXT")});
        }
        // the DOS that the session ran on is the one its record names
        std::string ver = read_file(dir + "/session/VER.TXT");
        EXPECT_FALSE(e().field("version").empty());
        EXPECT_NE(ver.find(e().field("version")), std::string::npos) << "VER says: " << ver;
        // and on a kernel's PC, MARK.COM's marks stand in the BIOS's log (port
        // 402h), the start of the batch before its end
        if (e().kernel()) {
            std::string log = read_file(dir + "/session/seabios.log") + read_file(dir + "/session/bochs.log");
            size_t started = log.find("the batch started\n");
            EXPECT_NE(started, std::string::npos) << "no mark of the batch's start in the BIOS's log";
            EXPECT_NE(log.find("the batch ended\n", started == std::string::npos ? 0 : started), std::string::npos)
                << "no mark of the batch's end after its start in the BIOS's log";
        }
        return runs;
    }

    // The DOS date that run i starts on: the row's, where its DOS takes it;
    // where the DOS refuses a year before 1980, or the row sets none, the
    // date that stood: the one its DOS kept at boot, or the last run's.
    std::string date_before(const std::vector<row> &rows, const std::vector<dos_run> &runs, size_t i) const
    {
        const std::string &date = rows[i].date;
        if (!date.empty() && (date >= "1980" || e().field("session_date").empty()))
            return date;
        if (i == 0)
            return date.empty() ? "" : e().field("session_date");
        return runs[i - 1].after.substr(0, 10);
    }
};

// A table's rows on every emulator in as few sessions as each allows: one,
// or where the clock cannot be set from inside DOS, a session for each row
// with a date of its own. A parameter: the emulator, the first row and
// how many.
using part = std::tuple<std::string, size_t, size_t>;

template <class Table, class Keep> static std::vector<part> parts_on_each(const Table &rows, Keep keep)
{
    std::vector<part> parts;
    for (const std::string &key : emulators()) {
        const emulator &e = describe(key);
        if (!keep(e))
            continue;
        size_t first = 0;
        for (size_t i = 1; i < std::size(rows); ++i)
            if (!e.flag("settable_clock") && !rows[i].clock.date.empty())
                parts.emplace_back(key, first, i - first), first = i;
        parts.emplace_back(key, first, std::size(rows) - first);
    }
    return parts;
}

template <class Table> static std::vector<part> parts_on_each(const Table &rows)
{
    return parts_on_each(rows, [](const emulator &) { return true; });
}

// A part's name: the emulator, and where the table takes more than one
// session there, its first row's label in letters, digits and underscores.
template <const auto &rows> static std::string part_name(const ::testing::TestParamInfo<part> &info)
{
    const emulator &e = describe(std::get<0>(info.param));
    std::string name = e.id();
    if (std::get<2>(info.param) < std::size(rows)) {
        name += "_";
        for (char c : rows[std::get<1>(info.param)].clock.label)
            name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    }
    return name;
}

// The record that stands for its machine where what is checked is the
// machine's own (its timer chip, its PIC), and the same on every DOS on it:
// DOSBox's and DOSBox-X's own records; of the kernels' records on QEMU and on
// Bochs, each machine's first that can run here without a driver, MS-DOS's
// first, then FreeDOS's, whose shells load a program in the least time (a
// failing clock's table of six rows took 1.1, 1.4 and 2.5 s of the
// processor on QEMU, MS-DOS's, FreeDOS's and Enhanced DR-DOS's; 0.7, 1.0
// and 1.5 s on Bochs). Dealt when the tests run, as the kernels' folders
// are given then.
static bool stands_for_machine(const emulator &e)
{
    if (!e.kernel())
        return true;
    for (const char *kernel : {"msdos4", "freedos", "edrdos"})
        for (const std::string &key : emulators()) {
            const emulator &k = describe(key);
            if (k.field("kernel") == kernel && k.field("machine") == e.field("machine") &&
                k.field("drivers").empty() && k.missing().empty())
                return key == e.key;
        }
    return false;
}

// Does a row that needs what is named (row::needs) run on the record? Where
// it has any of the words: a flag of its record that is 1, "machine" (it
// stands for its machine: stands_for_machine), "highhalf" (it boots with
// HIGHHALF.COM).
static bool runs_on(const emulator &e, const std::string &needs)
{
    if (needs.empty())
        return true;
    std::istringstream words(needs);
    for (std::string word; words >> word;) {
        if (word == "machine" ? stands_for_machine(e)
            : word == "highhalf" ? (" " + e.field("drivers") + " ").find(" HIGHHALF.COM ") != std::string::npos
                                 : e.flag(word))
            return true;
    }
    return false;
}

// A test of a part of a table: its rows run in one session, and then
// check(table row, what it ran into, its place in the part) for each, under
// a trace that names the row. rows and runs hold them all, for a row that
// looks at the one before it.
class OnPart : public OnEmulator<part> {
protected:
    std::vector<row> rows;
    std::vector<dos_run> runs;

    template <class Table, class Check> void each_row(const Table &table, Check check)
    {
        size_t first = std::get<1>(GetParam()), end = std::min(first + std::get<2>(GetParam()), std::size(table));
        std::vector<size_t> kept;
        for (size_t i = first; i < end; ++i) {
            if (runs_on(e(), table[i].clock.needs)) {
                kept.push_back(i);
                rows.push_back(table[i].clock);
            }
        }
        runs = run_rows(rows);
        for (size_t i = 0; i < runs.size(); ++i) {
            SCOPED_TRACE(shown(rows[i], runs[i]));
            check(table[kept[i]], runs[i], i);
        }
    }
};

// The output of a run that shows the time: the banner, the clock line of
// bios, and a time line with a time from first to last. An output too short
// to hold them fails, and says what it held.
static void expect_time_line(const std::string &out, const std::string &bios, std::time_t first, std::time_t last)
{
    std::string head = banner_lines + clock_line(bios, "\r\n");
    EXPECT_EQ(out.substr(0, head.size()), head);
    EXPECT_TRUE(out.size() >= head.size() && time_line_between(out.substr(head.size()), first, last, "\r\n"))
        << "no time line from " << first << " to " << last << " in:\n" << out;
}

// How DOS's time and the real-time clock stand around a row's run, from the
// record's fields alone (guest_clock, boot_seconds, shell_seconds,
// disk_seconds). Where the emulator's clock follows the guest's
// instructions (QEMU's -icount, Bochs's sync=none), DOS's time is the same
// however busy the host is, but for QEMU's disks: the guest polls on while
// QEMU's threads read them, in the host's time, and a read may end a second
// late on that clock (disk_seconds). So DOS starts at the time the row set,
// or at the machine's boot up to boot_seconds after it (the time its BIOS
// and DOS take to boot on that clock: Bochs's BIOS waits 3 s for a key, and
// its floppy drive runs at a drive's speed; on QEMU the disk's second); a
// row after the first starts up to shell_seconds after the time set (its
// shell's time from SETCLOCK.COM to CHECKDAT.COM), and the disk's; and a
// run takes a second at most, the shell's time to the program and back,
// and the disk's. Where the host's clock moves the emulator's, a busy host
// spends more of its seconds: DOS starts up to 2 s after the time set, and
// may stand a second before it (its time comes from timer ticks), and a run
// may take up to 10 s (DOSBox and DOSBox-X held to this under four suites at
// once, three rounds).
struct row_times {
    std::time_t early; // DOS's time at the start may stand this much before the time set
    std::time_t late;  // or this much after it
    std::time_t run;   // the guest's seconds from CHECKDAT.COM before the run to after it
    std::time_t busy;  // what a busy host adds to the seconds of a run
};

static row_times times_of(const emulator &e, bool first_row)
{
    std::time_t boot = std::stol(e.field("boot_seconds")), shell = std::stol(e.field("shell_seconds"));
    std::time_t disk = std::stol(e.field("disk_seconds")), run = 1 + 2 * shell;
    if (e.flag("guest_clock"))
        return {0, first_row ? boot : shell + disk, run + disk, 0};
    return {1, 2, run, 10 - run}; // a run's seconds: 10 in all
}

// The day walks, the longest sessions, come first, so that ctest starts
// them first. Every day DOS keeps, 1980 to 2099, is walked through the
// DOS runtime's time and localtime (DAYWALK.COM): by each emulator with a
// DOS of its own, at 00:00:00 and 23:59:59 where it takes a time, in
// sessions of sixty years; and by the real kernels between them, twelve
// years a session dealt to each in turn, at DOS's own time of day (a
// kernel's set-time call costs QEMU as much as the rest of a day; Bochs
// walks a block in a quarter of QEMU's processor time). Each
// kernel also walks the days where DOSes differ, at 00:00:00 and 23:59:59.
struct walk {
    std::string key; // the emulator
    unsigned first, last;
    std::string mode; // "", OWN or TURNS, as DAYWALK takes it
};

// The kernels' blocks are dealt when they run, to the kernels that can run
// here then on the cheapest machine (their records' walk_seconds), a
// block's number, in turn, of those in the order of their names: every
// year is walked on a real kernel whenever one can run, where it costs
// least. Where none can, the blocks skip and say why.
static const std::string any_kernel = "kernels";

static std::vector<walk> walks()
{
    std::vector<walk> walks;
    for (const std::string &key : emulators()) {
        if (describe(key).flag("tables_only"))
            continue;
        if (describe(key).kernel()) {
            walks.push_back({key, 1980, 2099, "TURNS"});
        } else {
            walks.push_back({key, 1980, 2039, ""});
            walks.push_back({key, 2040, 2099, ""});
        }
    }
    for (unsigned first = 1980; first <= 2099; first += 12)
        walks.push_back({any_kernel, first, first + 11, "OWN"});
    return walks;
}

// The kernel that a block of years is dealt to, or empty where none can run.
static std::string kernel_for(unsigned first)
{
    std::vector<std::string> runnable;
    double least = 0;
    for (const std::string &key : emulators()) {
        const emulator &e = describe(key);
        if (!e.kernel() || e.flag("tables_only") || !e.missing().empty())
            continue;
        double cost = std::stod(e.field("walk_seconds"));
        if (runnable.empty() || cost < least)
            runnable.clear(), least = cost;
        if (cost == least)
            runnable.push_back(key);
    }
    return runnable.empty() ? "" : runnable[(first - 1980) / 12 % runnable.size()];
}

// The days that DAYWALK's TURNS walks from 1980 to 2099, counted by hand:
// each year's first and last day, 2 x 120 = 240; 28 and 29 February and
// 1 March of each of the 30 leap years (1980-2096, 2000 among them), 90;
// each month's first and last day in 1999-2001, 2 x 36 = 72, less the 6 of
// them that begin and end those years and 29 February and 1 March 2000,
// 64. DAYWALK counts what it walked itself, so this catches a day left out
// or walked twice, and a rule of its that differs from the one above.
static const unsigned turns_1980_2099 = 240 + 90 + 64;

class DayWalk : public OnEmulator<std::tuple<std::string, walk>> {
protected:
    void SetUp() override
    {
        if (std::get<0>(GetParam()) == any_kernel) {
            dealt = kernel_for(std::get<1>(GetParam()).first);
            if (dealt.empty()) {
                std::string why = "no DOS kernel can run here to walk these years";
                skipped_because(why);
                GTEST_SKIP() << why;
            }
        }
        OnEmulator::SetUp();
    }
};

TEST_P(DayWalk, EveryDayAsCounted)
{
    const walk &w = std::get<1>(GetParam());
    row r = at("2000-01-01");
    r.args = std::to_string(w.first) + " " + std::to_string(w.last) + (w.mode.empty() ? "" : " " + w.mode);
    dos_run d = run_rows({r}, {"--program", "DAYWALK"})[0];
    std::string first = std::to_string(w.first), last = std::to_string(w.last);
    std::time_t from = seconds(first + "-01-01 00:00:00"), to = seconds(last + "-12-31 00:00:00");
    unsigned days = w.mode == "TURNS" ? turns_1980_2099 : unsigned((to - from) / 86400 + 1);
    std::string when = e().flag("takes_time") && w.mode != "OWN" ? "00:00:00 and 23:59:59" : "DOS's own time of day";
    std::printf("%s walked %s %s-01-01 to %s-12-31, at %s\n", e().name().c_str(),
                w.mode == "TURNS" ? "the turns of" : "every day of", first.c_str(), last.c_str(), when.c_str());
    EXPECT_EQ(d.out, (w.mode == "TURNS" ? "The turns of " : "") + first + "-01-01 to " + last + "-12-31, " +
                         std::to_string(days) + " days, at " + when + ": as counted\r\n");
    EXPECT_EQ(d.rc, "0");
}

INSTANTIATE_TEST_SUITE_P(On, DayWalk, ::testing::ValuesIn([] {
                             std::vector<std::tuple<std::string, walk>> params;
                             for (const walk &w : walks())
                                 params.emplace_back(w.key, w);
                             return params;
                         }()),
                         [](const ::testing::TestParamInfo<DayWalk::ParamType> &info) {
                             const walk &w = std::get<1>(info.param);
                             return (w.key == any_kernel ? "Kernels" : describe(w.key).id()) + "_" +
                                    std::to_string(w.first) + "_" + std::to_string(w.last) +
                                    (w.mode.empty() ? "" : "_" + w.mode);
                         });

// The boots, the next longest tests, before the short ones, so that ctest
// starts them early.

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

// The README's boot lines for those who install the release that way: the
// first block of batch lines after its words, however the paragraph wraps.
static std::string boot_lines(const std::string &way)
{
    std::string readme = read_file(SOURCE_DIR "/README.md"), flat = readme;
    std::replace(flat.begin(), flat.end(), '\n', ' ');
    size_t at = flat.find(boot_words(way));
    size_t from = at == std::string::npos ? at : readme.find("```bat\n", at);
    if (from == std::string::npos)
        return "";
    from += 7;
    return readme.substr(from, readme.find("```", from) - from);
}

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

// The boots of a kernel with the release installed, each from the disk as
// the install left it (scripts/session/kernel-boot.sh), the machine's clock at the
// boot date of scripts/session/limits.sh but where the row says. What a boot left:
struct booted {
    std::string before, after, screen, again, pauses;
    std::string program; // DATEWARD.COM as the boot left it on the disk
};

// What a row expects of a boot on a kernel: the checks of its dates, and the
// screen that the boot lines leave (the lines that are not blank, up to
// where the row stops comparing), and the pauses answered; where it shows
// the time, the line after those is the time line, at a DOS time from the
// reading before the boot lines to the one after them.
struct boot_expected {
    std::string screen, pauses = "0\n";
    bool time_line = false;
};

static boot_expected clock_reads_1900(const emulator &e, const booted &b)
{
    // where the kernel boots again on the clock (after a reset, as at
    // power-on, or an int 19h restart), it starts on its own date: one of
    // its own, or 2000-03-15 where it takes 1900 for 2000 and writes that
    // back, and the program then finds the clock in 2000
    bool booted_on_it = e.flag("reset_keeps_clock") || e.flag("restarts");
    bool taken = booted_on_it && e.field("early_boot") == "20yy";
    EXPECT_EQ(b.before.substr(0, 10), !booted_on_it ? BOOT_DATE : taken ? "2000-03-15" : e.field("early_boot"));
    std::time_t from = seconds("2000-03-15" + b.before.substr(10)), to = seconds(b.after);
    EXPECT_TRUE(from >= 0 && to - from >= 0 && to - from <= 5) << "the time of day kept";
    EXPECT_EQ(b.after.substr(0, 10), "2000-03-15");
    EXPECT_NE(b.again.find(e.flag("dos_sets_clock") ? "The BIOS date is now: 03/15/2000"
                                                    : "The BIOS date is now: 03/15/1900"),
              std::string::npos)
        << b.again;
    if (taken)
        return {lines_not_blank(banner("\n") + clock_line("03/15/2000", "\n")), "0\n", true};
    return {lines_not_blank(banner("\n") + repair_lines("03/15/1900", "15/03/2000", "\n"))};
}

static boot_expected clock_before_1980(const emulator &e, const booted &b)
{
    // what the kernel's record says it does with such a clock
    bool taken = e.field("early_boot") == "20yy";
    EXPECT_EQ(b.before.substr(0, 10), taken ? "2079-12-31" : e.field("early_boot"));
    EXPECT_EQ(b.after.substr(0, 10), b.before.substr(0, 10));
    return {lines_not_blank(banner("\n") + clock_line(taken ? "12/31/2079" : "12/31/1979", "\n")), "0\n", true};
}

static boot_expected good_clock(const emulator &, const booted &b)
{
    // the boot date as the program shows it, and the time line
    std::string bios = std::string(BOOT_DATE).substr(5, 2) + "/" + std::string(BOOT_DATE).substr(8, 2) + "/" +
                       std::string(BOOT_DATE).substr(0, 4);
    EXPECT_EQ(b.after.substr(0, 10), BOOT_DATE);
    return {lines_not_blank(banner("\n") + clock_line(bios, "\n")), "0\n", true};
}

static boot_expected failing_clock(const emulator &e, const booted &b)
{
    EXPECT_EQ(b.after.substr(0, 10), BOOT_DATE);
    return {lines_not_blank(banner("\n")) + "Cannot read the real-time clock.\n" + e.field("pause_prompt"), "1\n"};
}

static boot_expected write_protected(const emulator &e, const booted &b)
{
    // DOS either refuses the redirection (it asks, is answered Fail, and
    // says so, all on the screen) and never runs the program, or lets the
    // program write to the screen, which then makes the repair
    std::string refusal = e.field("protected_refusal");
    bool refused = !refusal.empty();
    if (refused) {
        size_t asked = b.screen.find(e.field("critical_prompt"));
        EXPECT_FALSE(e.field("critical_prompt").empty());
        EXPECT_NE(asked, std::string::npos) << "DOS did not ask";
        EXPECT_NE(b.screen.find(refusal, asked == std::string::npos ? 0 : asked), std::string::npos)
            << "DOS did not say " << refusal << " after it asked";
        EXPECT_EQ(b.screen.find("DATEWARD"), std::string::npos);
    }
    EXPECT_EQ(b.after.substr(0, 10), refused ? BOOT_DATE : "2000-03-15");
    return {refused ? "" : lines_not_blank(banner("\n") + repair_lines("03/15/1900", "15/03/2000", "\n")),
            refused ? "1\n" : "0\n"}; // the critical error answered
}

struct boot_row {
    const char *label;
    std::vector<std::string> clock; // how the clock stands for the boot lines
    boot_expected (*expected)(const emulator &, const booted &);
};

static const boot_row boots[] = {
    {"ClockReads1900", {"--setclock", "19000315"}, clock_reads_1900},
    {"ClockBefore1980AtBoot", {"--boot-date", "1979-12-31"}, clock_before_1980},
    {"GoodClock", {}, good_clock},
    {"FailingClock", {"--fakertc", "FAIL"}, failing_clock},
    // the clock at 1900, the output to a write-protected floppy
    {"WriteProtectedDisk", {"--setclock", "19000315", "--protected"}, write_protected},
};

// A kernel and a way its users install the release.
class KernelBoot : public OnEmulator<std::tuple<std::string, std::string>> {
protected:
    std::string way() const { return std::get<1>(GetParam()); }
    std::string dir;

    // The install, every boot row, and the installer's other actions.
    void install_and_boot()
    {
        dir = make_temp_dir();
        folders.push_back(dir);
        std::string lines = dir + "/LINES.TXT";
        std::ofstream(lines) << boot_lines(way());
        std::vector<std::string> argv = {KERNEL_BOOT, e().key, BUILD_DIR, dir, lines, "--install", way(), "--manage"};
        for (const boot_row &r : boots) {
            argv.push_back("--row");
            argv.push_back(r.label);
            argv.insert(argv.end(), r.clock.begin(), r.clock.end());
        }
        run_result r = run(argv, session_env());
        if (r.status == LACKING_STATUS) { // what kernel-boot.sh lacks here, and says; any other end fails
            std::string why = r.err.substr(0, r.err.find_last_not_of('\n') + 1);
            for (const std::string &lacking : pieces(why, "\n"))
                skipped_because(lacking, e().name());
            GTEST_SKIP() << e().name() << " cannot boot the release here: " << why;
        }
        ASSERT_EQ(r.status, 0) << r.err;
    }

    std::string file(const std::string &name) const { return read_file(dir + "/" + name); }

    booted boot(const std::string &row) const
    {
        std::string d = dir + "/" + row + "/";
        return {first_line(d + "BEFORE.TXT"), first_line(d + "AFTER.TXT"), lines_not_blank(read_file(d + "SCREEN.TXT")),
                read_file(d + "AGAIN.TXT"),
                first_line(d + "PAUSES.TXT") + "\n", // the count, as the watcher or KEYS.COM wrote it
                read_file(d + "DATEWARD.COM")};
    }

    // With FreeDOS's configuration as shipped (installsources 0) the
    // sources stay in the zip, and 4 files come out; FDINST REMOVE takes
    // away the four files and the package's list.
    void installed_by_fdinst() const
    {
        EXPECT_NE(file("FDINST.TXT").find("Package dateward installed: 4 files extracted, 0 errors."),
                  std::string::npos)
            << file("FDINST.TXT");
        EXPECT_EQ(file("FILES.TXT"), "FDOS/APPINFO/\nFDOS/APPINFO/DATEWARD.LSM\nFDOS/BIN/\nFDOS/BIN/DATEWARD.COM\n"
                                     "FDOS/DOC/\nFDOS/DOC/DATEWARD/\nFDOS/DOC/DATEWARD/DATEWARD.TXT\n"
                                     "FDOS/DOC/DATEWARD/LICENSE.TXT\nFDOS/PACKAGES/\nFDOS/PACKAGES/DATEWARD.LST\n");
        EXPECT_EQ(file("DATEWARD.LST"), "C:\\FDOS\\doc\\dateward\\license.txt\r\nC:\\FDOS\\doc\\dateward\\dateward.txt\r\n"
                                        "C:\\FDOS\\bin\\dateward.com\r\nC:\\FDOS\\appinfo\\dateward.lsm\r\n");
        EXPECT_NE(file("RM.TXT").find("removing C:\\FDOS\\bin\\dateward.com\r\n"), std::string::npos) << file("RM.TXT");
        EXPECT_NE(file("RM.TXT").find("Package DATEWARD has been removed."), std::string::npos) << file("RM.TXT");
        EXPECT_EQ(file("FILESRM.TXT"), "FDOS/PACKAGES/\n") << "what FDINST REMOVE left";
    }

    // As a SvarDOS user meets PKG: the five files under DOSDIR (BIN is
    // DOSDIR itself), a second install refused, LIST, UPDATE with the same
    // file, and RM, which takes away what the install put there.
    void installed_by_pkg() const
    {
        const char *extracted = "appinfo\\dateward.lsm -> C:\\SVARDOS\\appinfo\\\r\n"
                                "source\\dateward\\sources.zip -> C:\\SVARDOS\\source\\dateward\\\r\n"
                                "doc\\dateward\\license.txt -> C:\\SVARDOS\\doc\\dateward\\\r\n"
                                "doc\\dateward\\dateward.txt -> C:\\SVARDOS\\doc\\dateward\\\r\n"
                                "bin\\dateward.com -> C:\\SVARDOS\\\r\n"
                                "Package dateward installed: 0 errors, 5 files extracted.\r\n";
        EXPECT_EQ(file("PKG.TXT"), extracted);
        EXPECT_NE(file("PKG2.TXT").find("Package dateward already installed!"), std::string::npos) << file("PKG2.TXT");
        EXPECT_EQ(file("LIST.TXT").substr(0, 18), "DATEWARD " PROJECT_VERSION "      ") << file("LIST.TXT");
        EXPECT_NE(file("UPDATE.TXT").find("Package dateward has been removed.\r\n" + std::string(extracted)),
                  std::string::npos)
            << file("UPDATE.TXT");
        const std::string theirs = "SVARDOS/PKG.CFG\nSVARDOS/PKG.EXE\nSVARDOS/PKG.LNG\n";
        EXPECT_EQ(file("FILES.TXT"), "SVARDOS/APPINFO/\nSVARDOS/APPINFO/DATEWARD.LSM\nSVARDOS/DATEWARD.COM\n"
                                     "SVARDOS/DOC/\nSVARDOS/DOC/DATEWARD/\nSVARDOS/DOC/DATEWARD/DATEWARD.TXT\n"
                                     "SVARDOS/DOC/DATEWARD/LICENSE.TXT\n" + theirs +
                                     "SVARDOS/SOURCE/\nSVARDOS/SOURCE/DATEWARD/\nSVARDOS/SOURCE/DATEWARD/SOURCES.ZIP\n");
        EXPECT_NE(file("RM.TXT").find("has been removed."), std::string::npos) << file("RM.TXT");
        EXPECT_EQ(file("FILESRM.TXT"), "SVARDOS/APPINFO/\n" + theirs) << "what PKG RM left";
    }
};

TEST_P(KernelBoot, InstallsAndRunsTheRelease)
{
    install_and_boot();
    if (HasFatalFailure() || IsSkipped())
        return;
    // the program as DOS left it on the disk, after the install and after each boot
    std::string com = read_file(BUILD_DIR "/DATEWARD.COM");
    EXPECT_FALSE(com.empty());
    EXPECT_TRUE(file("DATEWARD.COM") == com) << "the installed DATEWARD.COM is not the tested one";
    for (const boot_row &r : boots) {
        booted b = boot(r.label);
        SCOPED_TRACE(std::string("boot ") + r.label + ": DOS date " + b.before + " to " + b.after + ", pauses " +
                     b.pauses + "screen:\n" + b.screen);
        EXPECT_TRUE(b.program == com) << "the DATEWARD.COM that DOS booted with is not the tested one";
        boot_expected x = r.expected(e(), b);
        EXPECT_EQ(b.screen.substr(0, x.screen.size()), x.screen);
        if (x.time_line) {
            std::string rest = b.screen.substr(std::min(x.screen.size(), b.screen.size()));
            std::string line = rest.substr(0, rest.find('\n'));
            EXPECT_TRUE(time_line_between(line + "\n\n", seconds(b.before), seconds(b.after), "\n"))
                << "no time line from " << b.before << " to " << b.after << ": " << line;
        }
        EXPECT_EQ(b.pauses, x.pauses) << "pauses answered";
    }
    if (way() == "fdinst")
        installed_by_fdinst();
    if (way() == "pkg")
        installed_by_pkg();
}

INSTANTIATE_TEST_SUITE_P(On, KernelBoot, ::testing::ValuesIn([] {
                             std::vector<std::tuple<std::string, std::string>> params;
                             for (const std::string &key : emulators()) {
                                 std::istringstream ways(describe(key).flag("tables_only") ? "" : describe(key).field("install"));
                                 for (std::string way; ways >> way;)
                                     params.emplace_back(key, way);
                             }
                             return params;
                         }()),
                         [](const ::testing::TestParamInfo<KernelBoot::ParamType> &info) {
                             std::string way = std::get<1>(info.param);
                             way[0] = char(std::toupper(static_cast<unsigned char>(way[0])));
                             return describe(std::get<0>(info.param)).id() + "_" + way;
                         });

// A clock that reads the year 1900, and the same with arguments, which
// change nothing, and with a second run, which finds the clock in 2000
// where DOS carries the date it is given on to the real-time clock, and
// 1900 again where the clock is the host's.
struct repair_row {
    row clock;
    const char *bios, *repair;
};

static const repair_row repairs[] = {
    {at("1900-03-15"), "03/15/1900", "15/03/2000"},
    {at("1900-01-01"), "01/01/1900", "01/01/2000"},
    {at("1900-12-31"), "12/31/1900", "31/12/2000"},
    {{"1900-03-15 with arguments", "1900-03-15", DEFAULT_TIME, "", "/? /X --help 1999-12-31"}, "03/15/1900",
     "15/03/2000"},
    {{"1900-03-15 run twice", "1900-03-15", DEFAULT_TIME, "", "", true}, "03/15/1900", "15/03/2000"},
};

class Repairs : public OnPart {};

TEST_P(Repairs, AClockThatReads1900)
{
    each_row(repairs, [&](const repair_row &r, const dos_run &d, size_t i) {
        EXPECT_EQ(d.out, banner_lines + repair_lines(r.bios, r.repair, "\r\n"));
        EXPECT_EQ(d.rc, "0");
        EXPECT_EQ(d.errors, "");
        EXPECT_EQ(d.before.substr(0, 10), date_before(rows, runs, i));
        EXPECT_EQ(d.after.substr(0, 10), "2000" + r.clock.date.substr(4));
        if (r.clock.again) {
            EXPECT_EQ(d.rc2, "0");
            if (e().flag("dos_sets_clock"))
                expect_time_line(d.out2, "03/15/2000", seconds("2000-03-15" + d.before.substr(10)) - 1,
                                 seconds(d.after) + 1);
            else
                EXPECT_EQ(d.out2, d.out);
        }
    });
}

INSTANTIATE_TEST_SUITE_P(On, Repairs, ::testing::ValuesIn(parts_on_each(repairs)), part_name<repairs>);

// The seconds from one "HH:MM:SS" to a later one, over midnight too.
static long seconds_between(const std::string &from, const std::string &to)
{
    auto of = [](const std::string &t) { return std::stol(t.substr(0, 2)) * 3600 + std::stol(t.substr(3, 2)) * 60 + std::stol(t.substr(6, 2)); };
    if (from.size() != 8 || to.size() != 8)
        return -1;
    return (of(to) - of(from) + 86400) % 86400;
}

// Any other year: the time line, and no date changed. The first row is
// the clock at boot just before midnight, where some kernels start their
// DOS clock on a time of their own (a record's late_boot).
struct time_row {
    row clock;
    const char *bios;
};

static const time_row times[] = {
    {at("1999-12-31", "23:59:00"), "12/31/1999"},
    {at("1901-01-01"), "01/01/1901"},
    {at("1904-02-29"), "02/29/1904"},
    {at("1926-05-01"), "05/01/1926"}, // a faulty clock that has counted on since 2000: left alone
    {at("1980-01-01", "00:00:00"), "01/01/1980"},
    {at("1999-12-31"), "12/31/1999"},
    {at("2000-01-01", "00:00:05"), "01/01/2000"},
    {at("2000-02-29", "12:00:00"), "02/29/2000"},
    {at("2000-03-01", "12:00:00"), "03/01/2000"},
    {at("2001-02-28", "12:00:00"), "02/28/2001"},
    {at("2024-12-31", "22:30:00"), "12/31/2024"},
    {at("2038-01-19", "03:14:07"), "01/19/2038"},
    {at("2040-09-15", "12:00:00"), "09/15/2040"}, // September, which no other row has
    {at("2099-12-31", "12:00:00"), "12/31/2099"},
};

class TimeLine : public OnPart {};

// DOS's time at the start, a run's length and the time line are held to
// what the record allows (times_of); everything else must match exactly.
// CHECKDAT.COM DATE reads the clock's date before the run as the program
// shows it, and in a year that DOS keeps, its time where the row set it (or
// the machine booted on it), as long after as DOS's may be, and a second
// more: the clock counts its seconds on from its own last update, not from
// the write (Bochs's read a second ahead of DOS's). Before 1970 Bochs's
// clock takes its time zone's rules from the C library as it goes: the
// clock written to 1904-02-29 08:00:00 read 07:00:01 there, after a row
// of 1901 or 1999.
TEST_P(TimeLine, ForAnyOtherYear)
{
    each_row(times, [&](const time_row &r, const dos_run &d, size_t i) {
        std::time_t from = seconds(d.before), to = seconds(d.after);
        EXPECT_EQ(d.before.substr(0, 10), date_before(rows, runs, i));
        // the DOS time the row set, or where the machine booted on it, the
        // time its kernel starts at
        bool boot = std::get<1>(GetParam()) + i == 0;
        std::string time = boot && !e().field("late_boot").empty() ? e().field("late_boot") : r.clock.time;
        row_times allowed = times_of(e(), boot);
        std::time_t set = seconds(d.before.substr(0, 11) + time);
        EXPECT_TRUE(from >= set - allowed.early && from <= set + allowed.late) << "the DOS time at the start, " << time;
        EXPECT_EQ(d.bios_before, r.bios) << "CHECKDAT.COM DATE's reading of the clock";
        long late = seconds_between(r.clock.time, d.clock_before);
        if (r.clock.date >= "1980") {
            EXPECT_TRUE(late >= 0 && (late <= allowed.late + 1 || 86400 - late <= allowed.early))
                << "the clock's time at the start, " << d.clock_before << ", where it was set to " << r.clock.time;
        }
        EXPECT_LE(to - from, allowed.run + allowed.busy);
        expect_time_line(d.out, r.bios, from - allowed.early, to + allowed.early);
        EXPECT_EQ(d.rc, "0");
        EXPECT_EQ(d.errors, "");
        EXPECT_EQ(d.after.substr(0, 10), d.before.substr(0, 10)) << "the date must not change";
    });
}

INSTANTIATE_TEST_SUITE_P(On, TimeLine, ::testing::ValuesIn(parts_on_each(times)), part_name<times>);

// Readings that no emulated clock gives, from FAKERTC.COM, on a DOS date of
// 1999-12-31: the readings that end alike on every platform, and a century
// below 10, which is written one digit wide after a blank.
struct reading_row {
    row clock;
    const reading *r; // null: the century below 10
};

// each reading of the table in its order, on a DOS date of 1999-12-31
static const std::vector<reading_row> reading_rows = [] {
    std::vector<reading_row> rows;
    for (const reading &r : readings)
        rows.push_back({faked(r.bytes, rows.empty() ? "1999-12-31" : ""), &r});
    rows.push_back({faked("09990315"), nullptr});
    return rows;
}();

class ClockReading : public OnPart {};

TEST_P(ClockReading, EndsAsOnEveryPlatform)
{
    each_row(reading_rows, [&](const reading_row &row, const dos_run &d, size_t i) {
        std::string before = i == 0 ? "1999-12-31" : runs[i - 1].after.substr(0, 10);
        EXPECT_EQ(d.before.substr(0, 10), before);
        if (!row.r) {
            expect_time_line(d.out, "03/15/ 999", seconds(d.before) - 1, seconds(d.after) + 1);
            EXPECT_EQ(d.rc, "0");
            EXPECT_EQ(d.after.substr(0, 10), before);
            return;
        }
        const reading &r = *row.r;
        EXPECT_EQ(d.out, banner_lines + (*r.bios ? repair_lines(r.bios, r.repair, "\r\n") : ""));
        EXPECT_EQ(d.rc, std::to_string(r.status));
        EXPECT_EQ(d.errors, std::string(r.err));
        EXPECT_EQ(d.after.substr(0, 10), *r.set ? r.set : before);
    });
}

INSTANTIATE_TEST_SUITE_P(On, ClockReading, ::testing::ValuesIn(parts_on_each(reading_rows)), part_name<reading_rows>);

// A clock whose service fails: for a moment, as while it updates, which
// the program outlasts by trying again on the next two timer ticks, or for
// good, which it reports, also where the timer does not tick, so that no
// next tick comes, and where the timer chip stands still too (on the
// emulators whose chip holds its count: timer_holds): a report within a
// run's time on the real-time clock, which counts on when the ticks stop
// (times_of's run, and where the host's clock moves the emulator's, a busy
// host's seconds: there the waits run in the host's time; a repair is not
// timed so, since where DOS writes the date to the clock, QEMU's clock
// moves on by seconds). The DOS date is 1999-12-31 at the start.
//
// PROBE.COM reads, before a row's run and after it, what FAKERTC.COM did
// to the timer: the chip held where it stands still (timer_holds), and on
// the record that stands for its machine (stands_for_machine) after each
// of FAKERTC.COM's modes, IRQ0 masked after STOP and HOLD, channel 0
// standing after HOLD only where timer_holds says, and both given back
// by FAKERTC.COM OFF and by its next run; there too, that a reading that
// fails for N ticks fails on the first N calls, a tick apart, and answers
// after them. The high halves after int 21h and 1Ah: changed on every call
// where HIGHHALF.COM is loaded, and kept on the machines' own DOSes.
struct failing_row {
    row clock;
    const char *bios; // the clock's date, once read; empty: never read; "clock": as CHECKDAT.COM DATE read it
};

static row probed(row r, const std::string &probe, const std::string &needs)
{
    r.probe = probe, r.needs = needs;
    r.label += ", PROBE " + probe;
    return r;
}

static const failing_row failing[] = {
    {faked("19000315 2", "1999-12-31"), "03/15/1900"}, // the third try answers: repaired
    {faked("19991231 2"), "12/31/1999"},               // read, and the time shown
    {faked("19000315 3"), ""},                         // fails on every try
    {faked("FAIL"), ""},
    {faked("STOP"), ""}, // fails, and masks the timer's interrupt: no tick comes
    // fails, no tick comes, and the timer chip stands still: the wait for a
    // tick ends on the reads that find it so
    {probed(faked("HOLD"), "TIMER", "timer_holds machine"), ""},
    // FAKERTC.COM OFF after HOLD: the BIOS's clock, and the timer given back
    {probed([] { row r; r.label = "the BIOS's clock"; return r; }(), "TIMER", "machine"), "clock"},
    // three calls fail, a tick apart, then the reading: read at once by the run
    {probed(faked("19000315 3"), "CLOCK", "machine"), "03/15/1900"},
    {probed(faked("STOP"), "TIMER", "machine"), ""},
    {probed(faked("FAIL"), "TIMER", "machine"), ""}, // after STOP: the timer given back
    {probed(faked("19991231"), "HIGH", "highhalf machine"), "12/31/1999"},
};

// What PROBE.COM says of the timer.
static std::string timer_says(bool masked, bool stands)
{
    return std::string(masked ? "IRQ0 masked" : "IRQ0 unmasked") + ", channel 0 " + (stands ? "stands" : "counts") + "\r\n";
}

// What PROBE.COM's word makes it say after the timer's line, before a run
// on FAKERTC.COM's reading.
static std::string probe_says(const std::string &probe, const std::string &fakertc, bool spoiled)
{
    if (probe == "CLOCK") // "CCYYMMDD N": N calls fail, then MM/DD/CCYY
        return "1Ah/04h failed " + fakertc.substr(9) + " times, a tick apart, then read " + fakertc.substr(4, 2) +
               "/" + fakertc.substr(6, 2) + "/" + fakertc.substr(0, 4) + "\r\n";
    if (probe != "HIGH")
        return "";
    std::string changed = std::string(", the 16-bit registers as given, ") + (spoiled ? "7" : "0") + " high halves changed\r\n";
    return "21h/3Dh, no such file: CF 1" + changed + "21h/3Dh, PROBE.COM: CF 0" + changed + "1Ah/02h: CF 0" + changed +
           (spoiled ? "a new high half after every call\r\n" : "the same high half after some calls\r\n");
}

class FailingClock : public OnPart {};

TEST_P(FailingClock, IsReadOnTheThirdTryOrReported)
{
    each_row(failing, [&](const failing_row &r, const dos_run &d, size_t) {
        std::string bios = r.bios == std::string("clock") ? d.bios_before : r.bios, before = d.before.substr(0, 10);
        if (!r.clock.probe.empty()) {
            const std::string &f = r.clock.fakertc;
            bool masked = f == "STOP" || f == "HOLD", stands = f == "HOLD" && e().flag("timer_holds");
            EXPECT_EQ(d.probe, timer_says(false, false) + probe_says(r.clock.probe, f, runs_on(e(), "highhalf")) +
                                   timer_says(masked, stands))
                << "PROBE.COM before the run, and after it";
        }
        if (bios.empty()) {
            // where the chip stands still, each wait ends after 65,536 reads
            // that find it so: on Bochs a third of a second for the two, and
            // Enhanced DR-DOS's run, a second without them, took two
            long took = seconds_between(d.clock_before, d.clock_after);
            row_times allowed = times_of(e(), false);
            long held = r.clock.fakertc == "HOLD" && e().flag("timer_holds") ? 1 : 0;
            EXPECT_TRUE(took >= 0 && took <= allowed.run + allowed.busy + held)
                << "the clock from " << d.clock_before << " to " << d.clock_after;
            EXPECT_EQ(d.out, banner_lines);
            EXPECT_EQ(d.rc, "1");
            EXPECT_EQ(d.errors, "Cannot read the real-time clock.\n");
            EXPECT_EQ(d.after.substr(0, 10), before);
        } else if (bios.substr(6) == "1900") {
            EXPECT_EQ(d.out, banner_lines + repair_lines(bios, "15/03/2000", "\r\n"));
            EXPECT_EQ(d.rc, "0");
            EXPECT_EQ(d.errors, "");
            EXPECT_EQ(d.after.substr(0, 10), "2000-03-15");
        } else {
            expect_time_line(d.out, bios, seconds(d.before) - 1, seconds(d.after) + 1);
            EXPECT_EQ(d.rc, "0");
            EXPECT_EQ(d.errors, "");
            EXPECT_EQ(d.after.substr(0, 10), before);
        }
    });
}

INSTANTIATE_TEST_SUITE_P(On, FailingClock, ::testing::ValuesIn(parts_on_each(failing)), part_name<failing>);

// The night the program exists for, on every DOS kernel's record: the
// machine starts so that DOS has booted three seconds before midnight on
// 1999-12-31 (the record's boot_seconds before that), and the program runs
// once the real-time clock has passed midnight, with nothing written to the
// clock by the test. What the BIOS reads then is its record's
// rollover_bios, as CHECKDAT.COM reads it (1Ah/04h) just before the run:
// SeaBIOS goes on giving century 19h, so 01/01/1900, and the program
// repairs the date; Bochs's BIOS counts the century on, so 01/01/2000, and
// the program shows the time. After the run the clock reads 01/01/2000
// either way: DOS wrote the repaired date to it, or it read so already.
// Then midnight passes during a run, between the program's reading of the
// DOS date and its reading of the time (TURN.COM, from 1999-12-31 on a
// clock that reads so): the time line shows the new day, 2000-01-01.
// (CHECKDAT.COM DATE's order of the month and the day, which 01/01 cannot
// show, is held by TimeLine's rows on the same records.)
class Rollover : public OnEmulator<std::tuple<std::string>> {};

TEST_P(Rollover, TheClocksOwnTurnIntoTheYear2000)
{
    // three seconds before midnight once DOS has booted, as long as that may take
    std::time_t start = seconds("1999-12-31 23:59:57") - times_of(e(), true).late;
    char time[9];
    std::tm t{};
    gmtime_r(&start, &t);
    std::strftime(time, sizeof time, "%H:%M:%S", &t);
    row r = at("1999-12-31", time);
    r.label += ", run after midnight";
    r.midnight = true;
    // into a new year, so that a date kept from before the turn is wrong in
    // every field but the time
    row turn = faked("19991231", "1999-12-31");
    turn.label = "1999-12-31, midnight between the date and the time read, FAKERTC 19991231";
    turn.turn = true;
    std::vector<dos_run> runs = run_rows({r, turn});
    const dos_run &d = runs[0];
    {
        SCOPED_TRACE(shown(r, d));
        const std::string bios = e().field("rollover_bios");
        EXPECT_EQ(d.clock_before.substr(0, 3), "00:") << "the run came before the clock passed midnight";
        EXPECT_EQ(d.bios_before, bios) << "what the BIOS read after midnight";
        EXPECT_EQ(d.bios_after, "01/01/2000") << "what the BIOS read after the run";
        EXPECT_EQ(d.errors, "");
        EXPECT_EQ(d.rc, "0");
        if (bios == "01/01/1900") {
            EXPECT_EQ(d.out, banner_lines + repair_lines("01/01/1900", "01/01/2000", "\r\n"));
            EXPECT_EQ(d.after.substr(0, 10), "2000-01-01");
        } else {
            EXPECT_EQ(bios, "01/01/2000");
            expect_time_line(d.out, bios, seconds(d.before), seconds(d.after));
            EXPECT_EQ(d.after.substr(0, 10), d.before.substr(0, 10));
        }
    }
    const dos_run &n = runs[1];
    SCOPED_TRACE(shown(turn, n));
    EXPECT_EQ(n.before.substr(0, 10), "1999-12-31");
    EXPECT_EQ(n.after.substr(0, 10), "2000-01-01") << "midnight did not pass during the run";
    expect_time_line(n.out, "12/31/1999", seconds("2000-01-01 00:00:00"), seconds(n.after));
    EXPECT_EQ(n.rc, "0");
    EXPECT_EQ(n.errors, "");
}

INSTANTIATE_TEST_SUITE_P(On, Rollover, ::testing::ValuesIn([] {
                             std::vector<std::tuple<std::string>> keys;
                             for (const std::string &key : emulators())
                                 if (describe(key).kernel())
                                     keys.emplace_back(key);
                             return keys;
                         }()),
                         [](const ::testing::TestParamInfo<Rollover::ParamType> &info) {
                             return describe(std::get<0>(info.param)).id();
                         });

// An 8086, 80186 or 80286 gets the message on standard error and exit
// status 1, and the clock reading 1900 is left alone; an 80386 or later
// makes the repair. Each emulator runs the processors it has, a session
// each.
struct processor_row {
    const char *label; // the processor, as --cpu takes it
    bool runs;
};

static const processor_row processors[] = {
    {"8086", false}, {"80186", false}, {"286", false}, {"386", true}, {"486", true}, {"pentium", true},
};

class Processor : public OnEmulator<std::tuple<std::string, const processor_row *>> {};

TEST_P(Processor, OlderThanThe80386IsRefused)
{
    const processor_row &r = *std::get<1>(GetParam());
    dos_run d = run_rows({at("1900-03-15")}, {"--cpu", r.label})[0];
    SCOPED_TRACE(shown(at("1900-03-15"), d));
    EXPECT_EQ(d.out, r.runs ? banner_lines + repair_lines("03/15/1900", "15/03/2000", "\r\n") : "");
    EXPECT_EQ(d.rc, r.runs ? "0" : "1");
    EXPECT_EQ(d.errors, r.runs ? "" : "DATEWARD requires an 80386 or later processor.\n");
    EXPECT_EQ(d.after.substr(0, 10), r.runs ? "2000-03-15" : d.before.substr(0, 10));
}

INSTANTIATE_TEST_SUITE_P(On, Processor, ::testing::ValuesIn([] {
                             std::vector<std::tuple<std::string, const processor_row *>> params;
                             for (const std::string &key : emulators())
                                 for (const processor_row &r : processors)
                                     if (describe(key).has(r.label) && !describe(key).flag("tables_only"))
                                         params.emplace_back(key, &r);
                             return params;
                         }()),
                         [](const ::testing::TestParamInfo<Processor::ParamType> &info) {
                             return describe(std::get<0>(info.param)).id() + "_" + std::get<1>(info.param)->label;
                         });

// A clock that cannot be set from inside DOS (settable_clock=0, so that
// each row with a date of its own is a session of its own): SETCLOCK.COM
// sets the clock to another date and time, and CHECKDAT.COM DATE reads the
// clock's date as it was. (Where the record says it can be set, the tables'
// rows after the first share a session, and TimeLine reads each row's date
// on the clock.) The DOS time after it is the one set where its DOS takes
// the time (takes_time), and the time of day it had where not.
class FixedClock : public OnEmulator<std::tuple<std::string>> {};

TEST_P(FixedClock, SetClockLeavesIt)
{
    row r = at("1999-12-31");
    r.args = "20110303 203000";
    dos_run d = run_rows({r}, {"--program", "SETCLOCK"})[0];
    SCOPED_TRACE(shown(r, d));
    EXPECT_EQ(d.rc, "0");
    EXPECT_EQ(d.bios_before, "12/31/1999");
    EXPECT_EQ(d.bios_after, "12/31/1999") << "SETCLOCK.COM moved the clock: it can be set from inside DOS";
    std::string set = "2011-03-03 20:30:00", kept = d.after.substr(0, 11) + d.before.substr(11);
    std::time_t after = seconds(d.after), from = seconds(e().flag("takes_time") ? set : kept);
    EXPECT_TRUE(after >= from && after <= from + times_of(e(), false).run) << "the DOS time after it";
}

GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(FixedClock); // where every record's clock can be set
INSTANTIATE_TEST_SUITE_P(On, FixedClock, ::testing::ValuesIn([] {
                             std::vector<std::tuple<std::string>> keys;
                             for (const std::string &key : emulators())
                                 if (!describe(key).flag("settable_clock"))
                                     keys.emplace_back(key);
                             return keys;
                         }()),
                         [](const ::testing::TestParamInfo<FixedClock::ParamType> &info) {
                             return describe(std::get<0>(info.param)).id();
                         });

// Where a write to a full disk is cut short: DOSBox writes on regardless.
class FullDisk : public OnEmulator<std::tuple<std::string>> {};

TEST_P(FullDisk, FailsTheRun)
{
    dos_run d = run_rows({at("1999-12-31")}, {"--full-disk"})[0];
    SCOPED_TRACE(shown(at("1999-12-31"), d));
    EXPECT_EQ(d.out, "");
    EXPECT_EQ(d.rc, "1");
    EXPECT_EQ(d.errors, "Cannot write to standard output.\n");
    EXPECT_EQ(d.after.substr(0, 10), "1999-12-31");
}

INSTANTIATE_TEST_SUITE_P(On, FullDisk, ::testing::ValuesIn([] {
                             std::vector<std::tuple<std::string>> keys;
                             for (const std::string &key : emulators())
                                 if (!describe(key).field("full_drive").empty())
                                     keys.emplace_back(key);
                             return keys;
                         }()),
                         [](const ::testing::TestParamInfo<FullDisk::ParamType> &info) {
                             return describe(std::get<0>(info.param)).id();
                         });

// The least block of memory that DATEWARD.COM runs in, its PSP included,
// and the bytes of stack it keeps for itself in it, as its link set them
// (com.ld): symbols of its ELF. 0 where they cannot be read.
static unsigned long elf_symbol(const std::string &name)
{
    std::istringstream in(run({NM, BUILD_DIR "/platform/dos/DATEWARD.elf"}).out);
    for (std::string line; std::getline(in, line);)
        if (line.size() > 11 && line.substr(8) == " A " + name)
            return std::stoul(line.substr(0, 8), nullptr, 16);
    return 0;
}

// The need as the program and its notes write it, "2,912".
static std::string in_thousands(unsigned long n)
{
    std::string figure = std::to_string(n);
    if (figure.size() > 3)
        figure.insert(figure.size() - 3, ",");
    return figure;
}

static std::string memory_message(unsigned long need)
{
    return "Not enough memory: DATEWARD needs " + in_thousands(need) + " bytes.\n";
}

// DATEWARD.COM as DOS starts it, in a block of memory of a given size, as
// on a PC whose memory is nearly all taken (ROOM.COM leaves DOS no larger
// block, fills it with a pattern first, and then counts the bytes that
// the stack took from its top), and in each state that a parent or a DOS
// may leave it in (ROOM.COM starts it itself: SP above the block, as
// DOSBox puts it, the direction flag set, interrupts off, NT and IOPL set,
// the high halves of the registers set, standard output closed). In the
// least block that the DOS loads it in and one paragraph below its need,
// DOS refuses to load it or it refuses to run (nothing on standard output,
// its need on standard error, status 1, the date as it was); from its need
// up it does its whole work, on every path measured here, and the stack it
// took lies in the block and leaves the margin its need was given. Either
// way the batch goes on.
//
// And ROOM.COM itself, against DEPTH.COM, whose stack use is known: N + 2
// bytes where SP starts at the block's top less DOS's word 0, in blocks
// below, at and above 64 KB; nothing pushed, 0, where DOS puts SP above a
// small block, which is what the record's stack_in_block says of its DOS;
// and no block where the machine has no room for the largest that run.sh
// takes.
//
// The rows marked once test bytes of the program's own and of ROOM.COM's,
// which are the same on every DOS: they run on the record that stands for
// each machine (stands_for_machine), where they cost least. The others run
// on every record: what its DOS and its BIOS take from the program's
// stack, and where its DOS puts SP.
struct memory_row {
    const char *label;
    const char *reading; // FAKERTC.COM's; empty: the BIOS's own clock
    long room;           // the block: bytes, or from the need (below 1), or the least (LEAST)
    bool once = false;
    const char *entry = ""; // the state ROOM.COM starts it in (--entry)
    const char *args = "";
    const char *needs = ""; // what of the record the row runs only where it has (runs_on)
};

static const long least = -1000000;

static const memory_row memory[] = {
    {"the least block the DOS loads it in", "19000315", least},
    {"a paragraph below the need", "19000315", -16},
    {"the need", "19000315", 0},
    {"64 KB", "19000315", 65536},
    {"64 KB, the time line", "19991231", 65536},
    {"64 KB, the BIOS's own clock", "", 65536},
    {"64 KB, a clock that cannot be read", "FAIL", 65536},
    {"64 KB, a date that cannot be set", "19000230", 65536},
    {"64 KB, a timer that does not tick", "STOP", 65536, true},
    {"64 KB, a timer chip that stands still", "HOLD", 65536, true, "", "", "timer_holds"},
    {"64 KB, with arguments", "19000315", 65536, true, "", "/? /X --help 1999-12-31"},
    {"SP above the block, a paragraph below the need", "19000315", -16, true, "sp"},
    {"SP above the block, the need", "19000315", 0, true, "sp"},
    {"the direction flag set", "19000315", 65536, true, "df"},
    {"interrupts off, a clock read on the third try", "19000315 2", 65536, true, "cli"},
    {"NT and IOPL set", "19000315", 65536, true, "nt"},
    {"the high halves of the registers set", "19000315", 65536, true, "high"},
    {"standard output closed", "19000315", 65536, true, "closed"},
};

// DEPTH.COM's rows: the block, and where it runs.
static const struct {
    long block;
    bool once;
} depth_rows[] = {{4096, false}, {65536, true}, {65552, true}, {100000, true}, {655360, true}};
static const char *const depth_bytes = "1000"; // what DEPTH.COM pushes

// The first unsigned number that the pattern's group matches in text, or
// a failure that says so (and 0).
static unsigned long number_in(const std::string &text, const std::string &pattern)
{
    std::smatch m;
    if (!std::regex_match(text, m, std::regex(pattern))) {
        ADD_FAILURE() << "\"" << text << "\" is not \"" << pattern << "\"";
        return 0;
    }
    return std::stoul(m[1]);
}

class Memory : public OnEmulator<std::tuple<std::string>> {};

TEST_P(Memory, RunsInItsNeedInAnyStateOrRefusesInOneLine)
{
    unsigned long need = elf_symbol("__room"), stack = elf_symbol("__stack_room");
    ASSERT_TRUE(need >= 1000 && stack == DATEWARD_COM_STACK) << "the ELF's __room " << need << ", __stack_room " << stack;
    bool all = stands_for_machine(e());
    std::vector<row> rows;
    std::vector<const memory_row *> of;
    for (const memory_row &m : memory) {
        if (!runs_on(e(), m.needs) || (m.once && !all))
            continue;
        row r = *m.reading ? faked(m.reading, rows.empty() ? "1999-12-31" : "") : row{};
        r.room = m.room == least ? "LEAST" : std::to_string(m.room > 0 ? m.room : long(need) + m.room);
        r.entry = m.entry, r.args = m.args;
        r.label = std::string(m.label) + ", " + r.room + " bytes, " + (*m.reading ? "FAKERTC " : "the BIOS") +
                  m.reading + (*m.entry ? ", --entry " : "") + m.entry;
        rows.push_back(r);
        of.push_back(&m);
    }
    size_t depth = rows.size();
    for (const auto &depth_row : depth_rows) {
        if (depth_row.once && !all)
            continue;
        row r;
        r.room = std::to_string(depth_row.block), r.program = "DEPTH", r.args = depth_bytes;
        r.label = "DEPTH.COM " + r.args + " in " + r.room + " bytes";
        rows.push_back(r);
    }
    std::vector<dos_run> runs = run_rows(rows);
    for (size_t i = 0; i < runs.size(); ++i) {
        const dos_run &d = runs[i];
        SCOPED_TRACE(shown(rows[i], d) + "ROOM.COM: " + d.room);
        std::string before = i == 0 ? "1999-12-31" : runs[i - 1].after.substr(0, 10);
        EXPECT_EQ(d.before.substr(0, 10), before);
        EXPECT_FALSE(d.after.empty()) << "the batch did not go on";
        if (i >= depth) {
            // where DOS starts SP in a block below 64 KB is the record's stack_in_block
            unsigned long block = std::stoul(rows[i].room), pushed = std::stoul(depth_bytes);
            bool small = block < 65536, in_block = !small || e().flag("stack_in_block");
            EXPECT_EQ(d.after.substr(0, 10), before);
            if (block == 655360) { // all of a PC's 640 KB: no DOS leaves that free
                EXPECT_EQ(d.room, "no block of 655360 bytes: error 0");
                EXPECT_EQ(d.rc, "2+");
                continue;
            }
            EXPECT_EQ(d.room, "loaded in " + rows[i].room + " bytes, the stack took " +
                                  std::to_string(in_block ? pushed + 2 : 0));
            EXPECT_EQ(d.out, "SP " + std::string(in_block && small ? "0FFE" : "FFFE") + "h, the block " + rows[i].room +
                                 " bytes\r\n")
                << "stack_in_block=" << e().field("stack_in_block");
            EXPECT_EQ(d.rc, "0");
            continue;
        }
        const memory_row &m = *of[i];
        if (d.room.rfind("not loaded", 0) == 0) {
            // DOS refused it, and only below its need
            EXPECT_LT(number_in(d.room, "not loaded in (\\d+) bytes: error 8"), need);
            EXPECT_EQ(d.rc, "2+");
            EXPECT_EQ(d.out, "");
            EXPECT_EQ(d.after.substr(0, 10), before);
            continue;
        }
        unsigned long block = number_in(d.room, "loaded in (\\d+) bytes, the stack took \\d+");
        unsigned long took = number_in(d.room, "loaded in \\d+ bytes, the stack took (\\d+)");
        if (rows[i].room != "LEAST") {
            EXPECT_EQ(std::to_string(block), rows[i].room) << "ROOM.COM made another block";
        }
        if (block < need) {
            EXPECT_EQ(d.out, "");
            EXPECT_EQ(d.rc, "1");
            EXPECT_EQ(d.errors, memory_message(need));
            EXPECT_EQ(d.after.substr(0, 10), before);
            continue;
        }
        std::string reading = m.reading;
        if (std::string(m.entry) == "closed") {
            // the report lost, and said so; the repair made all the same
            EXPECT_EQ(d.out, "");
            EXPECT_EQ(d.rc, "1");
            EXPECT_EQ(d.errors, "Cannot write to standard output.\n");
            EXPECT_EQ(d.after.substr(0, 10), "2000-03-15");
        } else if (reading.rfind("19000315", 0) == 0) {
            EXPECT_EQ(d.out, banner_lines + repair_lines("03/15/1900", "15/03/2000", "\r\n"));
            EXPECT_EQ(d.rc, "0");
            EXPECT_EQ(d.errors, "");
            EXPECT_EQ(d.after.substr(0, 10), "2000-03-15");
        } else if (reading == "19991231" || reading.empty()) {
            expect_time_line(d.out, reading.empty() ? d.bios_before : "12/31/1999", seconds(d.before) - 1,
                             seconds(d.after) + 1);
            EXPECT_EQ(d.rc, "0");
            EXPECT_EQ(d.errors, "");
            EXPECT_EQ(d.after.substr(0, 10), before);
        } else {
            bool unread = reading != "19000230";
            EXPECT_EQ(d.out, banner_lines + (unread ? "" : repair_lines("02/30/1900", "30/02/2000", "\r\n")));
            EXPECT_EQ(d.rc, "1");
            EXPECT_EQ(d.errors, unread ? "Cannot read the real-time clock.\n" : "Cannot set the system date.\n");
            EXPECT_EQ(d.after.substr(0, 10), before);
        }
        // the stack it took, in the block (the program's own use alone is
        // more than 128 bytes on every path: 168 on DOSBox, whose DOS adds
        // only an interrupt's 6), with the margin left
        EXPECT_GE(took, 128u) << "the program's stack did not lie in the block";
        EXPECT_LE(took, stack - DATEWARD_COM_STACK_MARGIN) << "the stack took more than its need leaves a margin for";
    }
}

INSTANTIATE_TEST_SUITE_P(On, Memory, ::testing::ValuesIn([] {
                             std::vector<std::tuple<std::string>> keys;
                             for (const std::string &key : emulators())
                                 keys.emplace_back(key);
                             return keys;
                         }()),
                         [](const ::testing::TestParamInfo<Memory::ParamType> &info) {
                             return describe(std::get<0>(info.param)).id();
                         });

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

// A session whose files cannot be made says that its set-up failed, and
// is not tried: no emulator runs, and no try is counted.
TEST(Session, ASetUpThatFailsIsNamedAndNotTried)
{
    const emulator &e = describe("dosbox");
    if (!e.missing().empty())
        GTEST_SKIP() << e.name() << " cannot run here: " << e.missing();
    std::string empty = make_temp_dir(), dir = make_temp_dir(), log = dir + "/sessions.log";
    run_result r = run({DOS_SESSION, "dosbox", empty, dir + "/session", "1999-12-31"}, {"EMULATOR_LOG=" + log});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("DOSBox: the set-up failed: "), std::string::npos) << r.err;
    EXPECT_EQ(read_file(log), "") << "a try was counted";
    std::filesystem::remove_all(empty);
    std::filesystem::remove_all(dir);
}

// A session of as many rows as the driver takes, with every word a row
// takes (each run twice, on a stand-in clock, after midnight, with midnight
// passing during it; or once in a block of its own, probed): in the batch
// it writes, every file a row leaves is its own and a DOS 8.3 name (those
// it adds to, written before), as many as the rows leave, and every label
// is its own within DOS's 8 significant characters, with a label for every
// GOTO. One row more is refused. The batch is the same on every DOS, so
// DOSBox's record serves.
TEST(Session, NamesHoldForEveryRowCount)
{
    const emulator &e = describe("dosbox");
    if (!e.missing().empty())
        GTEST_SKIP() << e.name() << " cannot run here: " << e.missing();
    std::string dir = make_temp_dir();
    std::ofstream rows(dir + "/rows");
    const char *words[] = {"--again", "--fakertc FAIL --again --turn", "--room 65536 --probe TIMER --midnight",
                           "--fakertc 19000315 3 --room LEAST --probe CLOCK"};
    for (int k = 1; k <= 64; ++k)
        rows << (k == 1 ? "1999-12-31 " : "") << words[k % 4] << "\n";
    rows.close();
    run_result r = run({DOS_SESSION, "dosbox", BUILD_DIR, dir + "/session", "--rows", dir + "/rows", "--batch-only"});
    ASSERT_EQ(r.status, 0) << r.err;
    std::istringstream batch(read_file(dir + "/session/RUN.BAT"));
    std::set<std::string> files, labels, targets;
    size_t written = 0;
    for (std::string line; std::getline(batch, line);) {
        line = line.substr(0, line.find('\r'));
        std::smatch m;
        if (std::regex_search(line, m, std::regex("^:(\\S+)$"))) {
            EXPECT_LE(m[1].length(), 8u) << line;
            EXPECT_TRUE(labels.insert(m[1]).second) << "a second label " << line;
        } else if (std::regex_search(line, m, std::regex("GOTO (\\S+)$"))) {
            targets.insert(m[1]);
        } else if (std::regex_search(line, m, std::regex(">> *([A-Z0-9]+)\\.TXT$")) && line.rfind("VER", 0) != 0) {
            EXPECT_EQ(files.count(m[1]), 1u) << "added to a file not written before: " << line;
        } else if (std::regex_search(line, m, std::regex("> *([A-Z0-9]+)\\.TXT$")) &&
                   line.rfind("VER", 0) != 0) {
            ++written;
            EXPECT_LE(m[1].length(), 8u) << line;
            EXPECT_TRUE(files.insert(m[1]).second || m[1].str().rfind("RC", 0) == 0) << "a second file " << line;
        }
        // ROOM.COM's report, named on its line
        if (std::regex_search(line, m, std::regex("^ROOM\\.COM \\S+ ([A-Z0-9]+)\\.TXT "))) {
            EXPECT_LE(m[1].length(), 8u) << line;
            EXPECT_TRUE(files.insert(m[1]).second) << "a second file " << line;
        }
    }
    // each row's OUT, RC, BEFORE, AFTER and SCREEN, with OUTAGN and RCAGN or
    // with ROOM and PROBE, and END
    EXPECT_EQ(files.size(), 64u * 7 + 1);
    for (const std::string &t : targets)
        EXPECT_EQ(labels.count(t), 1u) << "GOTO " << t << " has no label";
    std::ofstream(dir + "/rows", std::ios::app) << "--again\n";
    r = run({DOS_SESSION, "dosbox", BUILD_DIR, dir + "/more", "--rows", dir + "/rows", "--batch-only"});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("More than 64 rows in "), std::string::npos) << r.err;
    std::filesystem::remove_all(dir);
}

// The driver records each exit status as the program left it: EXITWITH.COM
// exits with the status its argument gives, in the rows of one session,
// once and again (--again), and RUN.BAT's IF ERRORLEVEL lines write 0, 1
// or 2+ for each run. The batch is the same on every DOS: the cheapest
// record that can run here serves.
TEST(Session, RecordsEachStatusAsTheProgramLeftIt)
{
    const std::string key = describe("dosbox").missing().empty() ? "dosbox" : "dosbox-x";
    const emulator &e = describe(key);
    if (!e.missing().empty())
        GTEST_SKIP() << e.name() << " cannot run here: " << e.missing();
    const struct { const char *row, *rc, *again; } rows[] = {
        {"-- 0", "0", ""}, {"--again -- 1", "1", "1"}, {"-- 2", "2+", ""}, {"--again -- 255", "2+", "2+"}};
    std::string dir = make_temp_dir();
    std::ofstream list(dir + "/rows");
    for (const auto &r : rows)
        list << r.row << "\n";
    list.close();
    run_result r = run({DOS_SESSION, key, BUILD_DIR, dir + "/session", "--rows", dir + "/rows", "--program", "EXITWITH"},
                       session_env());
    ASSERT_EQ(r.status, 0) << r.err;
    for (size_t k = 1; k <= std::size(rows); ++k) {
        std::string f = dir + "/session/", n = std::to_string(k);
        EXPECT_EQ(read_file(f + "RC" + n + ".TXT"), rows[k - 1].rc + std::string("\r\n")) << rows[k - 1].row;
        EXPECT_EQ(first_line(f + "RCAGN" + n + ".TXT"), rows[k - 1].again) << rows[k - 1].row;
        EXPECT_EQ(read_file(f + "OUT" + n + ".TXT"), "") << rows[k - 1].row;
    }
    if (!HasFailure())
        std::filesystem::remove_all(dir);
    else
        std::printf("kept for a look: %s\n", dir.c_str());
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

// What run.sh shows after its build, on every emulator that can run here:
// both runs of --again, and where an emulator's DOS kept its own date for
// a clock before 1980, a word beside that date.
TEST(ShowRuns, BothRunsAndTheDateAnEmulatorKept)
{
    // the Linux build with its system calls stood in for: never this machine's clock
    std::vector<std::string> env = session_env();
    env.push_back("DATEWARD_LINUX_PROGRAM=" DATEWARD_WRAPPED);
    run_result r = run({SOURCE_DIR "/scripts/show-runs.sh", BUILD_DIR, "1900-03-15", "--again"}, env);
    EXPECT_EQ(r.status, 0) << r.err;
    for (const std::string &key : emulators()) {
        const emulator &e = describe(key);
        size_t at = r.out.find("== DATEWARD.COM in " + e.name() + " (");
        if (!e.missing().empty()) {
            // each thing it lacks said once, with every emulator that lacks it
            for (const std::string &lacking : pieces(e.missing(), "; ")) {
                std::string line = "== not run: " + lacking + " (";
                size_t said = r.out.find(line);
                EXPECT_NE(said, std::string::npos) << line << " in\n" << r.out;
                EXPECT_EQ(r.out.find(line, said + 1), std::string::npos) << "said twice: " << line;
                // the emulators that lack it: between the line's parentheses, ", " between them
                std::string names;
                if (said != std::string::npos) {
                    size_t from = said + line.size(), to = r.out.find(") ==\n", from);
                    names = ", " + r.out.substr(from, to == std::string::npos ? 0 : to - from) + ", ";
                }
                EXPECT_NE(names.find(", " + e.name() + ", "), std::string::npos) << line << names;
            }
            continue;
        }
        ASSERT_NE(at, std::string::npos) << r.out;
        std::string section = r.out.substr(at, r.out.find("\n== ", at + 1) - at);
        size_t second = section.find("-- the second run:\n");
        ASSERT_NE(second, std::string::npos) << section;
        EXPECT_NE(section.find("Setting system date to :15/03/2000"), std::string::npos) << section;
        EXPECT_NE(section.find(e.flag("dos_sets_clock") ? "The BIOS date is now: 03/15/2000"
                                                : "The BIOS date is now: 03/15/1900",
                               second),
                  std::string::npos)
            << section;
        size_t line = section.find("DOS date before: ");
        ASSERT_NE(line, std::string::npos) << section;
        std::string before = section.substr(line, section.find('\n', line) - line);
        std::string kept = e.field("session_date").empty() ? "" : " (its DOS takes no date before 1980: it kept the date it booted on)";
        std::string date = e.field("session_date").empty() ? "1900-03-15" : e.field("session_date");
        EXPECT_EQ(before.substr(0, 34), "DOS date before: " + date + " " + std::string(DEFAULT_TIME).substr(0, 6))
            << before;
        EXPECT_EQ(before.substr(36), kept) << before;
        EXPECT_NE(section.find("DOS date after:  2000-03-15 " + std::string(DEFAULT_TIME).substr(0, 6)),
                  std::string::npos)
            << section;
    }
}
