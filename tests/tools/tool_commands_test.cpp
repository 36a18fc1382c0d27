// tool_commands_test.cpp -- levelgen and levelpng run as programs, as a user runs them.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

#include "levelgen/terrain.h"
#include "tool_test_support.h"

using qmtest::Exists;
using qmtest::ReadBytes;
using qmtest::TempDir;
using qmtest::WriteBytes;

namespace {

// The result of one run of a shell script in a scratch folder: its status and everything it
// printed to standard output and standard error.
struct Outcome {
    int code = -1; // exit status, or 128 + signal number when killed
    std::string out, err;
};

// Reads a whole file as text; a file that cannot be opened yields an empty string rather than an
// error.
std::string Slurp(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Runs a bash command line in `dir`; LEVELGEN and LEVELPNG name the programs.
Outcome RunTool(const TempDir& dir, const std::string& command)
{
    // The script and its logs live in a folder of their own, so they never show up in `dir`, whose
    // listing the tests compare before and after a run.
    TempDir logs;
    // The command runs after the cd and the two assignments, so test commands can chain steps with
    // &&, set ulimit or trap, and name the programs as "$LEVELGEN" and "$LEVELPNG".
    std::ofstream(logs / "run.sh") << "cd '" << dir.path() << "' || exit 99\n"
                                   << "LEVELGEN='" << QM_LEVELGEN << "'\n"
                                   << "LEVELPNG='" << QM_LEVELPNG << "'\n"
                                   << command << "\n";
    const std::string line = "bash '" + (logs / "run.sh") + "' >'" + (logs / "out") + "' 2>'" + (logs / "err") + "'";
    const int status = std::system(line.c_str());
    Outcome o;
    // std::system returns a wait status; a normal exit gives its code, and death by a signal is
    // mapped as a shell does, e.g. SIGKILL (9) becomes 137.
    o.code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    o.out = Slurp(logs / "out");
    o.err = Slurp(logs / "err");
    return o;
}

// The bytes the tool should write for `seed`, made in this process with every other terrain option
// left at its default.
std::vector<std::uint8_t> Generated(std::uint64_t seed)
{
    qmtools::TerrainOptions options;
    options.seed = seed;
    return qmtools::EncodeHeights(qmtools::GenerateTerrain(options));
}

bool Contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

} // namespace

// The first run must create level.dat and print its name and seed; a second run onto an existing
// file must fail with exit 1 and leave it alone; --force, the --seed= form and -s with an explicit
// name must all write the same terrain for the same seed.
TEST(LevelgenCommand, WritesTheSeedsTerrainAndReplacesOnlyWhenForced)
{
    TempDir dir;
    Outcome o = RunTool(dir, "\"$LEVELGEN\" --seed 5");
    ASSERT_EQ(o.code, 0) << o.err;
    EXPECT_TRUE(Contains(o.out, "level.dat")) << o.out;
    EXPECT_TRUE(Contains(o.out, "seed 5")) << o.out;
    EXPECT_EQ(ReadBytes(dir / "level.dat"), Generated(5));

    // Content no generator would produce, so a refused run that touched the file would show.
    const std::vector<std::uint8_t> mine = {'m', 'y', ' ', 'l', 'e', 'v', 'e', 'l'};
    WriteBytes(dir / "level.dat", mine);
    o = RunTool(dir, "\"$LEVELGEN\" --seed 6");
    EXPECT_EQ(o.code, 1);
    EXPECT_TRUE(Contains(o.err, "already exists")) << o.err;
    EXPECT_TRUE(Contains(o.err, "--force")) << o.err;
    EXPECT_EQ(ReadBytes(dir / "level.dat"), mine);

    // With &&, the second program runs only if the first succeeded, so a code of 0 means both did.
    o = RunTool(dir, "\"$LEVELGEN\" --force --seed=6 && \"$LEVELGEN\" -s 6 copy.dat");
    ASSERT_EQ(o.code, 0) << o.err;
    EXPECT_EQ(ReadBytes(dir / "level.dat"), Generated(6));
    EXPECT_EQ(ReadBytes(dir / "copy.dat"), Generated(6));

    // Without a seed it picks one and prints it, so the terrain can be made again.
    o = RunTool(dir, "\"$LEVELGEN\" random.dat");
    ASSERT_EQ(o.code, 0) << o.err;
    // std::stoull reads the digits after "seed " and stops at the first non-digit, e.g. "seed
    // 42\n" gives 42.
    const std::size_t at = o.out.find("seed ");
    ASSERT_NE(at, std::string::npos) << o.out;
    EXPECT_EQ(ReadBytes(dir / "random.dat"), Generated(std::stoull(o.out.substr(at + 5))));
}

// Every line is a usage mistake (missing, malformed or unknown options, too many or too few
// names); each must exit with 2, print "usage:" and leave its folder empty, with not even a
// temporary file.
TEST(ToolCommands, UsageErrorsExitWithTwoAndWriteNothing)
{
    const char* lines[] = {
        "\"$LEVELGEN\" --seed",
        "\"$LEVELGEN\" --seed abc",
        "\"$LEVELGEN\" --seed -1",
        "\"$LEVELGEN\" --seed 1x",
        "\"$LEVELGEN\" --sea 95",
        "\"$LEVELGEN\" --bogus",
        "\"$LEVELGEN\" a.dat b.dat",
        "\"$LEVELPNG\"",
        "\"$LEVELPNG\" convert a b",
        "\"$LEVELPNG\" export only.dat",
        "\"$LEVELPNG\" import --bogus a.png b.dat",
        "\"$LEVELPNG\" import a.png b.dat c",
        "\"$LEVELPNG\" import --force a.png b.dat",
    };
    for (const char* line : lines) {
        // A fresh folder per line, so one line's leftovers cannot hide another's.
        TempDir dir;
        const Outcome o = RunTool(dir, line);
        EXPECT_EQ(o.code, 2) << line << "\n" << o.err;
        EXPECT_TRUE(Contains(o.err, "usage:")) << line << "\n" << o.err;
        EXPECT_TRUE(dir.List().empty()) << line;
    }
}

// Export then import must reproduce level.dat byte for byte, including the 500 bytes after the
// heights, and say that the tail was kept.
TEST(LevelpngCommand, ExportImportRoundTripAndRefusal)
{
    TempDir dir;
    const std::vector<std::uint8_t> level = qmtest::SampleLevelBytes(500);
    WriteBytes(dir / "level.dat", level);
    Outcome o = RunTool(dir, "\"$LEVELPNG\" export level.dat map.png && \"$LEVELPNG\" import map.png level.dat");
    ASSERT_EQ(o.code, 0) << o.err;
    EXPECT_TRUE(Contains(o.out, "kept the 500 bytes")) << o.out;
    EXPECT_EQ(ReadBytes(dir / "level.dat"), level);

    // A file with a PNG name but five bytes of text: import refuses it with exit 1 and the level
    // stays as it was.
    WriteBytes(dir / "notes.png", {'n', 'o', 't', 'e', 's'});
    o = RunTool(dir, "\"$LEVELPNG\" import notes.png level.dat");
    EXPECT_EQ(o.code, 1);
    EXPECT_TRUE(Contains(o.err, "'notes.png' was refused: not a PNG image")) << o.err;
    EXPECT_TRUE(Contains(o.err, "left as it was")) << o.err;
    EXPECT_EQ(ReadBytes(dir / "level.dat"), level);
}

// Swapped arguments, a file given twice under any name, a file that is no PNG:
// export and import leave each alone and say why; --force makes export go on.
TEST(LevelpngCommand, NoFileIsReplacedThatIsAnInputOrNotAPng)
{
    const std::vector<std::uint8_t> level = qmtest::SampleLevelBytes(700, 3);
    const std::vector<std::uint8_t> notes = {'m', 'y', ' ', 'n', 'o', 't', 'e', 's'};
    // One case per command: the expected exit code, a phrase from the refusal, and the names whose
    // content must turn into a new PNG.
    const struct {
        const char* command;
        int code;
        const char* message;              // in standard error when refused
        std::vector<std::string> changed; // the names that read as a new PNG after it
    } cases[] = {
        {"export map.png level.dat", 1, "'level.dat' is not a PNG image and was left as it is; use --force", {}},
        {"export level.dat level.dat", 1, "'level.dat' is the file read as 'level.dat'", {}},
        {"export level.dat ./level.dat", 1, "is the file read as", {}},
        {"export level.dat link.png", 1, "is the file read as", {}},
        {"export level.dat hard.png", 1, "is the file read as", {}},
        {"export level.dat notes.txt", 1, "'notes.txt' is not a PNG image", {}},
        {"export level.dat dangling.png", 1, "'dangling.png' is not a PNG image", {}},
        {"export level.dat old.png", 0, nullptr, {"old.png"}},
        {"export --force level.dat notes.txt", 0, nullptr, {"notes.txt"}},
        {"export --force map.png level.dat", 0, nullptr, {"level.dat", "link.png"}},
        {"import map.png map.png", 1, "'map.png' is the file read as 'map.png' and was left as it is", {}},
        {"import map.png map-link.dat", 1, "is the file read as", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        TempDir dir;
        WriteBytes(dir / "level.dat", level);
        WriteBytes(dir / "notes.txt", notes);
        WriteBytes(dir / "old.dat", qmtest::SampleLevelBytes(0, 4));
        // Builds the same layout for every case: map.png exported from level.dat, old.png from a
        // level whose file is then removed, a symbolic and a hard link to level.dat, a link to
        // map.png, and a link to a missing file.
        ASSERT_EQ(RunTool(dir, "\"$LEVELPNG\" export level.dat map.png && \"$LEVELPNG\" export old.dat old.png && "
                               "rm old.dat && ln -s level.dat link.png && "
                               "ln level.dat hard.png && ln -s map.png map-link.dat && ln -s nowhere dangling.png")
                      .code,
                  0);
        // What each name reads as, the dangling link aside.
        auto contents = [&] {
            // ReadBytes follows links, so link.png reads as level.dat; that is why forcing an
            // export onto level.dat changes link.png too, while hard.png keeps the old bytes
            // because the new file is renamed into place as a different file.
            std::map<std::string, std::vector<std::uint8_t>> files;
            for (const std::string& name : dir.List())
                if (name != "dangling.png") files[name] = ReadBytes(dir / name);
            return files;
        };
        // The names before the run; comparing them afterwards catches both a created file and a
        // leftover temporary one.
        const std::vector<std::string> names = dir.List();
        auto expected = contents();

        const Outcome o = RunTool(dir, std::string("\"$LEVELPNG\" ") + c.command);
        EXPECT_EQ(o.code, c.code) << o.err;
        if (c.message) {
            EXPECT_TRUE(Contains(o.err, c.message)) << o.err;
        }
        EXPECT_EQ(dir.List(), names) << "nothing made, nothing left behind";
        auto after = contents();
        for (const std::string& name : c.changed) {
            const std::vector<std::uint8_t> png = after[name];
            // A PNG starts with an 8-byte signature whose bytes 1 to 3 are "PNG".
            EXPECT_TRUE(png.size() > 8 && png[1] == 'P' && png[2] == 'N' && png[3] == 'G') << name << " is a PNG now";
            EXPECT_NE(png, expected[name]) << name << " is new";
            after.erase(name);
            expected.erase(name);
        }
        // Every name not listed in `changed` must read exactly as before, compared as whole maps.
        EXPECT_TRUE(after == expected) << "every other file as it was";
    }
}

// An import stopped while it writes -- killed, or out of room -- never leaves a
// half-written level: the level is replaced only by a complete file.
TEST(LevelpngCommand, AnInterruptedImportLeavesTheLevelWhole)
{
    TempDir dir;
    const std::vector<std::uint8_t> level = qmtest::SampleLevelBytes(3000, 9);
    WriteBytes(dir / "level.dat", level);
    WriteBytes(dir / "other.dat", qmtest::SampleLevelBytes(0, 4));
    // other.png comes from a level with no tail; other.dat is then removed so only level.dat and
    // other.png should remain.
    ASSERT_EQ(RunTool(dir, "\"$LEVELPNG\" export other.dat other.png").code, 0);
    std::remove((dir / "other.dat").c_str());

    // A 16 KiB file size limit: SIGXFSZ kills the program in the middle of the write.
    Outcome o = RunTool(dir, "ulimit -f 16; exec \"$LEVELPNG\" import other.png level.dat");
    EXPECT_NE(o.code, 0);
    EXPECT_EQ(ReadBytes(dir / "level.dat"), level);

    // With the signal ignored the write fails instead: reported, and cleaned up.
    for (const std::string& name : dir.List())
        if (name != "level.dat" && name != "other.png") std::remove((dir / name).c_str());
    // An ignored signal stays ignored across exec, so the oversized write fails with an error that
    // the tool can report and clean up after.
    o = RunTool(dir, "trap '' XFSZ; ulimit -f 16; exec \"$LEVELPNG\" import other.png level.dat");
    EXPECT_EQ(o.code, 1);
    EXPECT_TRUE(Contains(o.err, "cannot write 'level.dat'")) << o.err;
    EXPECT_EQ(ReadBytes(dir / "level.dat"), level);
    // Only the two original files remain: the failed write left no temporary file behind.
    EXPECT_EQ(dir.List(), (std::vector<std::string>{"level.dat", "other.png"}));
    EXPECT_FALSE(Exists(dir / "other.dat"));
}

// An image editor saves an alpha channel unless told not to: the refusal says
// how to drop it, and the way it names works.
TEST(LevelpngCommand, AnAlphaChannelIsRefusedWithAWayToDropIt)
{
    TempDir dir;
    const std::vector<std::uint8_t> level = qmtest::SampleLevelBytes(0, 5);
    WriteBytes(dir / "level.dat", level);
    // ImageMagick's convert adds an alpha channel at 16 bits per sample, giving a
    // greyscale-with-alpha PNG made from map.png.
    ASSERT_EQ(
        RunTool(dir, "\"$LEVELPNG\" export level.dat map.png && convert map.png -alpha set -depth 16 alpha.png").code,
        0);
    // A different level in place, so a later successful import visibly restores the first heights.
    const std::vector<std::uint8_t> other = qmtest::SampleLevelBytes(0, 6);
    WriteBytes(dir / "level.dat", other);

    Outcome o = RunTool(dir, "\"$LEVELPNG\" import alpha.png level.dat");
    EXPECT_EQ(o.code, 1);
    EXPECT_TRUE(Contains(o.err, "greyscale with alpha")) << o.err;
    const std::string marker = "with ImageMagick: ";
    const std::size_t from = o.err.find(marker);
    ASSERT_NE(from, std::string::npos) << o.err;
    std::string command = o.err.substr(from + marker.size());
    // The suggested command runs from the marker up to the first ')' after it.
    command = command.substr(0, command.find(')'));
    EXPECT_EQ(ReadBytes(dir / "level.dat"), other);

    // The placeholders IN.png (6 characters) and OUT.png (7) become real names.
    command.replace(command.find("IN.png"), 6, "alpha.png");
    command.replace(command.find("OUT.png"), 7, "grey.png");
    o = RunTool(dir, command + " && \"$LEVELPNG\" import grey.png level.dat");
    ASSERT_EQ(o.code, 0) << command << ": " << o.err;
    // Both sample levels have no tail, so importing grey.png must give back exactly the first
    // level's bytes.
    EXPECT_EQ(ReadBytes(dir / "level.dat"), level);
}
