// journal_test.cpp -- the recovery journal: records replay to the exact state, cut-off and damaged journals, the file
#include <gtest/gtest.h>

#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include <windows.h>

#include "landscape/edit_history.h"
#include "landscape/journal_file.h"
#include "landscape/journal_format.h"
#include "w32_layer.h"

namespace {

using Grid = std::vector<uint16_t>;
using Bytes = std::vector<uint8_t>;
using Cells = std::vector<EditHistory::CellChange>;

// Each height is (i * 37) % 1281, so every cell starts within 0..1280, the same range a Stroke
// keeps to; for example cell 35 gives 1295 % 1281 = 14.
Grid Relief()
{
    Grid grid(MAP_CELLS);
    for (int32_t i = 0; i < MAP_CELLS; ++i) grid[i] = static_cast<uint16_t>((i * 37) % 1281);
    return grid;
}

// A live editing session: strokes, undos and redos on a grid with its
// history; every change is journalled as the editor journals it, and the
// grid after each record is kept.
struct Editing {
    // The history below is built on this grid's data, so grid must be declared, and so
    // constructed, before history.
    Grid grid = Relief();
    EditHistory history{grid.data()};
    std::vector<JournalRecord> records;
    std::vector<Grid> states; // states[k]: the grid after k records
    uint64_t base = 0;

    // Listen is a plain function with no context pointer, so the session being journalled is found
    // through this static; only one Editing can be listening at a time.
    static Editing*& Current()
    {
        static Editing* current = nullptr;
        return current;
    }
    static void Listen(EditHistory::Change change, const Cells& cells)
    {
        // Each change adds one record and a copy of the grid as it stands when the listener is
        // called, so states stays one longer than records and states[k] pairs with the first k
        // records.
        Editing* e = Current();
        e->records.push_back(JournalRecord{KindOf(change), cells});
        e->states.push_back(e->grid);
    }
    // The journal starts here: what the history did so far is saved.
    void StartJournal()
    {
        // Current is set before the listener is installed, so Listen never runs with a null
        // session.
        Current() = this;
        // The saved point is moved to where the journal begins, so Unsaved on a replayed history
        // compares against the grid the journal started from.
        history.MarkSaved();
        history.SetListener(Listen);
        // The header's base is the hash of the grid at this moment; ParseJournal hands it back as
        // parsed.base.
        base = GridHash(grid.data());
        records.clear();
        // states[0] is the starting grid, the state after zero records.
        states = {grid};
    }
    ~Editing()
    {
        // The listener is detached before the static is cleared, so no later change on this
        // history reaches Listen with a null session.
        history.SetListener(nullptr);
        Current() = nullptr;
    }

