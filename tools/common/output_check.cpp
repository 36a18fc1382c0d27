// output_check.cpp -- CheckOutput: an output is no input, and an existing one is of the kind the tool writes
#include "common/output_check.h"

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "common/file_io.h"

namespace qmtools {

namespace fs = std::filesystem;

// std::filesystem rather than stat(): the tools build for Windows too, where
// the same file is told by its volume and file index.
bool SameFile(const std::string& a, const std::string& b)
{
    std::error_code error;
    return fs::equivalent(a, b, error) && !error;
}

bool IsPngFile(const std::string& path)
{
    static const std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    InputFile file;
    std::string error;
    if (file.Open(path, error) != ReadResult::kOk) return false;
    std::uint8_t head[8];
    return file.ReadAt(0, head, sizeof head, error) == static_cast<std::int64_t>(sizeof head)
           && std::memcmp(head, kSignature, sizeof head) == 0;
}

std::string ExistsRefusal(const std::string& output, const char* what)
{
    return "'" + output + "' " + what + " and was left as it is; use --force to replace it";
}

std::string CheckOutput(const std::string& output, const std::vector<std::string>& inputs, Replaceable replaceable,
                        Force force)
{
    if (force == Force::kOn) return "";
    const std::string advice = force == Force::kOff ? "; use --force to replace it" : "";
    for (const std::string& input : inputs)
        if (SameFile(input, output))
            return "'" + output + "' is the file read as '" + input + "' and was left as it is" + advice;
    std::error_code error;
    const fs::file_status target = fs::status(output, error);
    if (fs::exists(target) && !fs::is_regular_file(target)) return "cannot write '" + output + "': not a regular file";
    if (replaceable == Replaceable::kAnything) return "";
    if (!fs::exists(fs::symlink_status(output, error))) return ""; // nothing there, not even a dangling link
    if (replaceable == Replaceable::kPng && IsPngFile(output)) return "";
    return ExistsRefusal(output, replaceable == Replaceable::kPng ? "is not a PNG image" : "already exists");
}

} // namespace qmtools
