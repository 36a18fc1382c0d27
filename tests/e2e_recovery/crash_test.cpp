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
// Then damaged journals, a small seeded corpus of them, are put before the
// real editor: each is refused with a message, or gives back whole records
// only; the editor never crashes on one.
//
// QM_CRASH_RUNS=N kills N sessions (default 4); QM_CRASH_SEED=S picks the seed.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "tests/support/save_script.h"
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
            const size_t records = JournalRecords(ReadAll(dir + "/" + JOURNAL));
            if (records < target) return false;
            seenAtKill = records;
            return polls++ >= extraPolls;
        };
        Session killed = RunEditor("Save", script, level, options);
        ASSERT_TRUE(killed.killed) << killed.errors;
        const std::string journal = ReadAll(killed.Path(JOURNAL));
        const size_t records = JournalRecords(journal);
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

TEST(Crash, ADamagedJournalIsRefusedWithAMessageOrGivesBackWholeRecordsOnly)
{
    const std::string level = Level(3000);
    const std::vector<std::string> edits = {Stroke(300, 300, 6), Stroke(350, 320, 4, "right"), Stroke(280, 270, 8)};
    std::vector<std::vector<uint16_t>> after;
    std::string script = START;
    for (size_t k = 0; k <= edits.size(); ++k) {
        Session s = RunEditor("Save", script + Ctrl('S'), level);
        ASSERT_EQ(s.exitCode, 0) << s.errors;
        after.push_back(HeightsOf(ReadAll(s.Path("level.dat"))));
        if (k < edits.size()) script += edits[k];
    }
    Session ended = RunEditor("Save", script + "signal TERM\nframes 5\n", level);
    const std::string good = ReadAll(ended.Path(JOURNAL));
    ASSERT_EQ(JournalRecords(good), edits.size()) << ended.errors;

    std::mt19937 random(FromEnvironment("QM_CRASH_SEED", 21) + 1);
    const unsigned damaged = std::max(8u, FromEnvironment("QM_CRASH_RUNS", 4) * 2);
    for (unsigned n = 0; n < damaged; ++n) {
        std::string bytes = good;
        const unsigned how = n % 6;
        const size_t at = random() % bytes.size();
        if (how == 0)
            bytes[at] ^= (char)(1u << (random() % 8)); // a flipped bit
        else if (how == 1)
            bytes.resize(at); // cut off anywhere
        else if (how == 2)
            bytes.insert(bytes.begin() + (long)at, (char)random()); // a byte too many
        else if (how == 3)
            bytes.erase(bytes.begin() + (long)at); // a byte too few
        else if (how == 4)
            for (size_t i = at; i < at + 8 && i < bytes.size(); ++i) bytes[i] = (char)random();
        else
            for (char& b : bytes) b = (char)random(); // noise
        SCOPED_TRACE(::testing::Message() << "damage " << how << " at " << at);
        SessionOptions options;
        options.files.push_back({JOURNAL, bytes});
        Session s = RunEditor("Save", "answer yes\nframes 3\n" + Ctrl('S'), level, options);
        ASSERT_EQ(s.exitCode, 0) << "no crash: " << s.errors;
        const std::vector<uint16_t> saved = HeightsOf(ReadAll(s.Path("level.dat")));
        if (s.errors.find("cannot be recovered from " + JOURNAL) != std::string::npos) {
            EXPECT_NE(s.errors.find("The file is kept as " + JOURNAL + ".1.\" -> OK"), std::string::npos) << s.errors;
            EXPECT_EQ(ReadAll(s.Path(JOURNAL + ".1")), bytes) << "kept as it was";
            EXPECT_EQ(Count(s.errors, "Recover"), 0u);
            EXPECT_TRUE(saved == after[0]) << "nothing applied";
            continue;
        }
        // Taken: only a cut or damaged last record, and the whole records before it.
        size_t records = edits.size() + 1;
        for (size_t k = 0; k <= edits.size(); ++k) {
            const std::string offer =
                "\"Recover " + std::to_string(k) + " unsaved edit" + (k == 1 ? "" : "s") + " from the last session?";
            if (s.errors.find(offer) != std::string::npos) records = k;
        }
        if (records > edits.size()) {
            // Nothing offered: no record was whole (a header alone), nothing applied.
            EXPECT_EQ(Count(s.errors, "message box"), 0u) << s.errors;
            records = 0;
        }
        EXPECT_TRUE(saved == after[records]) << "exactly the " << records << " whole records, never a mix";
    }
}

} // namespace