    // A brush-like stroke: raise (to at most 1280) or lower a square.
    void Stroke(std::mt19937& random)
    {
        // row and column lie in 0..MAP_SIZE-1, but row + i and column + j can pass the edge;
        // CellIndex wraps them back onto the grid.
        const int32_t row = static_cast<int32_t>(random() % MAP_SIZE),
                      column = static_cast<int32_t>(random() % MAP_SIZE);
        // A square of 1..6 cells a side, changed by 1..15 per cell.
        const int32_t size = 1 + static_cast<int32_t>(random() % 6), by = 1 + static_cast<int32_t>(random() % 15);
        // Raises two times in three, lowers otherwise.
        const bool raise = random() % 3 != 0;
        for (int32_t i = 0; i < size; ++i)
            for (int32_t j = 0; j < size; ++j) {
                uint16_t& h = grid[CellIndex(row + i, column + j)];
                // The sum is taken in int, so a height near the top is clamped and never wraps
                // around: h = 1275, by = 10 gives min(1280, 1285) = 1280; lowering h = 4 by 9
                // gives max(0, -5) = 0.
                h = raise ? static_cast<uint16_t>(std::min(1280, h + by)) : static_cast<uint16_t>(std::max(0, h - by));
            }
        // The history is told of the stroke only here, after all of its cells are written.
        history.Checkpoint();
    }
    void Random(std::mt19937& random, int steps)
    {
        for (int i = 0; i < steps; ++i) {
            // Six picks in ten are strokes, two undos and two redos; an undo or redo with nothing
            // to do is still called and simply does nothing.
            const unsigned pick = random() % 10;
            if (pick < 6)
                Stroke(random);
            else if (pick < 8)
                history.Undo();
            else
                history.Redo();
        }
    }
    Bytes Journal() const
    {
        // Records are numbered from 1 in the order they were journalled, the numbering
        // ParseJournal checks.
        Bytes bytes = EncodeJournalHeader(base);
        for (size_t i = 0; i < records.size(); ++i)
            EncodeJournalRecord(&bytes, static_cast<uint32_t>(i + 1), records[i]);
        return bytes;
    }
};

// The grid the journal started from, a history on it, the journal replayed.
struct Replayed {
    Grid grid;
    EditHistory history;
    std::string problem;
    // The members are initialised in declaration order: grid is copied first, history is built on
    // its data, and only then is the journal replayed into both; problem holds ReplayJournal's
    // answer, which is empty when every record applied.
    Replayed(const Grid& start, const std::vector<JournalRecord>& records)
        : grid(start), history(grid.data()), problem(ReplayJournal(records, &history, grid.data()))
    {
    }
};

TEST(Journal, ReplayGivesTheExactGridAndAHistoryThatUndoesAsTheLiveOneDid)
{
    // Twelve fixed seeds give the same edit sequences on every run.
    for (unsigned seed = 1; seed <= 12; ++seed) {
        SCOPED_TRACE(seed);
        std::mt19937 random(seed);
        Editing live;
        // Some seeds save after a few edits: the journal then holds undos
        // of strokes from before it began, which the replay has no stroke for.
        live.Random(random, static_cast<int>(seed % 3) * 4);
        live.StartJournal();
        const Grid saved = live.grid;
        live.Random(random, 40);

        const Bytes bytes = live.Journal();
        const ParsedJournal parsed = ParseJournal(bytes.data(), bytes.size());
        ASSERT_EQ(parsed.error, "");
        // A journal written whole has no trailing part to cut off.
        EXPECT_EQ(parsed.cutOff, 0u);
        EXPECT_EQ(parsed.base, GridHash(saved.data()));
        ASSERT_EQ(parsed.records.size(), live.records.size());

        Replayed again(saved, parsed.records);
        ASSERT_EQ(again.problem, "");
        EXPECT_TRUE(again.grid == live.grid);
        // The replayed history counts as unsaved exactly when the grid ended up differing from the
        // one the journal began on, even if edits were made and undone.
        EXPECT_EQ(again.history.Unsaved(), live.grid != saved);
        // Only for those seeds do both histories hold the same steps; otherwise the live one also
        // holds strokes from before the journal.
        if (seed % 3 == 0) {
            // Nothing from before the journal: the same strokes to undo and redo.
            EXPECT_EQ(again.history.UndoCount(), live.history.UndoCount());
            EXPECT_EQ(again.history.RedoCount(), live.history.RedoCount());
        }
        // Every replayed edit can be undone, back to the grid the journal began on.
        while (again.history.Undo()) {
        }
        EXPECT_TRUE(again.grid == saved);
    }
}

// The journal of `steps` random edits, made from the start by `live`.
Bytes RandomJournal(Editing* live, unsigned seed, int steps)
{
    // The edits depend only on seed and steps, so a failure can be reproduced.
    std::mt19937 random(seed);
    live->StartJournal();
    live->Random(random, steps);
    return live->Journal();
}

TEST(Journal, ACutOffJournalGivesTheStateOfItsLastWholeRecordNeverAMix)
{
    Editing live;
    const Bytes bytes = RandomJournal(&live, 7, 8);
    // Every length from empty up to the whole journal, so a cut falls in the header, between
    // records and inside each record.
    for (size_t length = 0; length <= bytes.size(); ++length) {
        SCOPED_TRACE(length);
        const ParsedJournal parsed = ParseJournal(bytes.data(), length);
        // Shorter than a header: the journal is refused, not read as empty.
        if (length < JOURNAL_HEADER_BYTES) {
            EXPECT_NE(parsed.error, "");
            continue;
        }
        ASSERT_EQ(parsed.error, "");
        const size_t k = parsed.records.size();
        // Replaying the records that were taken must land on the live grid after exactly that many
        // records, never partway into the next one.
        Replayed again(live.states[0], parsed.records);
        ASSERT_EQ(again.problem, "");
        EXPECT_TRUE(again.grid == live.states[k]) << "after " << k << " records";
        // Exactly the whole records are taken; the rest is the cut-off part.
        Bytes whole = EncodeJournalHeader(live.base);
        for (size_t i = 0; i < k; ++i) EncodeJournalRecord(&whole, static_cast<uint32_t>(i + 1), live.records[i]);
        // cutOff counts the bytes after the last whole record; for a length that ends on a record
        // boundary it is 0.
        EXPECT_EQ(whole.size() + parsed.cutOff, length);
    }
    EXPECT_EQ(ParseJournal(bytes.data(), bytes.size()).records.size(), live.records.size());
}

TEST(Journal, DamageAnywhereIsRefusedOrCutsTheJournalToAWholePrefix)
{
    // A seeded corpus of damaged journals: bits flipped, bytes changed,
    // inserted or removed, and plain noise. None may crash the reader (this
    // runs under the sanitizers too); one that is taken must be a prefix of
    // the records, replaying to one of the live states.
    Editing live;
    // Fixed seeds keep the 3000 damaged journals, and so the refused and taken counts, the same on
    // each run.
    const Bytes good = RandomJournal(&live, 2024, 10);
    std::mt19937 random(2025);
    int refused = 0, taken = 0;
    for (int n = 0; n < 3000; ++n) {
        Bytes bytes = good;
        // Five kinds of damage, each picked about one time in five.
        const unsigned how = random() % 5;
        // bytes is never empty here, so at is a valid index.
        const size_t at = random() % bytes.size();
        if (how == 0) {
            bytes[at] ^= static_cast<uint8_t>(1u << (random() % 8));
        } else if (how == 1) {
            // Up to four bytes are replaced; at the end of the journal fewer.
            for (int i = 0; i < 4 && at + i < bytes.size(); ++i) bytes[at + i] = static_cast<uint8_t>(random());
        } else if (how == 2) {
            // An inserted byte shifts everything after it, so every later checksum and boundary
            // moves.
            bytes.insert(bytes.begin() + static_cast<long>(at), static_cast<uint8_t>(random()));
        } else if (how == 3) {
            bytes.erase(bytes.begin() + static_cast<long>(at));
        } else {
            for (uint8_t& b : bytes) b = static_cast<uint8_t>(random());
        }
        const ParsedJournal parsed = ParseJournal(bytes.data(), bytes.size());
        if (!parsed.error.empty()) {
            ++refused;
            // A refused journal gives no records at all, not the ones read before the damage.
            EXPECT_TRUE(parsed.records.empty());
            continue;
        }
        ++taken;
        // A journal that is taken holds a prefix of the live records, each with the same kind and
        // cells.
        ASSERT_LE(parsed.records.size(), live.records.size());
        for (size_t i = 0; i < parsed.records.size(); ++i) {
            EXPECT_EQ(parsed.records[i].kind, live.records[i].kind);
            EXPECT_TRUE(parsed.records[i].cells == live.records[i].cells) << "record " << i + 1;
        }
        Replayed again(live.states[0], parsed.records);
        EXPECT_EQ(again.problem, "");
        EXPECT_TRUE(again.grid == live.states[parsed.records.size()]);
    }
    // Most damage is refused; damage in the last record only cuts it off.
    EXPECT_GT(refused, 2000);
    EXPECT_GT(taken, 0);
}

// A journal whose checksums are all right but whose content is hostile.
Bytes Hostile(uint32_t count, std::vector<uint16_t> words, uint8_t kind = 1, uint32_t number = 1, bool second = true)
{
    // The base is the hash of Relief, so only the record content below is wrong; each record is a
    // kind byte and three zero bytes, then its number and its cell count as 32-bit little-endian
    // values, then the 16-bit little-endian words, then a CRC-32 over all of that.
    Bytes bytes = EncodeJournalHeader(GridHash(Relief().data()));
    // The words are given freely and need not match the count, so a count can claim more cells
    // than the record holds.
    auto record = [&](uint8_t k, uint32_t num, uint32_t n, const std::vector<uint16_t>& w) {
        const size_t start = bytes.size();
        bytes.insert(bytes.end(), {k, 0, 0, 0});
        for (uint32_t v : {num, n})
            for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
        for (uint16_t v : w) bytes.insert(bytes.end(), {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8)});
        const uint32_t crc = Crc32(bytes.data() + start, bytes.size() - start);
        for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(crc >> (8 * i)));
    };
    // The first record is the one that is hostile; its checksum is computed over whatever it
    // holds, so the checksum alone cannot reject it.
    record(kind, number, count, words);
    // A good record after it: the damage is not at the end.
    const Grid grid = Relief();
    // Cell 9000 from its true height to that height with its lowest bit flipped: a valid one-cell
    // stroke, so the parser cannot treat the hostile record as a cut-off last one.
    if (second) record(1, number + 1, 1, {9000, grid[9000], static_cast<uint16_t>(grid[9000] ^ 1)});
    return bytes;
}

