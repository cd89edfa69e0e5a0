// run.sh as a user meets it before anything is built: its help, and a
// wrong use refused with exit status 2 and a message that names only what
// was typed.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "run.h"

static const std::string run_sh = SOURCE_DIR "/run.sh";

TEST(RunScript, HelpExplainsEveryOption)
{
    run_result r = run({run_sh, "--help"});
    EXPECT_EQ(r.status, 0);
    for (const char *word : {"--cpu", "8086", "80186", "286", "386", "486", "pentium", "auto", "--fakertc",
                             "FAIL", "eight hex digits", "--again", "--full-disk", "--package", "--program",
                             "-h, --help", "1900-01-01 to 2099-12-31"})
        EXPECT_NE(r.out.find(word), std::string::npos) << "the help lacks " << word;
    EXPECT_EQ(run({run_sh, "-h"}).out, r.out);
}

TEST(RunScript, AWrongUseIsRefusedBeforeTheBuild)
{
    const struct { std::vector<std::string> args; const char *message; } rows[] = {
        {{"foo"}, "Not a date: foo (give YYYY-MM-DD)\n"},
        {{"0000-01-01"}, "Not a date a PC clock holds: 0000-01-01 (give 1900-01-01 to 2099-12-31)\n"},
        {{"2100-01-01"}, "Not a date a PC clock holds: 2100-01-01 (give 1900-01-01 to 2099-12-31)\n"},
        {{"1900-02-29"}, "Not a date: 1900-02-29 (no such day)\n"},
        {{"1999-12-31", "24:00:00"}, "Not a time: 24:00:00 (give HH:MM:SS, 00:00:00 to 23:59:59)\n"},
        {{"--fakertc", "garbage"}, "Not a clock reading: garbage (give eight hex digits, CCYYMMDD, or FAIL)\n"},
        {{"--fakertc", "19000315", "33"}, "Not a date: 33 (give YYYY-MM-DD)\n"}, // a count is one digit
        {{"--fakertc"}, "--fakertc needs a reading\n"},
        {{"--cpu", "8088"}, "Not a processor type: 8088 (give 8086, 80186, 286, 386, 486, pentium or auto)\n"},
        {{"--bogus"}, "Not an option: --bogus\n"},
        {{"1999-12-31", "08:00:00", "09:00:00"}, "One date and one time at most: 09:00:00\n"},
    };
    for (const auto &r : rows) {
        std::vector<std::string> argv = {run_sh};
        argv.insert(argv.end(), r.args.begin(), r.args.end());
        run_result got = run(argv);
        EXPECT_EQ(got.status, 2) << r.message;
        EXPECT_EQ(got.err, std::string(r.message) + "./run.sh --help tells more.\n");
        EXPECT_EQ(got.out, "");
    }
}
