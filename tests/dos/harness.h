// The emulator tests' harness: what the tests of each behaviour of
// DATEWARD.COM share, on every emulator that has a record in
// scripts/records/: DOSBox, whose clock faketime moves; DOSBox-X, whose
// clock SETCLOCK.COM sets from inside DOS; and the real DOS kernels
// (FreeDOS, also under JEMMEX or HIGHHALF, MS-DOS, also under HIGHHALF,
// Enhanced DR-DOS) on SeaBIOS in QEMU, and the same kernels on Bochs with
// its own BIOS. On each, FAKERTC.COM can stand in for the BIOS clock
// service.
//
// A table's rows run in one DOS session (scripts/session/dos-session.sh
// --rows), each with its own clock: in as few sessions as the emulator
// allows, since DOSBox's clock cannot be moved from inside DOS. Each run is
// checked byte for byte (CR LF) in its output, in its exit status, in the
// DOS date that CHECKDAT.COM reads before and after it, and in what it wrote
// to standard error, read off the screen by SCREEN.COM; a row that fails
// names itself and shows its output. Every session ran on the DOS its
// record names. A test that fails keeps its sessions' folders and says
// where. What an emulator can do comes from its record.
#ifndef DATEWARD_TESTS_DOS_HARNESS_H
#define DATEWARD_TESTS_DOS_HARNESS_H

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "../expected.h"
#include "../run.h"

// The four lines every run begins with, as DOS writes them (CR LF).
extern const std::string banner_lines;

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
std::map<std::string, emulator> &records();

// The record of that key; where there is none, one of empty fields, named
// by the key, whose missing says so.
const emulator &describe(const std::string &key);

// The emulators that have a record, in the order of their names.
const std::vector<std::string> &emulators();

// A test skipped for want of an emulator or its DOS says so, once a test
// and reason, in the file that ./test.sh counts the reasons of: the reason,
// and after a tab the record that lacks it (where a record does).
void skipped_because(const std::string &reason, const std::string &record = "");

// The pieces of text between each separator and the next.
std::vector<std::string> pieces(const std::string &text, const std::string &separator);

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

row at(const std::string &date, const std::string &time = DEFAULT_TIME);

row faked(const std::string &fakertc, const std::string &date = "");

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
std::string first_line(const std::string &path);

// Its second line.
std::string second_line(const std::string &path);

// The screen's lines that are not blank, each ended with a line feed.
std::string lines_not_blank(const std::string &screen);

// Seconds since 1970 of a "YYYY-MM-DD HH:MM:SS" that DOS keeps as local time.
std::time_t seconds(const std::string &dos);

// What a row ran into, for a failure's message.
std::string shown(const row &r, const dos_run &d);

// What the sessions of the test running add to the emulators' log
// (scripts/session/dos-session.sh), which ./test.sh and bench/suite-cost.sh
// read: the log, and the test's group.
std::vector<std::string> session_env();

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

template <class Table, class Keep> std::vector<part> parts_on_each(const Table &rows, Keep keep)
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

template <class Table> std::vector<part> parts_on_each(const Table &rows)
{
    return parts_on_each(rows, [](const emulator &) { return true; });
}

// A part's name: the emulator, and where the table takes more than one
// session there, its first row's label in letters, digits and underscores.
template <const auto &rows> std::string part_name(const ::testing::TestParamInfo<part> &info)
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
bool stands_for_machine(const emulator &e);

// Does a row that needs what is named (row::needs) run on the record? Where
// it has any of the words: a flag of its record that is 1, "machine" (it
// stands for its machine: stands_for_machine), "highhalf" (it boots with
// HIGHHALF.COM).
bool runs_on(const emulator &e, const std::string &needs);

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
// once, three rounds). The real-time clock, set with DOS's time, may read a
// second more than DOS's: it counts its seconds on from its own last update,
// not from the write (Bochs's read a second ahead of DOS's). Where the timer
// chip stands still (timer_holds), each wait for a tick ends after 65,536
// reads that find it so: on Bochs a third of a second for the two, and
// Enhanced DR-DOS's run, a second without them, took two. A kernel's own
// boot lines (DATEWARD.COM, and on Bochs KEYS.COM before it) take up to 5 s
// of the guest's time from CHECKDAT.COM before them to after them, its shell
// read back after each program (SvarCOM reloads itself from the floppy,
// about 1.6 s a program on Bochs's drive: 3 s in all there).
struct row_times {
    std::time_t early; // DOS's time at the start may stand this much before the time set
    std::time_t late;  // or this much after it
    std::time_t run;   // the guest's seconds from CHECKDAT.COM before the run to after it
    std::time_t busy;  // what a busy host adds to the seconds of a run
    std::time_t clock; // the real-time clock may read this much after the time it was set to
    std::time_t held;  // what a timer chip that stands still adds to a run that waits for ticks
    std::time_t lines; // the guest's seconds from CHECKDAT.COM before a kernel's boot lines to after them
};

row_times times_of(const emulator &e, bool first_row);

// The seconds that a time line may show where DOS's time was read before
// the run and after it ("YYYY-MM-DD HH:MM:SS", as CHECKDAT.COM writes it):
// from the one to the other, each the record's early wider (times_of).
struct span {
    std::time_t first, last;
};
span between(const emulator &e, const std::string &before, const std::string &after);

// The output of a run that shows the time: the banner, the clock line of
// bios, and a time line with a time in the span. An output too short to
// hold them fails, and says what it held.
void expect_time_line(const std::string &out, const std::string &bios, span when);

// The kernel that a block of years of the day walk is dealt to, by its first
// year, when the tests run: of the kernels that can run here then, those on
// the cheapest machine (their records' walk_seconds), a block's number in
// turn, in the order of their names; empty where none can run.
std::string kernel_for(unsigned first);

// The README's boot lines for those who install the release that way: the
// first block of batch lines after its words, however the paragraph wraps.
std::string boot_lines(const std::string &way);

// The least block of memory that DATEWARD.COM runs in, its PSP included,
// and the bytes of stack it keeps for itself in it, as its link set them
// (com.ld): symbols of its ELF. 0 where they cannot be read.
unsigned long elf_symbol(const std::string &name);

// The need as the program and its notes write it, "2,912".
std::string in_thousands(unsigned long n);

// What the program says on standard error where its block is below the need.
std::string memory_message(unsigned long need);

#endif