TEST(Journal, HostileContentIsRefusedWithItsReason)
{
    const Grid grid = Relief();
    // The true old heights, so each case is wrong in only the one way it names.
    const uint16_t h5 = grid[5], h6 = grid[6];
    const struct {
        const char* what;
        Bytes bytes;
        const char* reason;
    } cases[] = {
        {"no cells", Hostile(0, {}), "record 1 is damaged: its cell count is impossible"},
        {"more cells than the grid has", Hostile(16385, {}), "record 1 is damaged: its cell count is impossible"},
        {"a count far beyond the file", Hostile(0xFFFFFFFF, {}), "record 1 is damaged: its cell count is impossible"},
        {"a cell past the grid", Hostile(1, {16384, 0, 1}),
         "record 1 is damaged: its cells are out of the grid or out of order"},
        {"cells out of order", Hostile(2, {6, h6, 1, 5, h5, 1}),
         "record 1 is damaged: its cells are out of the grid or out of order"},
        {"a cell twice", Hostile(2, {5, h5, 1, 5, 1, 2}),
         "record 1 is damaged: its cells are out of the grid or out of order"},
        {"no change", Hostile(1, {5, h5, h5}), "record 1 is damaged: its heights are none a brush leaves"},
        {"raised past the ceiling", Hostile(1, {5, h5, 1281}),
         "record 1 is damaged: its heights are none a brush leaves"},
        {"an unknown kind", Hostile(1, {5, h5, 1}, 4), "record 1 is damaged: it is of no known kind"},
        {"numbered wrong", Hostile(1, {5, h5, 1}, 1, 2), "record 1 is damaged: it is out of order"},
        {"a good checksum, a bad last record", Hostile(1, {16384, 0, 1}, 1, 1, false),
         "record 1 is damaged: its cells are out of the grid or out of order"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const ParsedJournal parsed = ParseJournal(c.bytes.data(), c.bytes.size());
        EXPECT_EQ(parsed.error, c.reason);
        EXPECT_TRUE(parsed.records.empty());
    }

    // The header: each field that is wrong refuses the whole journal.
    const Bytes good = EncodeJournalHeader(1);
    const struct {
        const char* what;
        size_t at;
        const char* reason;
    } headers[] = {
        {"magic", 0, "it is no recovery journal"},
        {"version", 8, "its header is damaged"},
        {"base", 20, "its header is damaged"},
        {"checksum", 30, "its header is damaged"},
    };
    for (const auto& h : headers) {
        SCOPED_TRACE(h.what);
        Bytes bytes = good;
        // Flipping one bit at the field's offset; the magic check gives its own reason, the other
        // fields fail the header check.
        bytes[h.at] ^= 0x10;
        EXPECT_EQ(ParseJournal(bytes.data(), bytes.size()).error, h.reason);
    }
    Bytes future = good;
    // The checksum is recomputed over bytes 0..27 and stored little-endian at 28..31, so only the
    // version is unexpected and the reader must name that, not damage.
    future[8] = 2; // version 2, with a checksum that matches
    const uint32_t crc = Crc32(future.data(), 28);
    for (int i = 0; i < 4; ++i) future[28 + i] = static_cast<uint8_t>(crc >> (8 * i));
    EXPECT_EQ(ParseJournal(future.data(), future.size()).error, "it is of another version");
}

TEST(Journal, ARecordThatDoesNotFitTheGridStopsTheReplayBeforeItChangesAnything)
{
    // Record 2's first cell, 6 from 4 to 9, matches what record 1 left; its second cell's old
    // height is one more than cell 7 has.
    const Grid grid = Relief();
    // The second record claims cell 7 is at a height it is not at.
    const std::vector<JournalRecord> records = {
        {JournalKind::Stroke, {{5, grid[5], 3}, {6, grid[6], 4}}},
        {JournalKind::Stroke, {{6, 4, 9}, {7, static_cast<uint16_t>(grid[7] + 1), 9}}},
    };
    // The replay checks every cell of a record before writing any, so record 1 is applied and
    // record 2 leaves cell 6 at 4, not 9.
    Replayed again(grid, records);
    EXPECT_EQ(again.problem, "record 2 does not fit the level as the records before it leave it");
    Grid afterFirst = grid;
    afterFirst[5] = 3;
    afterFirst[6] = 4;
    EXPECT_TRUE(again.grid == afterFirst) << "record 2 changed nothing, not even cell 6";
}

TEST(Journal, TheNameIsHiddenBesideTheLevel)
{
    const struct {
        const char* level;
        const char* journal;
    } cases[] = {
        {"level.dat", ".level.dat.journal"},
        {"levels/island.dat", "levels/.island.dat.journal"},
        {"/home/a b/x.dat", "/home/a b/.x.dat.journal"},
        {"C:\\maps\\island.dat", "C:\\maps\\.island.dat.journal"},
    };
    // The journal goes in the level's own directory with a leading dot and a ".journal" suffix,
    // whichever separator the level's path uses.
    for (const auto& c : cases) EXPECT_EQ(JournalPathFor(c.level), c.journal);
}

class JournalFile : public ::testing::Test {
protected:
    std::filesystem::path oldDir, dir;
    std::error_code ignored;
    // The level has no directory, so its journal is made in the working directory that SetUp
    // creates.
    const std::string LEVEL = "level.dat";
    const std::string path = ".level.dat.journal";

    void SetUp() override
    {
        oldDir = std::filesystem::current_path();
        // mkdtemp fills in the XXXXXX in place, so the pattern must be a writable array.
        char pattern[] = "/tmp/journal-file-XXXXXX";
        dir = mkdtemp(pattern);
        std::filesystem::current_path(dir);
    }
    void TearDown() override
    {
        // A failure armed by FailNext and left unused would otherwise carry into the next test.
        w32::ClearFailures();
        // The working directory is left before the temporary directory is removed.
        std::filesystem::current_path(oldDir);
        std::filesystem::remove_all(dir, ignored);
    }
    static Bytes Read(const std::string& name)
    {
        std::ifstream in(name, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), {});
    }
    static void Write(const std::string& name, const std::string& text) { std::ofstream(name) << text; }
    static const Cells& SomeCells()
    {
        // Each cell is its index, its old height and its new height.
        static const Cells cells = {{3, 10, 15}, {4, 12, 17}};
        return cells;
    }
};

