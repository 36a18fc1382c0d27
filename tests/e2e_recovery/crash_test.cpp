// crash_test.cpp -- the editor with `Save` killed (SIGKILL) at random moments, then started again: no journalled edit is lost
//
// A session makes nine edits (strokes, undos, a redo) and is killed at a
// moment chosen at random (seeded) once its journal holds a chosen number of
// records. Started again on the same folder, the editor offers the journal
// back; after Yes and a save the heights must be exactly those after the
// journal's whole records, as sessions that saved after that many edits
// left them: never fewer edits, never a mix. Which moment is chosen only
// changes how many records that is; nothing here depends on timing.
//
// QM_CRASH_RUNS=N kills N sessions (default 4); QM_CRASH_SEED=S picks the seed.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "tests/support/save_session.h"
#include "tests/support/session.h"

namespace {

using namespace qmtest;

const std::string JOURNAL = ".level.dat.journal";

// The edits, each one journal record: strokes in different places (so that no
// press is taken for a double click), undos and a redo.
std::vector<std::string> Edits()
{
    return {
        Stroke(300, 300, 6), Stroke(350, 320, 4, "right"), Stroke(280, 270, 8),
        Ctrl('Z'),           Stroke(400, 260, 5),          Ctrl('Z'),
        Ctrl('Y'),           Stroke(250, 330, 7, "right"), Stroke(330, 280, 6),
    };
}

// Whole records in a journal's bytes, counted by their lengths alone (the
// editor's own reader is what is under test).
size_t WholeRecords(const std::string& bytes)
{
    size_t at = 32, records = 0;
    while (at + 12 <= bytes.size()) {
        const uint32_t n = (uint8_t)bytes[at + 8] | (uint8_t)bytes[at + 9] << 8 | (uint8_t)bytes[at + 10] << 16
                           | (uint32_t)(uint8_t)bytes[at + 11] << 24;
        const size_t length = 12 + 6 * (size_t)n + 4;
        if (n == 0 || at + length > bytes.size()) break;
        at += length;
        ++records;
    }
    return records;
}

unsigned FromEnvironment(const char* name, unsigned otherwise)
{
    const char* value = getenv(name);
    return value && *value ? (unsigned)strtoul(value, nullptr, 10) : otherwise;
}

TEST(Crash, AKilledSessionComesBackWithEveryJournalledEditAndNothingElse)
{
    const std::string level = Level(3000);
    const std::vector<std::string> edits = Edits();

    // The heights after k edits, as a save right then writes them.
    std::vector<std::vector<uint16_t>> after;
    std::string script = START;
    for (size_t k = 0; k <= edits.size(); ++k) {
        Session s = RunEditor("Save", script + Ctrl('S'), level);
        ASSERT_EQ(s.exitCode, 0) << s.errors;
        after.push_back(HeightsOf(ReadAll(s.Path("level.dat"))));
        if (k > 0) {
            ASSERT_NE(after[k], after[k - 1]) << "edit " << k << " changed something";
        }
        if (k < edits.size()) script += edits[k];
    }
    // Long after the last edit the session still runs: every kill lands in it.
    script += "frames 100000\n";

    const unsigned runs = FromEnvironment("QM_CRASH_RUNS", 4);
    std::mt19937 random(FromEnvironment("QM_CRASH_SEED", 21));
    for (unsigned run = 0; run < runs; ++run) {
        const size_t target = random() % (edits.size() + 1);
        const unsigned extraPolls = random() % 40; // a journal read and about 0.2 ms each
        SCOPED_TRACE(::testing::Message()
                     << "run " << run << ": killed " << extraPolls << " polls after " << target << " records");
        SessionOptions options;
        size_t seenAtKill = 0;
        unsigned polls = 0;
        options.killWhen = [&](const std::string& dir) {
            const size_t records = WholeRecords(ReadAll(dir + "/" + JOURNAL));
            if (records < target) return false;
            seenAtKill = records;
            return polls++ >= extraPolls;
        };
        Session killed = RunEditor("Save", script, level, options);
        ASSERT_TRUE(killed.killed) << killed.errors;
        const std::string journal = ReadAll(killed.Path(JOURNAL));
        const size_t records = WholeRecords(journal);
        EXPECT_GE(records, seenAtKill) << "a record on the disk went away";
        ASSERT_EQ(ReadAll(killed.Path("level.dat")), level) << "nothing was saved";

        SessionOptions restart;
        if (!journal.empty()) restart.files.push_back({JOURNAL, journal});
        Session again = RunEditor("Save", "answer yes\nframes 3\n" + Ctrl('S'), level, restart);
        EXPECT_EQ(again.exitCode, 0) << again.errors;
        if (records > 0) {
            const std::string offer = "\"Recover " + std::to_string(records) + " unsaved edit"
                                      + (records == 1 ? "" : "s") + " from the last session?\" -> Yes";
            EXPECT_NE(again.errors.find(offer), std::string::npos) << again.errors;
        } else {
            EXPECT_EQ(Count(again.errors, "message box"), 0u) << again.errors;
        }
        EXPECT_TRUE(HeightsOf(ReadAll(again.Path("level.dat"))) == after[records])
            << "the heights after exactly the " << records << " journalled edits";
        EXPECT_FALSE(std::filesystem::exists(again.Path(JOURNAL))) << "saved: the journal is gone";
    }
}

} // namespace
