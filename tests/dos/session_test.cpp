// The session driver's own checks on a real emulator (its set-up that fails,
// a machine that stops by itself, DOSBox-X's limit, the names and labels of
// its batch, the statuses it records), and what run.sh shows after its
// build (scripts/show-runs.sh).

#include <regex>
#include <set>

#include "harness.h"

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

// A machine that stops by itself in the batch is a DOS that did not
// finish, as one that hangs: said so, and not tried again. RESTART.COM RESET
// resets the machine, which ends QEMU's with status 0 (-no-reboot); on the
// record that stands for the QEMU machine, a session that ends at once.
TEST(Session, AMachineThatStopsByItselfDidNotFinish)
{
    std::string key;
    for (const std::string &k : emulators())
        if (describe(k).field("machine") == "qemu" && stands_for_machine(describe(k)))
            key = k;
    if (key.empty()) {
        std::string why = "no DOS kernel can run here on QEMU";
        skipped_because(why);
        GTEST_SKIP() << why;
    }
    const emulator &e = describe(key);
    std::string dir = make_temp_dir(), log = dir + "/sessions.log";
    std::ofstream(dir + "/rows") << "-- RESET\n";
    // its own log of the sessions, whose line goes to the suite's after
    std::vector<std::string> env = {"EMULATOR_LOG=" + log};
    std::string suite_log;
    for (const std::string &v : session_env())
        if (v.rfind("EMULATOR_LOG=", 0) == 0)
            suite_log = v.substr(v.find('=') + 1);
        else
            env.push_back(v);
    run_result r = run({DOS_SESSION, key, BUILD_DIR, dir + "/session", "--rows", dir + "/rows", "--program", "RESTART"},
                       env);
    EXPECT_EQ(r.status, 1);
    std::string said = e.name() + ": DOS did not finish: ";
    EXPECT_EQ(r.err.substr(0, said.size()), said) << r.err;
    std::string line = read_file(log);
    EXPECT_EQ(line.substr(0, key.size() + 3), key + " 1 ") << "the tries: " << line;
    EXPECT_FALSE(std::filesystem::exists(dir + "/sessions-failed-tries.log")) << read_file(dir + "/sessions-failed-tries.log");
    std::ofstream(suite_log, std::ios::app) << line;
    if (!HasFailure())
        std::filesystem::remove_all(dir);
    else
        std::printf("kept for a look: %s\n", dir.c_str());
}