TEST_F(JournalFile, RecordsAreOnTheDiskAtOnceAndARemoveTakesTheFile)
{
    JournalWriter writer;
    writer.Start(LEVEL, 77);
    // Start alone makes no file; the first Append does.
    EXPECT_FALSE(std::filesystem::exists(path)) << "no edit, no journal";
    ASSERT_TRUE(writer.Append(JournalKind::Stroke, SomeCells()));
    ASSERT_TRUE(writer.Append(JournalKind::Undo, SomeCells()));
    // Read back by another open while the writer holds it: every record is there.
    const Bytes bytes = Read(path);
    const ParsedJournal parsed = ParseJournal(bytes.data(), bytes.size());
    ASSERT_EQ(parsed.error, "");
    EXPECT_EQ(parsed.base, 77u);
    ASSERT_EQ(parsed.records.size(), 2u);
    EXPECT_EQ(parsed.records[1].kind, JournalKind::Undo);
    EXPECT_TRUE(parsed.records[1].cells == SomeCells());
    EXPECT_FALSE(std::filesystem::exists(JournalNewPath(path)));
    // Appended records stay unflushed until Flush, which clears the mark.
    EXPECT_TRUE(writer.Unflushed());
    EXPECT_TRUE(writer.Flush());
    EXPECT_FALSE(writer.Unflushed());

    // An editor's live journal is not another one's to take.
    std::vector<uint8_t> read;
    DWORD error;
    // While the writer holds its journal, ReadJournalFile reports it in use rather than reading
    // it.
    EXPECT_EQ(ReadJournalFile(path, &read, &error), JournalFound::InUse);

    // Remove deletes the file; ReadJournalFile then reports no journal at all.
    writer.Remove();
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_EQ(ReadJournalFile(path, &read, &error), JournalFound::None);
    // The next record starts a new journal, on the new base.
    writer.Rebase(78);
    ASSERT_TRUE(writer.Append(JournalKind::Redo, SomeCells()));
    // Once closed, the journal can be read by ReadJournalFile.
    writer.Close();
    ASSERT_EQ(ReadJournalFile(path, &read, &error), JournalFound::Read);
    const ParsedJournal again = ParseJournal(read.data(), read.size());
    EXPECT_EQ(again.base, 78u);
    ASSERT_EQ(again.records.size(), 1u);
    EXPECT_EQ(again.records[0].kind, JournalKind::Redo);
}

