// zbuffer_format_test.cpp -- FindZBufferFormat takes the first pure z-buffer of the display's depth
#include "draw/display.h"

#include <gtest/gtest.h>

#include <string.h>
#include <vector>

namespace {

DDPIXELFORMAT Format(DWORD flags, DWORD depth, DWORD mask)
{
    // Zeroes the whole record before setting size, flags, depth and mask, so memcmp can compare
    // records byte for byte.
    DDPIXELFORMAT f;
    memset(&f, 0, sizeof f);
    f.dwSize = sizeof f;
    f.dwFlags = flags;
    f.dwZBufferBitDepth = depth;
    f.dwZBitMask = mask;
    return f;
}

// Offers the formats in order as an enumeration does; the index taken, or -1.
int Enumerate(std::vector<DDPIXELFORMAT> offered, DDPIXELFORMAT* taken)
{
    // Stops at the first format for which FindZBufferFormat returns D3DENUMRET_CANCEL, as a real
    // enumeration would.
    for (size_t i = 0; i < offered.size(); ++i)
        if (FindZBufferFormat(&offered[i], taken) == D3DENUMRET_CANCEL) return (int)i;
    return -1;
}

TEST(ZBufferFormat, FirstPureFormatOfTheDepthWins)
{
    // The wanted depth is the display's, so 24 and 32-bit formats are passed over.
    displayMode.depth = 16;
    const DDPIXELFORMAT stencil16 = Format(DDPF_ZBUFFER | DDPF_STENCILBUFFER, 16, 0xFFFF);
    const DDPIXELFORMAT z24 = Format(DDPF_ZBUFFER, 24, 0xFFFFFF);
    const DDPIXELFORMAT z32 = Format(DDPF_ZBUFFER, 32, 0xFFFFFFFF);
    const DDPIXELFORMAT z16a = Format(DDPF_ZBUFFER, 16, 0xFFFF);
    const DDPIXELFORMAT z16b = Format(DDPF_ZBUFFER, 16, 0xFFFE);
    struct Case {
        std::vector<DDPIXELFORMAT> offered;
        int taken;
    };
    // stencil16 is skipped for its stencil flag, so z16a at index 2 wins over the later z16b. With
    // z16b offered first, it is taken, so the mask plays no part.
    const Case cases[] = {
        {{stencil16, z24, z16a, z16b}, 2},
        {{z16b, z16a}, 0},
        {{z24, z32, stencil16}, -1},
        {{}, -1},
    };
    for (const Case& c : cases) {
        DDPIXELFORMAT record;
        // Filled with 0xAB so that any write from a rejected format would show.
        memset(&record, 0xAB, sizeof record);
        int index = Enumerate(c.offered, &record);
        EXPECT_EQ(index, c.taken);
        if (index >= 0) {
            EXPECT_EQ(memcmp(&record, &c.offered[index], sizeof record), 0) << "all 32 bytes are copied";
        } else {
            DDPIXELFORMAT untouched;
            memset(&untouched, 0xAB, sizeof untouched);
            EXPECT_EQ(memcmp(&record, &untouched, sizeof record), 0) << "nothing taken, nothing written";
        }
    }
}

} // namespace
