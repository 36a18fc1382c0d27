// output_check.cpp -- CheckOutput: an output is no input, and an existing one is of the kind the tool writes
#include "common/output_check.h"

#include <cstdint>
#include <cstring>
#include <sys/stat.h>

#include "common/file_io.h"

namespace qmtools {

bool SameFile(const std::string& a, const std::string& b)
{
    struct stat sa {
    }, sb{};
    return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev
           && sa.st_ino == sb.st_ino;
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
    struct stat st {};
    if (::stat(output.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
        return "cannot write '" + output + "': not a regular file";
    if (replaceable == Replaceable::kAnything) return "";
    if (::lstat(output.c_str(), &st) != 0) return ""; // nothing there
    if (replaceable == Replaceable::kPng && IsPngFile(output)) return "";
    return ExistsRefusal(output, replaceable == Replaceable::kPng ? "is not a PNG image" : "already exists");
}

} // namespace qmtools
