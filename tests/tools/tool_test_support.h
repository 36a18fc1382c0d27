// tool_test_support.h -- scratch folders and file helpers for the level tool tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/level_format.h"

namespace qmtest {

// A fresh folder under the system's temporary directory, removed with its contents.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }
    // Names of everything in the folder, sorted (to spot leftover temporary files).
    std::vector<std::string> List() const;

private:
    std::string path_;
};

std::vector<std::uint8_t> ReadBytes(const std::string& path);
void WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes);
bool Exists(const std::string& path);

// A level with varied heights (some above the brush ceiling) and a recognisable
// tail after the heights, `tailBytes` long.
std::vector<std::uint8_t> SampleLevelBytes(std::size_t tailBytes, std::uint8_t salt = 0);

} // namespace qmtest
