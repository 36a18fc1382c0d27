// recovery_sessions_test.cpp -- the journal in sessions of the real editor: the session's end, the offer, refused journals
//
// A first session leaves a journal (ended by SIGTERM, as a session manager
// ends it); the next one, in a folder with the same level.dat and that
// journal, finds it. Heights are compared with sessions that saved the same
// edits.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "tests/support/save_script.h"
#include "tests/support/session.h"

namespace {

using namespace qmtest;

// Runs the real editor over scripted sessions and checks the recovery journal it leaves and reads.
// A first session is ended by the `TERM` script lines and leaves its journal. `WithJournal` puts
// those bytes into a fresh folder beside an unchanged level.dat for the next session. That
// session's errors output is searched for the offer or refusal text and its message-box answers.
// Its level.dat is compared byte for byte with `SavedAfter`, what a session that saved the same
// gestures wrote. `SavedAfter` and `JournalAfter` each run a whole editor session, so every
// expected value costs one run.
const std::string JOURNAL = ".level.dat.journal";
const std::string A = Stroke(300, 300, 6);
const std::string B = Stroke(350, 320, 4, "right");
const std::string TERM = "signal TERM\nframes 5\n";

// What a save after these gestures writes.
std::string SavedAfter(const std::string& level, const std::string& gestures)
{
    // `START` comes first so the gestures run as in every other script here; the bytes read back
    // are the expected level for the recovery checks.
    Session s = RunEditor("Save", START + gestures + Ctrl('S'), level);
    EXPECT_EQ(s.exitCode, 0) << s.errors;
    return ReadAll(s.Path("level.dat"));
}

// The journal a session with these gestures leaves when its session ends.
std::string JournalAfter(const std::string& level, const std::string& gestures)
{
    // Exit code 0 is expected because, with the Save keyword, the signal ends the session in
    // order; without the keyword the same signal gives 128 + 15.
    Session s = RunEditor("Save", START + gestures + TERM, level);
    EXPECT_EQ(s.exitCode, 0) << s.errors;
    return ReadAll(s.Path(JOURNAL));
}

// The journal bytes are given under the journal's name only, so the next session finds them where
// its own session would have left them.
SessionOptions WithJournal(const std::string& journal)
{
    SessionOptions options;
    options.files.push_back({JOURNAL, journal});
    return options;
}

std::set<std::string> Files(const Session& s)
{
    std::set<std::string> names;
    // Only file names are kept, and the set sorts them, so the comparison does not depend on the
    // order the folder is listed in.
    for (const auto& entry : std::filesystem::directory_iterator(s.dir)) names.insert(entry.path().filename());
    return names;
}

TEST(Recovery, TheSessionsEndKeepsEveryEditEvenAStrokeInProgressWithoutAQuestion)
{
    const std::string level = Level(3000);
    // The left button is pressed and never released, so a stroke is still in progress when the
    // signal comes.
    const std::string held = "move 260 280\nframes 2\npress left\nframes 5\n";
    Session ended = RunEditor("Save", START + A + B + held + TERM, level);
    EXPECT_EQ(ended.exitCode, 0) << ended.errors;
    EXPECT_EQ(Count(ended.errors, "message box"), 0u) << "no question: " << ended.errors;
    // The log must end with "Log OK": the session was shut down in order, not cut off.
    const std::vector<std::string> body = LogBody(ended);
    ASSERT_FALSE(body.empty());
    EXPECT_EQ(body.back(), "Log OK") << "ended in order";
    // The session's end saved nothing: level.dat is untouched and the edits are only in the
    // journal.
    EXPECT_EQ(ReadAll(ended.Path("level.dat")), level);
    const std::string journal = ReadAll(ended.Path(JOURNAL));
    ASSERT_FALSE(journal.empty());

    // Three edits are offered: A, B and the held stroke, which was journalled as if it had been
    // let go.
    Session again = RunEditor("Save", "answer yes\nframes 3\n" + Ctrl('S'), level, WithJournal(journal));
    EXPECT_EQ(again.exitCode, 0) << again.errors;
    EXPECT_NE(again.errors.find("\"Recover 3 unsaved edits from the last session?\" -> Yes"), std::string::npos)
        << again.errors;
    // The expected level comes from a session that released the button itself, so the held stroke
    // must come back whole.
    EXPECT_EQ(ReadAll(again.Path("level.dat")), SavedAfter(level, A + B + held + "release left\n"));
}

TEST(Recovery, WithoutTheKeywordTheSessionsEndIsTheSignalsAndNothingButTheLogIsWritten)
{
    const std::string level = Level(3000);
    // Without the keyword even the Ctrl+S in this script leaves level.dat as it was, as the next
    // lines check.
    Session plain = RunEditor("", START + A + Ctrl('S') + Ctrl('Z') + TERM, level);
    // 128 + 15 is the exit status of a process ended by signal 15, SIGTERM.
    EXPECT_EQ(plain.exitCode, 128 + 15) << "ended by the signal: " << plain.errors;
    EXPECT_EQ(ReadAll(plain.Path("level.dat")), level);
    // The exact listing shows that no journal and no temporary file were made.
    EXPECT_EQ(Files(plain), (std::set<std::string>{"level.dat", "norvask.log", "session.txt", "stderr.txt"}));

    // A journal that a session with the keyword left is not touched either.
    const std::string journal = JournalAfter(level, A);
    // "close" ends this session normally. The journal left by a keyword session must keep its
    // bytes and raise no message box.
    Session ignoring = RunEditor("", START + A + "close\n", level, WithJournal(journal));
    EXPECT_EQ(ignoring.exitCode, 0);
    EXPECT_EQ(Count(ignoring.errors, "message box"), 0u);
    EXPECT_EQ(ReadAll(ignoring.Path(JOURNAL)), journal);
    EXPECT_EQ(Files(ignoring),
              (std::set<std::string>{JOURNAL, "level.dat", "norvask.log", "session.txt", "stderr.txt"}));
}

TEST(Recovery, YesBringsTheEditsBackUnsavedAndUndoableNoLetsThemGo)
{
    const std::string level = Level(3000);
    const std::string journal = JournalAfter(level, A + B);
    // `journalAfter` tells whether a journal is expected in the folder when the case's session is
    // over.
    const struct {
        const char* what;
        std::string script;
        std::string expected; // level.dat afterwards
        bool journalAfter;
    } cases[] = {
        {"Yes, then a save", "answer yes\nframes 3\n" + Ctrl('S'), SavedAfter(level, A + B), false},
        {"Yes, one undo, a save", "answer yes\nframes 3\n" + Ctrl('Z') + Ctrl('S'), SavedAfter(level, A), false},
        // Unsaved: the question at the end (answered by its default, Yes).
        {"Yes, then quit", "answer yes\nframes 3\n", SavedAfter(level, A + B), false},
        {"No", "answer no\nframes 3\n", level, false},
        // Yes, then the session ends: the recovered edits are journalled again.
        {"Yes, then the session ends", "answer yes\nframes 3\n" + TERM, level, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Session s = RunEditor("Save", c.script, level, WithJournal(journal));
        EXPECT_EQ(s.exitCode, 0) << s.errors;
        // Every case is offered the same two edits; only the answer and what follows it differ.
        EXPECT_NE(s.errors.find("\"Recover 2 unsaved edits from the last session?\""), std::string::npos) << s.errors;
        EXPECT_EQ(ReadAll(s.Path("level.dat")), c.expected);
        EXPECT_EQ(std::filesystem::exists(s.Path(JOURNAL)), c.journalAfter);
        // After Yes and a session end the journal is written again from the recovered edits, and
        // must match the first one byte for byte.
        if (c.journalAfter) {
            EXPECT_EQ(ReadAll(s.Path(JOURNAL)), journal) << "the same two records";
        }
    }

    // After a save the journal starts again from the saved grid: a crash
    // then comes back onto the saved level.
    const std::string savedA = SavedAfter(level, A);
    // A is saved before B, so this journal holds only B, recorded against the level as saved after
    // A.
    const std::string later = JournalAfter(level, A + Ctrl('S') + B);
    // The session starts on the saved-after-A level, so the one record applies to it and gives the
    // same level as saving A then B.
    Session again = RunEditor("Save", "answer yes\nframes 3\n" + Ctrl('S'), savedA, WithJournal(later));
    EXPECT_NE(again.errors.find("\"Recover 1 unsaved edit from the last session?\" -> Yes"), std::string::npos)
        << again.errors;
    EXPECT_EQ(ReadAll(again.Path("level.dat")), SavedAfter(level, A + B));
}

TEST(Recovery, ALevelOpenedByItsPathHasItsJournalBesideItWithItsPermissions)
{
    const std::string level = Level(100);
    const std::string island = Level(2000, 3);
    // The journal sits in the level's own folder, named as for ./level.dat: a leading dot and
    // ".journal" after the level's name.
    const std::string journalPath = "levels/.island.dat.journal";
    // The island in levels/, private to its owner; `journal` beside it when given.
    auto layout = [&](const std::string& journal) {
        SessionOptions options;
        // `[=]` copies `island`, `journalPath` and `journal` into the stored callback, which runs
        // later inside `RunEditor`.
        options.prepare = [=](const std::string& dir) {
            std::filesystem::create_directories(dir + "/levels");
            std::ofstream(dir + "/levels/island.dat", std::ios::binary) << island;
            // The level is made private to its owner, so the mode check below shows the journal
            // took the level's permissions.
            chmod((dir + "/levels/island.dat").c_str(), 0600);
            if (!journal.empty()) std::ofstream(dir + "/" + journalPath, std::ios::binary) << journal;
        };
        return options;
    };
    Session ended = RunEditor("Save levels/island.dat", START + A + TERM, level, layout(""));
    EXPECT_EQ(ended.exitCode, 0) << ended.errors;
    const std::string journal = ReadAll(ended.Path(journalPath));
    ASSERT_FALSE(journal.empty()) << ended.errors;
    EXPECT_FALSE(std::filesystem::exists(ended.Path(JOURNAL))) << "./level.dat was not edited";
    struct stat st;
    ASSERT_EQ(stat(ended.Path(journalPath).c_str(), &st), 0);
    // Only the permission bits are compared; the journal must be 0600 like the island.
    EXPECT_EQ(st.st_mode & 0777, 0600u) << "no more open to others than the level";

    Session again = RunEditor("Save levels/island.dat", "answer yes\nframes 3\n" + Ctrl('S'), level, layout(journal));
    EXPECT_EQ(again.exitCode, 0) << again.errors;
    EXPECT_NE(again.errors.find("\"Recover 1 unsaved edit from the last session?\" -> Yes"), std::string::npos)
        << again.errors;
    // `SavedAfter(island, A)` edits the island as ./level.dat, so the named level must end
    // byte-equal to that.
    EXPECT_EQ(ReadAll(again.Path("levels/island.dat")), SavedAfter(island, A));
    EXPECT_EQ(ReadAll(again.Path("level.dat")), level);
    EXPECT_FALSE(std::filesystem::exists(again.Path(journalPath))) << "saved: the journal is gone";
}

TEST(Recovery, AJournalThatDoesNotFitIsRefusedKeptAsideAndTheEditorRunsOn)
{
    const std::string level = Level(3000);
    const std::string journal = JournalAfter(level, A + B);
    std::string changed = level;
    // One bit of level.dat is flipped, so the level no longer matches the one the journal was made
    // against.
    changed[2 * (40 * 128 + 40)] ^= 1; // another program changed one height
    std::string damaged = journal;
    damaged[32 + 20] ^= 0x40; // inside the first record
    std::string noise(200, '\0');
    // The bytes follow a fixed formula, so this case is the same on every run.
    for (size_t i = 0; i < noise.size(); ++i) noise[i] = (char)(i * 97 + 13);
    const struct {
        const char* what;
        std::string level, journal;
        const char* message;
    } cases[] = {
        {"the level changed since", changed, journal,
         "level.dat has changed since the last session left unsaved edits of it.\\nThey are not applied to the "
         "changed level.\\nThe file is kept as .level.dat.journal.1."},
        {"a damaged record", level, damaged,
         "The unsaved edits of the last session cannot be recovered from .level.dat.journal: record 1 is damaged: its "
         "checksum does not match.\\nThe file is kept as .level.dat.journal.1."},
        {"no journal at all", level, noise,
         "The unsaved edits of the last session cannot be recovered from .level.dat.journal: it is no recovery "
         "journal.\\nThe file is kept as .level.dat.journal.1."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // No answer line is given: each case expects only a message that is answered with OK.
        Session s = RunEditor("Save", "frames 3\n" + A + Ctrl('S'), c.level, WithJournal(c.journal));
        EXPECT_EQ(s.exitCode, 0) << s.errors;
        EXPECT_NE(s.errors.find(std::string("\"") + c.message + "\" -> OK"), std::string::npos) << s.errors;
        // No "Recover" anywhere means no edit was offered.
        EXPECT_EQ(Count(s.errors, "Recover"), 0u);
        EXPECT_EQ(ReadAll(s.Path(JOURNAL + ".1")), c.journal) << "kept as it was";
        // The editor went on: its own stroke is saved onto the level as it is.
        EXPECT_EQ(ReadAll(s.Path("level.dat")), SavedAfter(c.level, A));
        // The save removed the session's own journal, and the refused one is only under the `.1`
        // name.
        EXPECT_FALSE(std::filesystem::exists(s.Path(JOURNAL)));
    }
}

TEST(Recovery, AJournalCutOffMidRecordGivesBackTheWholeRecordsAndSaysSo)
{
    const std::string level = Level(3000);
    const std::string journal = JournalAfter(level, A + B);
    // Dropping the last five bytes cuts into B's record and leaves A's whole. The offer counts 1
    // edit and adds the note about the cut one.
    const std::string cut = journal.substr(0, journal.size() - 5);
    Session s = RunEditor("Save", "answer yes\nframes 3\n" + Ctrl('S'), level, WithJournal(cut));
    EXPECT_EQ(s.exitCode, 0) << s.errors;
    EXPECT_NE(s.errors.find("\"Recover 1 unsaved edit from the last session?\\nThe last edit before the crash was cut "
                            "off and cannot be recovered.\" -> Yes"),
              std::string::npos)
        << s.errors;
    EXPECT_EQ(ReadAll(s.Path("level.dat")), SavedAfter(level, A));
}

TEST(Recovery, APlantedLinkIsNeitherFollowedToWriteNorAppliedBlindly)
{
    const std::string level = Level(3000);
    SessionOptions options;
    options.files.push_back({"victim.txt", "precious"});
    // Both the journal name and its `.new` name are links to victim.txt before the editor starts.
    options.prepare = [](const std::string& dir) {
        symlink("victim.txt", (dir + "/" + JOURNAL).c_str());
        symlink("victim.txt", (dir + "/" + JOURNAL + ".new").c_str());
    };
    Session s = RunEditor("Save", "frames 3\n" + A + B + TERM, level, options);
    EXPECT_EQ(s.exitCode, 0) << s.errors;
    // The link at the journal name is read as it stands and refused, because the bytes behind it
    // are no journal.
    EXPECT_NE(s.errors.find("cannot be recovered from .level.dat.journal: it is no recovery journal"),
              std::string::npos)
        << s.errors;
    // Neither planted link was written through: the file they point at keeps its bytes.
    EXPECT_EQ(ReadAll(s.Path("victim.txt")), "precious");
    EXPECT_TRUE(std::filesystem::is_symlink(s.Path(JOURNAL + ".1"))) << "the link itself is kept aside";
    // The session's own journal is a file of its own, with both strokes.
    EXPECT_FALSE(std::filesystem::is_symlink(s.Path(JOURNAL)));
    // `exists` follows links, and victim.txt exists, so false here means the `.new` link no longer
    // stands there pointing at it.
    EXPECT_FALSE(std::filesystem::exists(s.Path(JOURNAL + ".new")));
    Session again =
        RunEditor("Save", "answer yes\nframes 3\n" + Ctrl('S'), level, WithJournal(ReadAll(s.Path(JOURNAL))));
    // The journal the session wrote itself brings back both strokes.
    EXPECT_EQ(ReadAll(again.Path("level.dat")), SavedAfter(level, A + B));
}

} // namespace
