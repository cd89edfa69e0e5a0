// The night the program exists for, on every DOS kernel's record: the
// clock's own turn into 2000, and midnight between the program's reading of
// the DOS date and of the time.

#include "harness.h"

// The night the program exists for, on every DOS kernel's record: the
// machine starts so that DOS has booted three seconds before midnight on
// 1999-12-31 (the record's boot_seconds before that), and the program runs
// once the real-time clock has passed midnight, as soon after it as a row
// runs after the clock it set (MIDNIGHT.COM waits for it), with nothing
// written to the clock by the test. What the BIOS reads then is its record's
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
        // MIDNIGHT.COM ends at its first reading after midnight, and the run
        // follows it as a row follows the clock it set (times_of)
        row_times allowed = times_of(e(), false);
        EXPECT_LE(seconds("2000-01-01 " + d.clock_before) - seconds("2000-01-01 00:00:00"), allowed.late + allowed.clock)
            << "the run came long after the clock passed midnight, at " << d.clock_before;
        EXPECT_EQ(d.bios_before, bios) << "what the BIOS read after midnight";
        EXPECT_EQ(d.bios_after, "01/01/2000") << "what the BIOS read after the run";
        EXPECT_EQ(d.errors, "");
        EXPECT_EQ(d.rc, "0");
        if (bios == "01/01/1900") {
            EXPECT_EQ(d.out, banner_lines + repair_lines("01/01/1900", "01/01/2000", "\r\n"));
            EXPECT_EQ(d.after.substr(0, 10), "2000-01-01");
        } else {
            EXPECT_EQ(bios, "01/01/2000");
            expect_time_line(d.out, bios, between(e(), d.before, d.after));
            EXPECT_EQ(d.after.substr(0, 10), d.before.substr(0, 10));
        }
    }
    const dos_run &n = runs[1];
    SCOPED_TRACE(shown(turn, n));
    EXPECT_EQ(n.before.substr(0, 10), "1999-12-31");
    EXPECT_EQ(n.after.substr(0, 10), "2000-01-01") << "midnight did not pass during the run";
    expect_time_line(n.out, "12/31/1999", between(e(), "2000-01-01 00:00:00", n.after));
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
