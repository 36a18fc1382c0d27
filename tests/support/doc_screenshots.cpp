// doc_screenshots.cpp -- copies or writes a test's picture into QM_SCREENSHOT_DIR for the documentation
#include "tests/support/doc_screenshots.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>

namespace qmtest {

// An unset QM_SCREENSHOT_DIR and one set to the empty string both come back as nullptr, so every
// function below treats them alike and writes nothing.
static const char* DocsFolder()
{
    const char* dir = getenv("QM_SCREENSHOT_DIR");
    return dir && *dir ? dir : nullptr;
}

void KeepForDocs(const std::string& pngPath, const std::string& docName)
{
    const char* dir = DocsFolder();
    if (!dir) return;
    std::error_code error;
    // A failed copy sets `error` instead of throwing, and EXPECT_FALSE then marks the test failed
    // but lets it run on.
    std::filesystem::copy_file(pngPath, std::string(dir) + "/" + docName,
                               std::filesystem::copy_options::overwrite_existing, error);
    EXPECT_FALSE(error) << pngPath << " -> " << dir << "/" << docName << ": " << error.message();
}

void KeepForDocs(const Image& image, const std::string& docName)
{
    const char* dir = DocsFolder();
    if (!dir) return;
    EXPECT_TRUE(WritePng(std::string(dir) + "/" + docName, image)) << dir << "/" << docName;
}

std::string DocsPath(const std::string& docName)
{
    const char* dir = DocsFolder();
    // The empty string is how callers learn that no picture is wanted.
    return dir ? std::string(dir) + "/" + docName : std::string();
}

} // namespace qmtest
