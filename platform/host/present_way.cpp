// present_way.cpp -- W32_PRESENT's values
#include "host/present_way.h"

#include <string.h>

namespace w32::host {

bool ParsePresentWay(const char* text, PresentWay* way)
{
    static const struct {
        const char* name;
        PresentWay way;
    } names[] = {{"auto", PresentWay::Auto}, {"surface", PresentWay::Surface}, {"texture", PresentWay::Texture}};
    // A null or empty value is Auto, and counts as accepted.
    if (!text || !*text) {
        *way = PresentWay::Auto;
        return true;
    }
    for (const auto& n : names) {
        // Matching is exact and case-sensitive, so "Auto" is rejected and *way is left unchanged.
        if (strcmp(text, n.name) == 0) {
            *way = n.way;
            return true;
        }
    }
    return false;
}

} // namespace w32::host
