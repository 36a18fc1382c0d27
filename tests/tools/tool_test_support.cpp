// tool_test_support.cpp -- scratch folders and file helpers for the level tool tests.
#include "tool_test_support.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace qmtest {

// mkdtemp replaces the trailing XXXXXX in place and creates the folder, so `pattern` becomes its
// path; failure throws.
TempDir::TempDir()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "qm-tools-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

// The error_code overload keeps the destructor from throwing; a folder that cannot be removed is
// left behind.
TempDir::~TempDir()
{
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

// The listing is sorted so tests can compare it with a fixed vector regardless of directory order.
std::vector<std::string> TempDir::List() const
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(path_))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Throws when the file cannot be opened, a dangling link included.
std::vector<std::uint8_t> ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + path);
}

// symlink_status does not follow links, so a dangling link counts as existing; an error counts as
// absent.
bool Exists(const std::string& path)
{
    std::error_code ec;
    return std::filesystem::exists(std::filesystem::symlink_status(path, ec));
}

std::vector<std::uint8_t> SampleLevelBytes(std::size_t tailBytes, std::uint8_t salt)
{
    qmtools::Heights heights{};
    for (std::size_t i = 0; i < qmtools::kCells; ++i)
        heights[i] = static_cast<std::uint16_t>((i * 977 + salt * 131) % 1500);
    heights[5] = 65535;  // any 16-bit value is a valid height in the file
    heights[6] = 0x0102; // distinct bytes, so a swapped byte order shows
    std::vector<std::uint8_t> bytes = qmtools::EncodeHeights(heights);
    // The tail bytes wrap modulo 256 through the cast.
    for (std::size_t i = 0; i < tailBytes; ++i) bytes.push_back(static_cast<std::uint8_t>(i * 7 + 3 + salt));
    return bytes;
}

} // namespace qmtest
