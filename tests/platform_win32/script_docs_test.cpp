// script_docs_test.cpp -- the docs' table of script commands and the commands the host and the layer take
#include "host/session_script.h"
#include "win32/script_commands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

namespace {

// The commands in the first column of docs/platform.md's table under "## The
// session script", each as written between backquotes ("\|" read as "|").
std::vector<std::string> DocumentedUsages()
{
    std::ifstream docs(QM_SOURCE_DIR "/docs/platform.md");
    std::vector<std::string> usages;
    bool inSection = false;
    for (std::string line; std::getline(docs, line);) {
        if (line.rfind("## ", 0) == 0) inSection = line == "## The session script";
        if (!inSection || line.rfind("| `", 0) != 0) continue;
        // The first cell ends at the first " | " that is not an escaped pipe.
        std::string cell = line.substr(2, line.find(" | ", 2) - 2);
        for (size_t open = cell.find('`'); open != std::string::npos; open = cell.find('`', open)) {
            const size_t close = cell.find('`', open + 1);
            std::string usage = cell.substr(open + 1, close - open - 1);
            for (size_t p; (p = usage.find("\\|")) != std::string::npos;) usage.erase(p, 1);
            usages.push_back(usage);
            open = close + 1;
        }
    }
    return usages;
}

} // namespace

// One place says what a script can hold: every command's row carries its usage,
// and the docs' table lists exactly those, each once.
TEST(ScriptDocs, TheTableListsEveryCommandByItsUsageAndNothingElse)
{
    w32::win32::RegisterScriptCommands(); // as the layer does before its host reads a script
    std::vector<std::string> taken = w32::host::ScriptUsages(), documented = DocumentedUsages();
    ASSERT_FALSE(documented.empty()) << "no table under \"## The session script\" in docs/platform.md";
    std::sort(taken.begin(), taken.end());
    std::sort(documented.begin(), documented.end());
    EXPECT_EQ(documented, taken);
    EXPECT_EQ(std::adjacent_find(documented.begin(), documented.end()), documented.end()) << "a row twice";
}
