// file_io.h -- whole-file reads and all-or-nothing writes for the level tools.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace qmtools {

enum class ReadResult { kOk, kMissing, kFailed };

// Reads the whole file into `bytes`. kMissing when there is no such file;
// kFailed (with `error` saying why, naming the path) for anything else.
ReadResult ReadWholeFile(const std::string& path, std::vector<std::uint8_t>& bytes,
                         std::string& error);

enum class Overwrite { kReplace, kRefuse };
enum class WriteResult { kOk, kExists, kFailed };

// Writes `bytes` to a temporary file beside `path`, flushes it to disk and only
// then puts it in place, so that `path` holds either its old content or the new
// one, never a part of it, whenever the writer stops. With Overwrite::kRefuse an
// existing `path` is left alone and the result is kExists (checked at the moment
// of linking, so a file that appears meanwhile is not replaced either). A
// replaced file keeps its permission bits; a symbolic link is followed, so the
// file it points to is the one replaced. On failure no temporary file is left.
WriteResult WriteFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes,
                                Overwrite overwrite, std::string& error);

}  // namespace qmtools
