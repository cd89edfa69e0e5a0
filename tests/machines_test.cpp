// The machines that the kernels' records boot on (scripts/machines/), with
// no emulator: what each says it lacks, against a look of this test's own
// at this machine and on a scratch copy of the scripts where each piece is
// taken away in turn; and the QEMU machine's tries on a stand-in QEMU that
// speaks QMP (tests/fixtures/qemu/): how each ends, the pauses its watcher
// answers and the picture it takes, and the watcher's wrong uses.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <glob.h>
#include <regex>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "run.h"

namespace fs = std::filesystem;

// Whether a command of that name is on PATH, as this test looks for it.
static bool on_path(const std::string &tool)
{
    std::istringstream path(std::getenv("PATH") ? std::getenv("PATH") : "");
    for (std::string folder; std::getline(path, folder, ':');)
        if (!folder.empty() && access((folder + "/" + tool).c_str(), X_OK) == 0)
            return true;
    return false;
}

// Whether any file matches the pattern.
static bool any_of(const std::string &pattern)
{
    glob_t found;
    bool any = glob(pattern.c_str(), 0, nullptr, &found) == 0 && found.gl_pathc > 0;
    globfree(&found);
    return any;
}

// The value that bochs.sh gives a variable on a line of its own.
static std::string bochs_sh(const std::string &variable)
{
    std::smatch m;
    std::string text = read_file(SOURCE_DIR "/scripts/machines/bochs.sh");
    return std::regex_search(text, m, std::regex("\n" + variable + "=(\\S+)")) ? m[1].str() : "";
}

static const std::string qemu_lacks = "QEMU or mtools is not installed: install them",
                         bochs_lacks = "Bochs, its BIOS, its text terminal or mtools is not installed: install them";

// What the records say their machine lacks (the missing field, which every
// emulator test skips on), held to what this test finds here itself: QEMU
// and mtools on PATH; Bochs, the BIOS and the VGA BIOS that bochs.sh names,
// the text display's plugin where Debian keeps it, and mtools. Empty where
// all are here, so that a record that wrongly lacks its machine fails
// here, where its own tests would skip.
TEST(Machines, LackWhatThisMachineLacks)
{
    std::string floppies = make_temp_dir();
    std::ofstream(floppies + "/FDBOOT.IMG") << "";
    std::string bios = bochs_sh("bochs_bios"), vga = bochs_sh("bochs_vga_bios");
    EXPECT_NE(bios, "");
    EXPECT_NE(vga, "");
    bool qemu = on_path("qemu-system-i386") && on_path("mformat");
    bool bochs = on_path("bochs") && !bios.empty() && fs::is_regular_file(bios) && fs::is_regular_file(vga) &&
                 (any_of("/usr/lib/*/bochs/plugins/libbx_term_gui.so") ||
                  any_of("/usr/lib/bochs/plugins/libbx_term_gui.so")) &&
                 on_path("mformat");
    const struct { const char *record; std::string missing; } rows[] = {
        {"freedos", qemu ? "" : qemu_lacks},
        {"freedos-bochs", bochs ? "" : bochs_lacks},
    };
    for (const auto &row : rows) {
        run_result r = run({SOURCE_DIR "/scripts/session/dos-session.sh", "--describe", row.record},
                           {"DATEWARD_FREEDOS=" + floppies, "DATEWARD_NO_SETUP=1"});
        EXPECT_EQ(r.status, 0) << r.err;
        std::smatch m;
        EXPECT_TRUE(std::regex_search(r.out, m, std::regex("\nmissing=([^\n]*)\n"))) << r.out;
        EXPECT_EQ(m.size() > 1 ? m[1].str() : "?", row.missing) << row.record;
    }
    fs::remove_all(floppies);
}

