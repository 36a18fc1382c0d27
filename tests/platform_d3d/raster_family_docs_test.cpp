// raster_family_docs_test.cpp -- the docs' table of raster families is the device's table
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include <w32_layer.h>

namespace {

using NameAndLabel = std::pair<std::string, std::string>;

// The rows of docs/platform.md's table under "## The Direct3D device's pixel
// routines": the name between backquotes in the first cell, the label in the
// second.
std::vector<NameAndLabel> DocumentedFamilies()
{
    std::ifstream docs(QM_SOURCE_DIR "/docs/platform.md");
    std::vector<NameAndLabel> rows;
    bool inSection = false;
    for (std::string line; std::getline(docs, line);) {
        if (line.rfind("## ", 0) == 0) inSection = line.rfind("## The Direct3D device's pixel routines", 0) == 0;
        if (!inSection || line.rfind("| `", 0) != 0) continue;
        const size_t close = line.find('`', 3), second = line.find(" | ", close);
        const size_t end = line.find(" | ", second + 3);
        rows.push_back({line.substr(3, close - 3), line.substr(second + 3, end - second - 3)});
    }
    return rows;
}

} // namespace

// One place names the families: the docs have a row for each, in the table's
// order, with its name and label, and nothing else.
TEST(RasterFamilyDocs, TheDocsTableHasARowForEveryFamilyInItsOrder)
{
    std::vector<NameAndLabel> table;
    for (const w32::RasterFamilyInfo& f : w32::RasterFamilies()) table.push_back({f.name, f.label});
    const std::vector<NameAndLabel> documented = DocumentedFamilies();
    ASSERT_FALSE(documented.empty()) << "no table of families in docs/platform.md";
    EXPECT_EQ(documented, table);
}
