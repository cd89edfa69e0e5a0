// The tables of DATEWARD.COM's rows, each run in as few sessions as each
// emulator allows (parts_on_each): a clock that reads 1900, any other year,
// readings no emulated clock gives, a failing clock; and the tests of a
// record's processors, of a clock that cannot be set from inside DOS and of
// a full disk.

#include "harness.h"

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
                expect_time_line(d.out2, "03/15/2000", between(e(), "2000-03-15" + d.before.substr(10), d.after));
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

// DOS's time at the start, a run's length and the time line are held to what
// the record allows (times_of); everything else must match exactly.
// CHECKDAT.COM DATE reads the clock's date before the run as the program
// shows it, and in a year that DOS keeps, its time where the row set it (or
// the machine booted on it), as long after as DOS's may be, and the second
// more that the clock may count (times_of). Before 1970 Bochs's clock takes
// its time zone's rules from the C library as it goes: the clock written to
// 1904-02-29 08:00:00 read 07:00:01 there, after a row of 1901 or 1999.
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
            EXPECT_TRUE(late >= 0 && (late <= allowed.late + allowed.clock || 86400 - late <= allowed.early))
                << "the clock's time at the start, " << d.clock_before << ", where it was set to " << r.clock.time;
        }
        EXPECT_LE(to - from, allowed.run + allowed.busy);
        expect_time_line(d.out, r.bios, between(e(), d.before, d.after));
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
            expect_time_line(d.out, "03/15/ 999", between(e(), d.before, d.after));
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
            // a run's seconds on the real-time clock, which counts on, and where
            // the timer chip stands still, its waits that end on reads (times_of)
            long took = seconds_between(d.clock_before, d.clock_after);
            row_times allowed = times_of(e(), false);
            long held = r.clock.fakertc == "HOLD" ? allowed.held : 0;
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
            expect_time_line(d.out, bios, between(e(), d.before, d.after));
            EXPECT_EQ(d.rc, "0");
            EXPECT_EQ(d.errors, "");
            EXPECT_EQ(d.after.substr(0, 10), before);
        }
    });
}

INSTANTIATE_TEST_SUITE_P(On, FailingClock, ::testing::ValuesIn(parts_on_each(failing)), part_name<failing>);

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
