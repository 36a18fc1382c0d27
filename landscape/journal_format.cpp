// journal_format.cpp -- the recovery journal's header and records: encoding, checks, replay
#include "landscape/journal_format.h"

#include <string.h>

#include "landscape/heightmap.h"

namespace {

constexpr char kMagic[8] = {'Q', 'M', 'J', 'O', 'U', 'R', 'N', 'L'};
constexpr size_t kRecordHead = 12; // kind, two zero fields, number, count
constexpr size_t kCellBytes = 6;

void Put16(std::vector<uint8_t>* out, uint16_t v)
{
    out->push_back(static_cast<uint8_t>(v));
    out->push_back(static_cast<uint8_t>(v >> 8));
}

void Put32(std::vector<uint8_t>* out, uint32_t v)
{
    for (int i = 0; i < 4; ++i) out->push_back(static_cast<uint8_t>(v >> (8 * i)));
}

uint16_t Get16(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}

uint32_t Get32(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16
           | static_cast<uint32_t>(p[3]) << 24;
}

uint64_t Get64(const uint8_t* p)
{
    return static_cast<uint64_t>(Get32(p)) | static_cast<uint64_t>(Get32(p + 4)) << 32;
}

// What is wrong with the record whose bytes, all present, start at `p` and
// whose checksum matches, or empty; fills `record`.
std::string CheckRecord(const uint8_t* p, uint32_t number, JournalRecord* record)
{
    if (p[0] < 1 || p[0] > 3 || p[1] != 0 || Get16(p + 2) != 0) return "it is of no known kind";
    if (Get32(p + 4) != number) return "it is out of order";
    record->kind = static_cast<JournalKind>(p[0]);
    const uint32_t count = Get32(p + 8);
    record->cells.resize(count);
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t* c = p + kRecordHead + kCellBytes * i;
        EditHistory::CellChange& change = record->cells[i];
        change = EditHistory::CellChange{Get16(c), Get16(c + 2), Get16(c + 4)};
        if (change.cell >= MAP_CELLS || (i > 0 && change.cell <= record->cells[i - 1].cell))
            return "its cells are out of the grid or out of order";
        // A brush leaves a cell at most at the ceiling, or lower than it was
        // (a cell loaded above the ceiling is only ever lowered).
        if (change.before == change.after || (change.after > HEIGHT_CEILING && change.after > change.before))
            return "its heights are none a brush leaves";
    }
    return {};
}

bool Fits(const std::vector<EditHistory::CellChange>& cells, const uint16_t* grid, bool from_before)
{
    for (const EditHistory::CellChange& c : cells)
        if (grid[c.cell] != (from_before ? c.before : c.after)) return false;
    return true;
}

} // namespace

JournalKind KindOf(EditHistory::Change change)
{
    switch (change) {
    case EditHistory::Change::Undo: return JournalKind::Undo;
    case EditHistory::Change::Redo: return JournalKind::Redo;
    default: return JournalKind::Stroke;
    }
}

uint64_t GridHash(const uint16_t* grid)
{
    uint64_t hash = 0xcbf29ce484222325ull;
    for (int32_t i = 0; i < MAP_CELLS; ++i)
        for (uint8_t byte : {static_cast<uint8_t>(grid[i]), static_cast<uint8_t>(grid[i] >> 8)}) {
            hash ^= byte;
            hash *= 0x100000001b3ull;
        }
    return hash;
}

