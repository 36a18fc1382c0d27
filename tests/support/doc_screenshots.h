// doc_screenshots.h -- pictures that tests also hand to the documentation, when asked to
//
// QM_SCREENSHOT_DIR names the folder (scripts/screenshots.sh sets it to docs/screenshots);
// without it nothing is written. A picture that was asked for and cannot be written fails the test.
//   KeepForDocs(pngPath, "view-menu.png")   copies a screenshot file there under that name;
//   KeepForDocs(image, "landscape-map.png") writes a picture there;
//   DocsPath("landscape-map.png")  where such a picture goes, "" when none is asked for.
#pragma once

#include "tests/support/picture.h"

#include <string>

namespace qmtest {

void KeepForDocs(const std::string& pngPath, const std::string& docName);
void KeepForDocs(const Image& image, const std::string& docName);
std::string DocsPath(const std::string& docName);

} // namespace qmtest