// What each machine says it lacks, on a scratch scripts/ folder whose
// bochs.sh looks for its BIOS files and plugin below a scratch usr/, and a
// PATH of stand-ins for the tools: with all of them there, nothing; with
// one taken away (or the plugin in Debian's other folder), what it says.
// For a watched boot, QEMU's watcher needs Node.js too.
TEST(Machines, SayEachThingTheyLack)
{
    std::string top = make_temp_dir(), scripts = top + "/scripts";
    for (const char *f : {"session/records.sh", "session/limits.sh", "machines/pc.sh", "machines/qemu.sh",
                          "kernels/freedos.sh", "records/freedos.sh", "records/freedos-bochs.sh"}) {
        fs::create_directories(fs::path(scripts + "/" + f).parent_path());
        fs::create_symlink(SOURCE_DIR "/scripts/" + std::string(f), scripts + "/" + f);
    }
    std::string bochs = read_file(SOURCE_DIR "/scripts/machines/bochs.sh");
    std::ofstream(scripts + "/machines/bochs.sh")
        << std::regex_replace(bochs, std::regex("([ =])/usr/"), "$1\"" + top + "\"/usr/");
    const std::string plugin = "usr/lib/x86_64-linux-gnu/bochs/plugins/libbx_term_gui.so";
    const struct { const char *record; std::string gone, added, watched, missing; } rows[] = {
        {"freedos-bochs", "", "", "", ""},
        {"freedos-bochs", "bin/bochs", "", "", bochs_lacks},
        {"freedos-bochs", "usr/share/bochs/BIOS-bochs-legacy", "", "", bochs_lacks},
        {"freedos-bochs", "usr/share/vgabios/vgabios.bin", "", "", bochs_lacks},
        {"freedos-bochs", plugin, "", "", bochs_lacks},
        {"freedos-bochs", plugin, "usr/lib/bochs/plugins/libbx_term_gui.so", "", ""},
        {"freedos-bochs", "bin/mformat", "", "", bochs_lacks},
        {"freedos-bochs", "bin/node", "", "watched", ""},
        {"freedos", "", "", "", ""},
        {"freedos", "", "", "watched", ""},
        {"freedos", "bin/qemu-system-i386", "", "", qemu_lacks},
        {"freedos", "bin/mformat", "", "", qemu_lacks},
        {"freedos", "bin/node", "", "", ""},
        {"freedos", "bin/node", "", "watched", "Node.js is not installed: install it"},
    };
    for (const auto &row : rows) {
        fs::remove_all(top + "/usr");
        fs::remove_all(top + "/bin");
        std::vector<std::string> made = {"bin/bochs", "bin/mformat", "bin/qemu-system-i386", "bin/node",
                                         "usr/share/bochs/BIOS-bochs-legacy", "usr/share/vgabios/vgabios.bin",
                                         plugin};
        if (!row.added.empty())
            made.push_back(row.added);
        for (const std::string &f : made) {
            if (f == row.gone)
                continue;
            fs::create_directories(fs::path(top + "/" + f).parent_path());
            std::ofstream(top + "/" + f) << "";
            fs::permissions(top + "/" + f, fs::perms::owner_all);
        }
        std::string call = std::string(row.record) + " without " + row.gone + " " + row.watched;
        run_result r = run({"/bin/sh", "-c",
                            "here=$0; . \"$here/session/records.sh\"; emulator_record \"$1\"; machine_missing $2",
                            scripts, row.record, row.watched},
                           {"PATH=" + top + "/bin", "DATEWARD_NO_SETUP=1"});
        EXPECT_EQ(r.status, 0) << call << ": " << r.err;
        EXPECT_EQ(r.out, row.missing.empty() ? "" : row.missing + "\n") << call;
    }
    fs::remove_all(top);
}

// A scratch folder for one try of the QEMU machine, with an empty boot
// floppy and hard disk, and the stand-in QEMU (tests/fixtures/qemu/) first
// on PATH.
class QemuMachine : public ::testing::Test {
protected:
    std::string dir = make_temp_dir();

    void SetUp() override
    {
        if (!on_path("node"))
            GTEST_SKIP() << "Node.js is not installed: the stand-in QEMU and the watcher are scripts of Node's";
        std::ofstream(dir + "/boot.img") << "";
        std::ofstream(dir + "/hd.img") << "";
    }
    void TearDown() override { fs::remove_all(dir); }

    // machine_run, or with watched machine_watched, of FreeDOS's record on
    // the stand-in, whose env gives how QEMU goes (and picture and
    // picture_text, the watched boot's): how it ended.
    run_result boot(bool watched, const std::vector<std::string> &env)
    {
        std::vector<std::string> vars = {"PATH=" SOURCE_DIR "/tests/fixtures/qemu:" + std::string(std::getenv("PATH")),
                                         "QEMU_ARGS=" + dir + "/args", "QEMU_KEYS=" + dir + "/keys"};
        vars.insert(vars.end(), env.begin(), env.end());
        return run({"sh", "-c",
                    "set -eu; here=$0; . \"$here/session/records.sh\"; emulator_record freedos\n"
                    "dir=$1 cpu=auto pause_prompt=${QEMU_PROMPT:-}; s=0\n"
                    "if [ \"$2\" = watched ]; then machine_watched \"$dir/boot.img\" \"$dir/hd.img\" "
                    "2011-03-03T08:00:00 || s=$?\n"
                    "else machine_run \"$dir/boot.img\" \"$dir/hd.img\" 2011-03-03T08:00:00 || s=$?; fi\n"
                    "exit $s",
                    SOURCE_DIR "/scripts", dir, watched ? "watched" : "run"},
                   vars);
    }
};