// DOSBox-X's session script ends a session whose RUN.BAT has not finished
// within its limit of the processor with status 3, says so, and leaves no
// result: at a limit of 0 s, at its first look for END.TXT.
TEST(Session, DOSBoxXEndsARunPastItsLimit)
{
    const emulator &e = describe("dosbox-x");
    if (!e.missing().empty()) {
        for (const std::string &lacking : pieces(e.missing(), "; "))
            skipped_because(lacking, e.name());
        GTEST_SKIP() << e.name() << " cannot run here: " << e.missing();
    }
    std::string dir = make_temp_dir();
    std::filesystem::create_directories(dir + "/disk");
    run_result r = run({"node", "--liftoff-only", SOURCE_DIR "/scripts/machines/dosbox-x-session.js", dir + "/disk",
                        dir + "/result", "386", "0"});
    EXPECT_EQ(r.status, 3) << r.err;
    EXPECT_TRUE(std::regex_match(r.err, std::regex("RUN\\.BAT did not finish in 0 s of the processor "
                                                   "\\([0-9.]+ s of the clock\\)\n")))
        << r.err;
    EXPECT_FALSE(std::filesystem::exists(dir + "/result"));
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

// The driver records each run as the program left it, in the rows of one
// session: EXITWITH.COM exits with the status its argument gives, once and
// again (--again), and RUN.BAT's IF ERRORLEVEL lines write 0, 1 or 2+ for
// each run; with text after the number it writes to standard error every
// printable character and those on each side of them, which SCREEN.COM
// reads back off the screen, wrapped at 80 columns, with a dot for each that
// is not printable (and a screen that nothing was written to, as blank).
// The same session holds bytes of other test programs of their own to a
// known answer, which are the same on every DOS: KEYS.COM asked for its
// count with no copy resident says 0; CHECKDAT.COM started with the
// direction flag set (ROOM.COM /D) writes the DOS date and time, and the
// clock's time and date, as the CHECKDAT.COM DATE that the batch runs
// before and after it reads them; and DAYWALK.COM, whose own count goes a
// day short on 2000-02-29, names that day as the first that differs, with
// its numbers, stops there and exits 1, walking the turns of 2000 or every
// day of it (a walk that tried the day again for ever would not end). The
// batch is the same on every DOS: the cheapest record that can run here
// serves.
TEST(Session, RecordsEachRunAsTheProgramLeftIt)
{
    const std::string key = describe("dosbox").missing().empty() ? "dosbox" : "dosbox-x";
    const emulator &e = describe(key);
    if (!e.missing().empty())
        GTEST_SKIP() << e.name() << " cannot run here: " << e.missing();
    const struct { const char *row, *rc, *again; } rows[] = {
        {"2000-01-01 -- 0", "0", ""}, {"--again -- 1", "1", "1"}, {"-- 2", "2+", ""}, {"--again -- 255", "2+", "2+"},
        {"-- 1 LINE", "1", ""}, {"--program KEYS", "0", ""},
        {"--room 65536 --entry df --program CHECKDAT -- DATE", "0", ""},
        {"--program DAYWALK -- 2000 2000 TURNS 20000229", "1", ""}, {"--program DAYWALK -- 2000 2000 20000229", "1", ""}};
    const size_t line = 5, keys = 6, checkdat = 7, daywalk = 8; // and each row after it
    std::string shown = "."; // EXITWITH.COM's 1Fh to 80h, as SCREEN.COM writes them
    for (char c = ' '; c <= '~'; ++c)
        shown += c;
    shown += "..";
    std::string dir = make_temp_dir();
    std::ofstream list(dir + "/rows");
    for (const auto &r : rows)
        list << r.row << "\n";
    list.close();
    run_result r = run({DOS_SESSION, key, BUILD_DIR, dir + "/session", "--rows", dir + "/rows", "--program", "EXITWITH"},
                       session_env());
    ASSERT_EQ(r.status, 0) << r.err;
    for (size_t k = 1; k <= std::size(rows); ++k) {
        SCOPED_TRACE(rows[k - 1].row);
        std::string f = dir + "/session/", n = std::to_string(k), out = read_file(f + "OUT" + n + ".TXT");
        std::string before = first_line(f + "BEFORE" + n + ".TXT"), after = first_line(f + "AFTER" + n + ".TXT");
        std::string clock_before = second_line(f + "BEFORE" + n + ".TXT"), clock_after = second_line(f + "AFTER" + n + ".TXT");
        EXPECT_EQ(read_file(f + "RC" + n + ".TXT"), rows[k - 1].rc + std::string("\r\n"));
        EXPECT_EQ(first_line(f + "RCAGN" + n + ".TXT"), rows[k - 1].again);
        EXPECT_EQ(lines_not_blank(read_file(f + "SCREEN" + n + ".TXT")),
                  k != line ? "" : shown.substr(0, 80) + "\n" + shown.substr(80) + "\n");
        // DOS's seconds of the day before the run and after it, a second wider
        std::time_t from = seconds(before) % 86400 - 1, to = seconds(after) % 86400 + 1;
        if (k == keys) {
            EXPECT_EQ(out, "0\r\n");
        } else if (k == checkdat) {
            std::smatch m;
            ASSERT_TRUE(std::regex_match(out, m, std::regex("(\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d)\r\n"
                                                        "(\\d\\d:\\d\\d:\\d\\d) (\\d\\d/\\d\\d/\\d{4})\r\n"))) << out;
            EXPECT_EQ(m[1].str().substr(0, 10), before.substr(0, 10));
            EXPECT_TRUE(seconds(m[1]) >= seconds(before) && seconds(m[1]) <= seconds(after)) << m[1];
            EXPECT_TRUE(m[2] >= clock_before.substr(0, 8) && m[2] <= clock_after.substr(0, 8)) << m[2];
            EXPECT_EQ(m[3], clock_before.substr(9));
            EXPECT_EQ(first_line(f + "ROOM" + n + ".TXT").substr(0, 38), "loaded in 65536 bytes, the stack took ");
        } else if (k >= daywalk) {
            // at 00:00:00 where DOS takes the time, or else at DOS's own
            std::smatch m;
            ASSERT_TRUE(std::regex_search(out, m, std::regex("^The first day that differs: 2000-02-29 at (\\d+) s"))) << out;
            std::time_t s = std::stol(m[1]), day = seconds("2000-02-29 00:00:00");
            if (e.flag("takes_time"))
                EXPECT_EQ(s, 0);
            else
                EXPECT_TRUE(s >= from && s <= to) << s << " s, where DOS's time was " << before << " to " << after;
            char text[32];
            std::tm t{};
            std::time_t at = day + s;
            gmtime_r(&at, &t);
            std::strftime(text, sizeof text, "%a %b %d %H:%M:%S %Y", &t);
            EXPECT_EQ(out, "The first day that differs: 2000-02-29 at " + std::to_string(s) + " s: \r\ntime " +
                               std::to_string(day + s) + ", counted " + std::to_string(day + s - 86400) +
                               "; localtime 2000-02-29 day 2, the text " + text + "\r\n");
            EXPECT_EQ(after.substr(0, 10), "2000-02-29") << "the walk did not stop at the day that differs";
        } else {
            EXPECT_EQ(out, "");
        }
    }
    if (!HasFailure())
        std::filesystem::remove_all(dir);
    else
        std::printf("kept for a look: %s\n", dir.c_str());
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