uint32_t Crc32(const uint8_t* bytes, size_t size, uint32_t crc)
{
    static uint32_t table[256];
    if (table[1] == 0)
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            table[n] = c;
        }
    crc = ~crc;
    for (size_t i = 0; i < size; ++i) crc = table[(crc ^ bytes[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

std::vector<uint8_t> EncodeJournalHeader(uint64_t base)
{
    std::vector<uint8_t> out(kMagic, kMagic + sizeof kMagic);
    Put16(&out, JOURNAL_VERSION);
    Put16(&out, 0);
    Put32(&out, MAP_CELLS);
    Put32(&out, static_cast<uint32_t>(base));
    Put32(&out, static_cast<uint32_t>(base >> 32));
    Put32(&out, 0);
    Put32(&out, Crc32(out.data(), out.size()));
    return out;
}

void EncodeJournalRecord(std::vector<uint8_t>* out, uint32_t number, const JournalRecord& record)
{
    const size_t start = out->size();
    out->push_back(static_cast<uint8_t>(record.kind));
    out->push_back(0);
    Put16(out, 0);
    Put32(out, number);
    Put32(out, static_cast<uint32_t>(record.cells.size()));
    for (const EditHistory::CellChange& c : record.cells) {
        Put16(out, c.cell);
        Put16(out, c.before);
        Put16(out, c.after);
    }
    Put32(out, Crc32(out->data() + start, out->size() - start));
}

ParsedJournal ParseJournal(const uint8_t* bytes, size_t size)
{
    ParsedJournal journal;
    if (size < JOURNAL_HEADER_BYTES || memcmp(bytes, kMagic, sizeof kMagic) != 0) {
        journal.error = "it is no recovery journal";
        return journal;
    }
    if (Crc32(bytes, JOURNAL_HEADER_BYTES - 4) != Get32(bytes + JOURNAL_HEADER_BYTES - 4)) {
        journal.error = "its header is damaged";
        return journal;
    }
    if (Get16(bytes + 8) != JOURNAL_VERSION || Get16(bytes + 10) != 0 || Get32(bytes + 12) != MAP_CELLS
        || Get32(bytes + 24) != 0) {
        journal.error = "it is of another version";
        return journal;
    }
    journal.base = Get64(bytes + 16);

    size_t at = JOURNAL_HEADER_BYTES;
    while (at < size) {
        const size_t left = size - at;
        const uint32_t number = static_cast<uint32_t>(journal.records.size() + 1);
        // The count is looked at before anything is read past it: a hostile
        // count never makes a read or an allocation beyond the file.
        uint64_t whole = 0;
        if (left >= kRecordHead) {
            const uint32_t count = Get32(bytes + at + 8);
            if (count == 0 || count > static_cast<uint32_t>(MAP_CELLS)) {
                journal.error = "record " + std::to_string(number) + " is damaged: its cell count is impossible";
                break;
            }
            whole = kRecordHead + kCellBytes * count + 4;
        }
        if (left < kRecordHead || whole > left) {
            journal.cutOff = left;
            break;
        }
        // A checksum that does not match at the very end is a write cut
        // short; anywhere else, and any record whose checksum matches but
        // whose content is wrong, is damage.
        const uint8_t* p = bytes + at;
        const size_t length = static_cast<size_t>(whole);
        std::string problem;
        if (Crc32(p, length - 4) != Get32(p + length - 4)) {
            if (whole == left) {
                journal.cutOff = left;
                break;
            }
            problem = "its checksum does not match";
        }
        JournalRecord record{JournalKind::Stroke, {}};
        if (problem.empty()) problem = CheckRecord(p, number, &record);
        if (!problem.empty()) {
            journal.error = "record " + std::to_string(number) + " is damaged: " + problem;
            break;
        }
        journal.records.push_back(std::move(record));
        at += static_cast<size_t>(whole);
    }
    if (!journal.error.empty()) journal.records.clear();
    return journal;
}

std::string ReplayJournal(const std::vector<JournalRecord>& records, EditHistory* history, uint16_t* grid)
{
    for (size_t i = 0; i < records.size(); ++i) {
        const JournalRecord& r = records[i];
        const std::vector<EditHistory::CellChange>* own = r.kind == JournalKind::Undo   ? history->NewestStroke()
                                                          : r.kind == JournalKind::Redo ? history->NextRedoStroke()
                                                                                        : nullptr;
        // An undo or redo of a stroke the history has: its own Undo or Redo,
        // so that the history comes back as it was.
        if (own && *own == r.cells) {
            if (r.kind == JournalKind::Undo)
                history->Undo();
            else
                history->Redo();
            continue;
        }
        // Otherwise the change itself (an undo of a stroke saved before the
        // journal began goes back from `after` to `before`).
        const bool forward = r.kind != JournalKind::Undo;
        if (!Fits(r.cells, grid, forward))
            return "record " + std::to_string(i + 1) + " does not fit the level as the records before it leave it";
        for (const EditHistory::CellChange& c : r.cells) grid[c.cell] = forward ? c.after : c.before;
        history->Checkpoint();
    }
    return {};
}
