// The day walk (DAYWALK.COM): the walks of every emulator and the kernels'
// blocks of years, and the days each must count.

#include "harness.h"

// The day walks, the longest sessions, come first (the emulator tests' first
// file), so that ctest starts them first. Every day DOS keeps, 1980 to 2099,
// is walked through the DOS runtime's time and localtime (DAYWALK.COM): by
// each emulator with a DOS of its own, at 00:00:00 and 23:59:59 where it
// takes a time, in sessions of sixty years; and by the real kernels between
// them, twelve years a session dealt to each in turn, at DOS's own time of
// day (a kernel's set-time call costs QEMU as much as the rest of a day;
// Bochs walks a block in a quarter of QEMU's processor time). Each kernel
// also walks the days where DOSes differ, at 00:00:00 and 23:59:59.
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