// How each try ends, as machine_run and machine_watched say it (pc.sh: 0
// when POWEROFF.COM ended it, 3 when the machine stopped by itself, which
// QEMU ends with 0 under -no-reboot, else QEMU's failure), with the pauses
// the watcher answered in PAUSES.TXT and the key it pressed, where QEMU
// goes, at its end, while the watcher reads the screen. With a picture,
// the watcher ends QEMU once the picture is saved, and a picture that was
// not saved is a try that did not finish.
TEST_F(QemuMachine, EachTryEndsAsQemuDid)
{
    const std::string pause = "Press any key to continue", shot = dir + "/shot.png";
    const struct {
        const char *label;
        bool watched;
        std::vector<std::string> env;
        int status;
        std::string pauses, keys; // PAUSES.TXT's start, the keys pressed
    } rows[] = {
        {"finished", false, {"QEMU_STATUS=85"}, 0, "", ""},
        {"stopped by itself", false, {"QEMU_STATUS=0"}, 3, "", ""},
        {"failed", false, {"QEMU_STATUS=1"}, 1, "", ""},
        {"a pause", true, {"QEMU_PROMPT=" + pause, "QEMU_PAUSES=1"}, 0, "1\n", "ret\n"},
        {"a picture", true, {"QEMU_PROMPT=Setting system date to :", "picture=" + shot, "picture_text=system date"},
         0, "0\n", ""},
        {"a picture not saved", true,
         {"QEMU_PROMPT=Setting system date to :", "QEMU_SCREENDUMP=fail", "picture=" + shot, "picture_text=system date"},
         3, "watcher failed: screendump: ", ""},
    };
    for (const auto &row : rows) {
        fs::remove(dir + "/PAUSES.TXT");
        fs::remove(dir + "/keys");
        fs::remove(shot);
        run_result r = boot(row.watched, row.env);
        EXPECT_EQ(r.status, row.status) << row.label << ": " << r.err;
        EXPECT_EQ(r.err, "") << row.label;
        EXPECT_EQ(read_file(dir + "/PAUSES.TXT").substr(0, row.pauses.size()), row.pauses) << row.label;
        EXPECT_EQ(read_file(dir + "/keys"), row.keys) << row.label;
        EXPECT_NE(read_file(dir + "/args").find("-drive file=" + dir + "/hd.img,if=ide,format=raw,index=0 "),
                  std::string::npos)
            << row.label;
        if (std::string(row.label) == "a picture") {
            EXPECT_EQ(read_file(shot), "\x89PNG\r\n\x1a\n") << row.label;
        }
        // what the try made beside the disk goes with it
        EXPECT_FALSE(fs::exists(dir + "/hd-slave.img")) << row.label;
        EXPECT_FALSE(fs::exists(dir + "/qmp.sock")) << row.label;
    }
}

// The watcher refuses a wrong use with its usage, or what its limit lacks,
// and status 2, before it looks for a socket: too few words or too many, an
// empty one, and no limit or one of no seconds.
TEST_F(QemuMachine, TheWatcherRefusesAWrongUse)
{
    const std::string usage = "qemu-pause.js: usage: node qemu-pause.js QMP_SOCKET SCRATCH_FILE PROMPT [PICTURE]\n",
                      no_limit = "qemu-pause.js: QEMU_PAUSE_LIMIT gives no limit: give the session's limit in seconds\n",
                      sock = dir + "/qmp.sock";
    const struct { std::vector<std::string> args; const char *limit; std::string err; } rows[] = {
        {{sock, dir + "/scratch"}, "90", usage},
        {{sock, dir + "/scratch", "Press", dir + "/shot.png", "more"}, "90", usage},
        {{sock, dir + "/scratch", ""}, "90", usage},
        {{sock, dir + "/scratch", "Press"}, nullptr, no_limit},
        {{sock, dir + "/scratch", "Press"}, "0", no_limit},
    };
    for (const auto &row : rows) {
        std::vector<std::string> argv = {"node", SOURCE_DIR "/scripts/machines/qemu-pause.js"};
        argv.insert(argv.end(), row.args.begin(), row.args.end());
        run_result r = run(argv, {row.limit ? std::string("QEMU_PAUSE_LIMIT=") + row.limit : "QEMU_PAUSE_LIMIT"});
        std::string call = std::to_string(row.args.size()) + " words, limit " + (row.limit ? row.limit : "none");
        EXPECT_EQ(r.status, 2) << call;
        EXPECT_EQ(r.err, row.err) << call;
        EXPECT_EQ(r.out, "") << call;
    }
}
