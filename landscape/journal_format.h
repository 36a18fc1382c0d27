// journal_format.h -- the recovery journal's bytes: header and records, their checks, and their replay
//
// The journal holds the edits of the height map that are not in the level
// file yet, so that a crash loses none of them (docs/saving.md). All numbers
// are little-endian.
//
//   header, 32 bytes:
//     0  "QMJOURNL"
//     8  u16 version (1)          10  u16 0
//    12  u32 cells (16384)        16  u64 base: GridHash of the grid the records start from
//    24  u32 0                    28  u32 CRC-32 of bytes 0..27
//   then records, one per stroke, undo or redo, each:
//     0  u8 kind (1 stroke, 2 undo, 3 redo)   1  u8 0   2  u16 0
//     4  u32 number (1 for the first record, then one more each)
//     8  u32 n, the cells (1 ... 16384)
//    12  n x (u16 cell, u16 before, u16 after), cells rising
//    12 + 6n  u32 CRC-32 of the record's bytes before it
//
// A record's cells are the stroke's, before and after as the stroke made
// them; an undo puts `before` back, a redo `after`.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <string>
#include <vector>

#include "landscape/edit_history.h"

constexpr size_t JOURNAL_HEADER_BYTES = 32;
constexpr uint16_t JOURNAL_VERSION = 1;

enum class JournalKind : uint8_t { Stroke = 1, Undo = 2, Redo = 3 };

// The record kind of a change of the history.
JournalKind KindOf(EditHistory::Change change);

struct JournalRecord {
    JournalKind kind;
    std::vector<EditHistory::CellChange> cells;
};

// FNV-1a, 64 bits, of the grid's 32,768 bytes as the level file holds them:
// the level's identity.
uint64_t GridHash(const uint16_t* grid);

// CRC-32 (the polynomial of zlib and PNG) of `size` bytes, going on from `crc`.
uint32_t Crc32(const uint8_t* bytes, size_t size, uint32_t crc = 0);

// The header for records that start from the grid with hash `base`.
std::vector<uint8_t> EncodeJournalHeader(uint64_t base);
// Appends record number `number` to `out`.
void EncodeJournalRecord(std::vector<uint8_t>* out, uint32_t number, const JournalRecord& record);

struct ParsedJournal {
    std::string error; // empty: a journal; otherwise why it is refused
    uint64_t base = 0;
    std::vector<JournalRecord> records;
    size_t cutOff = 0; // bytes at the end that do not make a whole record (a write cut short)
};

// Reads a journal's bytes. Refused: a bad header; a record that is damaged
// (its checksum, number, kind or count, cells out of order or out of the grid,
// heights no brush leaves). A last record that is incomplete, or whose
// checksum fails and that ends exactly at the end, is a write that a crash cut
// short: left out and counted in `cutOff`.
ParsedJournal ParseJournal(const uint8_t* bytes, size_t size);

// Applies the records to `grid` and its history in order: a stroke as a new
// stroke; an undo or redo as Undo or Redo where the history's stroke is the
// record's, otherwise as a stroke of its own. Every record must fit the grid
// as it is then (each cell at the height the record starts from) before it
// changes anything. Empty on success; otherwise why not, and the grid and
// history hold the records before the one that did not fit.
std::string ReplayJournal(const std::vector<JournalRecord>& records, EditHistory* history, uint16_t* grid);
