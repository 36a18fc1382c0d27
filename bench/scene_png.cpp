// scene_png.cpp -- writes the terrain test scene in each drawing mode to PNG files
//
// Usage: d3d_scene_png OUTPUT_DIR [WIDTH HEIGHT]. Files: terrain_mode1.png
// (solid), terrain_mode2.png (solid + wire overlay), terrain_mode3.png
// (wireframe), each with the red brush outline.
#include <stdio.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "d3d/memory_device.h"
#include "host/png_file.h"
#include "terrain_scene.h"

int main(int argc, char** argv)
{
    if (argc < 2) {
        fprintf(stderr, "usage: %s OUTPUT_DIR [WIDTH HEIGHT]\n", argv[0]);
        return 2;
    }
    int w = argc > 3 ? atoi(argv[2]) : 640, h = argc > 3 ? atoi(argv[3]) : 480;
    for (const DRAWMODEPASSES& passes : DRAW_MODES) {
        const int16_t mode = passes.mode;
        std::vector<uint16_t> color((size_t)w * h), depth((size_t)w * h);
        w32::d3d::RenderTarget t{color.data(), w, depth.data(), w, w, h};
        IDirect3DDevice7* device = nullptr;
        if (w32::d3d::CreateMemoryDevice(t, &device) != D3D_OK) return 1;
        TerrainScene scene;
        scene.SetUpDevice(device, w, h);
        scene.Draw(device, mode, true, false, true);
        device->Release();
        std::string path = std::string(argv[1]) + "/terrain_mode" + std::to_string(mode) + ".png";
        if (!w32::host::WritePng565(path.c_str(), color.data(), w, w, h)) {
            fprintf(stderr, "cannot write %s\n", path.c_str());
            return 1;
        }
        printf("%s\n", path.c_str());
    }
    return 0;
}
