// DATEWARD.COM in a block of memory of a given size and in each state a
// parent or a DOS may leave it in (ROOM.COM), and ROOM.COM itself against
// DEPTH.COM.

#include <regex>

#include "harness.h"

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
// each machine (stands_for_machine), where they cost least, but for QEMU's:
// its DOSes are Bochs's, and there these rows cost three times the
// processor (3.7 s of it, where DOSBox's, DOSBox-X's and Bochs's cost 0.1,
// 0.7 and 0.8 s). The others run on every record: what its DOS and its
// BIOS take from the program's stack, and where its DOS puts SP.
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
    bool all = stands_for_machine(e()) && e().field("machine") != "qemu";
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
            expect_time_line(d.out, reading.empty() ? d.bios_before : "12/31/1999", between(e(), d.before, d.after));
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