TEST_F(JournalFile, PlantedLinksAreNeverWrittenThrough)
{
    Write("victim.txt", "precious");
    // A link where the journal is made: removed, never followed.
    std::filesystem::create_symlink("victim.txt", JournalNewPath(path));
    JournalWriter writer;
    writer.Start(LEVEL, 1);
    ASSERT_TRUE(writer.Append(JournalKind::Stroke, SomeCells()));
    writer.Close();
    // The link's target keeps its eight bytes, and neither the journal nor the new-path name is
    // left as a link.
    EXPECT_EQ(Read("victim.txt"), Bytes({'p', 'r', 'e', 'c', 'i', 'o', 'u', 's'}));
    EXPECT_FALSE(std::filesystem::is_symlink(path));
    EXPECT_FALSE(std::filesystem::exists(JournalNewPath(path)));
    std::filesystem::remove(path);

    // A link in the journal's own place, to a file or dangling: it stays, its
    // target is neither written nor made, and the writer says so.
    std::filesystem::create_symlink("victim.txt", path);
    JournalWriter blocked;
    blocked.Start(LEVEL, 1);
    // With a link in the journal's own place, Append fails and FailedStep names the step and the
    // file.
    EXPECT_FALSE(blocked.Append(JournalKind::Stroke, SomeCells()));
    EXPECT_EQ(blocked.FailedStep(), "naming .level.dat.journal");
    EXPECT_EQ(Read("victim.txt"), Bytes({'p', 'r', 'e', 'c', 'i', 'o', 'u', 's'}));
    // After a failure, later Appends fail too without retrying.
    EXPECT_FALSE(blocked.Append(JournalKind::Stroke, SomeCells())) << "quiet after a failure";
    std::filesystem::remove(path);

    std::filesystem::create_symlink("nowhere.txt", path);
    JournalWriter dangling;
    dangling.Start(LEVEL, 1);
    EXPECT_FALSE(dangling.Append(JournalKind::Stroke, SomeCells()));
    EXPECT_EQ(dangling.FailedStep(), "naming .level.dat.journal");
    EXPECT_TRUE(std::filesystem::is_symlink(path));
    // A dangling link is left as it was and its target is not created.
    EXPECT_FALSE(std::filesystem::exists("nowhere.txt"));
}

TEST_F(JournalFile, TheJournalIsNoMoreOpenToOthersThanItsLevel)
{
    // With the mask fixed at 022, the no-level case is determined: 0666 with 022 masked off is
    // 0644; the old mask is put back at the end.
    const mode_t mask = umask(022);
    const struct {
        const char* what;
        int levelMode; // -1: no level yet
        mode_t journalMode;
    } cases[] = {
        {"a private level", 0600, 0600},
        {"a level its group may read", 0640, 0640},
        {"a level its group may write", 0664, 0664},
        {"no level yet: as the level's first save makes it", -1, 0644},
        {"a level the editor may not write: its edits cannot be saved, no journal", 0444, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(LEVEL, ignored);
        // A negative mode means no level file exists for that case.
        if (c.levelMode >= 0) {
            Write(LEVEL, "level");
            chmod(LEVEL.c_str(), static_cast<mode_t>(c.levelMode));
        }
        JournalWriter writer;
        writer.Start(LEVEL, 1);
        // Append succeeds even for a read-only level, although it then makes no journal.
        ASSERT_TRUE(writer.Append(JournalKind::Stroke, SomeCells())) << writer.FailedStep();
        if (c.journalMode == 0) {
            EXPECT_FALSE(std::filesystem::exists(path));
            continue;
        }
        struct stat st;
        ASSERT_EQ(stat(path.c_str(), &st), 0);
        // 07777 keeps the permission bits and drops the file-type bits.
        EXPECT_EQ(st.st_mode & 07777, c.journalMode);
        // Removing the journal lets the next case create it again with that case's mode.
        writer.Remove();
    }
    umask(mask);
}

TEST_F(JournalFile, AFailedWriteStopsTheJournalUntilItIsRemoved)
{
    JournalWriter writer;
    writer.Start(LEVEL, 5);
    ASSERT_TRUE(writer.Append(JournalKind::Stroke, SomeCells()));
    // The next WriteFile fails with this result, whose Win32 code, 112, is what Error reports
    // below.
    w32::FailNext("WriteFile", static_cast<HRESULT>(0x80070070)); // the disk is full
    EXPECT_FALSE(writer.Append(JournalKind::Stroke, SomeCells()));
    EXPECT_EQ(writer.FailedStep(), "writing .level.dat.journal");
    EXPECT_EQ(writer.Error(), 112u);
    // The failure sticks: a later Append fails without writing.
    EXPECT_FALSE(writer.Append(JournalKind::Stroke, SomeCells()));
    const Bytes kept = Read(path);
    // The record written before the failure is still readable.
    EXPECT_EQ(ParseJournal(kept.data(), kept.size()).records.size(), 1u) << "what was written stays";
    writer.Remove();
    // Remove clears the failure, so appending works again.
    EXPECT_TRUE(writer.Append(JournalKind::Stroke, SomeCells()));
}

TEST_F(JournalFile, HeldRecordsReplaceTheJournalTheyCameFromInOneStep)
{
    // The old journal is 15 bytes, the length checked below.
    Write(path, "the old journal");
    JournalWriter writer;
    writer.Start(LEVEL, 9);
    writer.Hold();
    ASSERT_TRUE(writer.Append(JournalKind::Stroke, SomeCells()));
    // While held, records are kept back and the old file is untouched.
    EXPECT_EQ(Read(path).size(), 15u) << "nothing written while holding";
    // Release(true) writes the held records in place of the old journal, so the file then holds
    // exactly the one record.
    ASSERT_TRUE(writer.Release(true));
    const Bytes bytes = Read(path);
    EXPECT_EQ(ParseJournal(bytes.data(), bytes.size()).records.size(), 1u);
}

TEST_F(JournalFile, AJournalKeptAsideTakesTheFirstFreeNameAndOverwritesNothing)
{
    // ".1" is already taken, so the journal is moved to ".2" and ".1" keeps its contents.
    Write(path, "journal");
    Write(path + ".1", "kept before");
    EXPECT_EQ(KeepJournalAside(path), path + ".2");
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_EQ(Read(path + ".1"), Bytes({'k', 'e', 'p', 't', ' ', 'b', 'e', 'f', 'o', 'r', 'e'}));
    EXPECT_EQ(Read(path + ".2").size(), 7u);
    // With no journal left, KeepJournalAside returns an empty name.
    EXPECT_EQ(KeepJournalAside(path), "") << "nothing left to keep";
}

} // namespace
