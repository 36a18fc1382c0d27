// display_failures_test.cpp -- the editor when each step of display creation or of a frame fails, on hostile levels and logs
#include "tests/support/session.h"

#include <gtest/gtest.h>

#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace {

using qmtest::LogBody;
using qmtest::RunSession;
using qmtest::Session;
using qmtest::Summary;
using Lines = std::vector<std::string>;

std::string Hex(unsigned code)
{
    char text[16];
    snprintf(text, sizeof text, "0x%x", code);
    return text;
}

TEST(DisplayFailures, EachStepOfCreationIsReportedAndEndsTheProgram)
{
    // The software device has no fallback, so the first failure ends the run.
    // (SetDisplayMode, CreateClipper and CreateDevice are in sessions_test.cpp.)
    struct Case {
        const char* fail; // operation and what to skip
        unsigned code;
        const char* report;
    };
    const Case cases[] = {
        {"DirectDrawCreateEx", 0x80004005u, "DirectDrawCreateEx FAILED: 0x80004005 - (draw, 78)"},
        {"SetCooperativeLevel", 0x80070057u, "SetCooperativeLevel FAILED: 0x80070057 - (draw, 82)"},
        {"CreateSurface", 0x8876017cu, "CreateSurface DDSPrimary FAILED: 0x8876017c - (draw, 103)"},
        {"CreateSurface %s skip 1", 0x88760233u, "CreateSurface DDSBackBuffer FAILED: 0x88760233 - (draw, 136)"},
        {"QueryInterface", 0x80004002u, "QueryInterface IDirect3D7 FAILED: 0x80004002 - (draw, 139)"},
        {"EnumZBufferFormats", 0x88760091u, "EnumZBufferFormats FAILED: 0x88760091 - (draw, 143)"},
        {"CreateSurface %s skip 2", 0x887600e1u, "CreateSurface DDSZBuffer FAILED: 0x887600e1 - (draw, 155)"},
        {"AddAttachedSurface", 0x887600e8u, "AddAttachedSurface DDSZBuffer FAILED: 0x887600e8 - (draw, 158)"},
    };
    for (const Case& c : cases) {
        // "OPERATION" alone, or "OPERATION %s skip K" with the code in the middle.
        char line[128];
        const std::string fail =
            std::string(c.fail).find("%s") == std::string::npos ? std::string(c.fail) + " %s" : std::string(c.fail);
        snprintf(line, sizeof line, ("fail " + fail + "\nframes 2\n").c_str(), Hex(c.code).c_str());
        Session s = RunSession("win rgb", line);
        EXPECT_EQ(s.exitCode, (int)(signed char)(c.code & 0xFF)) << line << Summary(s);
        EXPECT_EQ(LogBody(s), (Lines{"Display: 640x480x16 - RGB - Windowed", c.report, "* DirectX7 Failed!", "Log OK"}))
            << line << Summary(s);
        EXPECT_NE(s.errors.find("\"DirectX7 Failed!\" -> OK"), std::string::npos) << line << Summary(s);
    }
}

TEST(DisplayFailures, EachStepOfAFrameIsReportedAndEndsTheProgram)
{
    // A frame clears the back buffer (Blt), draws the landscape's scene, the
    // menu bar (GetDC), the status line (a second GetDC) and presents (BltFast
    // in full screen, a second Blt in a window). The failure is armed after
    // two good frames; the first failing frame ends the program in order.
    struct Case {
        const char* arguments;
        const char* fail;
        Lines reports;
    };
    const Case cases[] = {
        {"", "Blt 0x88760096", {"UpdateFrame FAILED: 0x88760096 - (norvask, 84)"}},
        {"win", "BeginScene 0x887602bc", {"UpdateFrame FAILED: 0x887602bc - (norvask, 84)"}},
        {"win", "EndScene 0x887602bd", {"UpdateFrame FAILED: 0x887602bd - (norvask, 84)"}},
        {"win",
         "GetDC 0x88760231",
         {"MAINMENU::DRAW GetDC FAILED: 0x88760231 - (controls, 1665)",
          "UpdateFrame FAILED: 0x88760231 - (norvask, 84)"}},
        {"win", "GetDC 0x88760232 skip 1", {"UpdateFrame FAILED: 0x88760232 - (norvask, 84)"}},
        {"", "BltFast 0x88760218", {"UpdateFrame FAILED: 0x88760218 - (norvask, 84)"}},
        {"win", "Blt 0x88760219 skip 1", {"UpdateFrame FAILED: 0x88760219 - (norvask, 84)"}},
    };
    for (const Case& c : cases) {
        const std::string script = std::string("frames 2\nfail ") + c.fail + "\nframes 3\n";
        Session s = RunSession(c.arguments, script);
        EXPECT_EQ(s.exitCode, 0) << script << Summary(s);
        Lines expected = {std::string("Display: 640x480x16 - HAL - ") + (*c.arguments ? "Windowed" : "Full Screen")};
        expected.insert(expected.end(), c.reports.begin(), c.reports.end());
        expected.push_back("Log OK");
        EXPECT_EQ(LogBody(s), expected) << script << Summary(s);
        EXPECT_NE(s.errors.find("\"Fatal Error\" -> OK"), std::string::npos) << script << Summary(s);
    }
}

TEST(DisplayFailures, ASuccessCodeIsRefusedBeforeTheProgramStarts)
{
    // The layer would have returned success without the surface: a crash.
    for (const char* fail : {"CreateSurface 0", "DirectDrawCreateEx 1", "QueryInterface 0", "CreateDevice 1"}) {
        Session s = RunSession("win", std::string("frames 1\nfail ") + fail + "\nframes 2\n");
        EXPECT_EQ(s.exitCode, 2) << fail << Summary(s);
        EXPECT_FALSE(s.hasLog) << fail << Summary(s);
        EXPECT_NE(s.errors.find("session.txt:2: 'fail "), std::string::npos) << fail << Summary(s);
        EXPECT_NE(s.errors.find("is a success code"), std::string::npos) << fail << Summary(s);
    }
}

TEST(HostileLevel, ALevelThatIsNoRegularFileIsALevelThatCannotBeOpened)
{
    // A FIFO blocked the first read for ever; a device is no level either. The
    // editor runs at once on flat water, as without a level.
    const std::string script = "frames 3\nscreenshot shot.png\n";
    Session flat = RunSession("win", script);
    ASSERT_EQ(flat.exitCode, 0) << Summary(flat);
    const qmtest::Image water = qmtest::ReadPng(flat.Path("shot.png"));
    ASSERT_GT(water.width, 0);

    struct Case {
        const char* name;
        std::function<int(const std::string& path)> make;
    };
    const Case cases[] = {
        {"FIFO", [](const std::string& path) { return mkfifo(path.c_str(), 0644); }},
        {"device", [](const std::string& path) { return symlink("/dev/urandom", path.c_str()); }},
        {"directory", [](const std::string& path) { return mkdir(path.c_str(), 0755); }},
    };
    for (const Case& c : cases) {
        qmtest::SessionOptions options;
        options.timeoutSeconds = 30;
        options.prepare = [&](const std::string& dir) { ASSERT_EQ(c.make(dir + "/level.dat"), 0) << c.name; };
        Session s = RunSession("win", script, options);
        ASSERT_FALSE(s.timedOut) << c.name << Summary(s);
        EXPECT_EQ(s.exitCode, 0) << c.name << Summary(s);
        EXPECT_EQ(LogBody(s), (Lines{"Display: 640x480x16 - HAL - Windowed", "Log OK"})) << c.name << Summary(s);
        EXPECT_EQ(qmtest::ReadPng(s.Path("shot.png")).rgb, water.rgb) << c.name << ": flat water";
    }
}

TEST(HostileLog, ALinkPlantedAtTheLogsNameIsReplacedNeverWrittenThrough)
{
    // Anyone who may write into the folder can put a link there; the log,
    // made at every start, must not overwrite what it names, with or without Save.
    const std::string victim = "another user's file\n";
    for (const char* arguments : {"win", "win save"}) {
        for (const char* target : {"victim.txt", "gone/victim.log"}) {
            SCOPED_TRACE(std::string(arguments) + ", a link to " + target);
            qmtest::SessionOptions options;
            options.files.push_back({"victim.txt", victim});
            options.prepare = [&](const std::string& dir) {
                std::filesystem::create_directory(dir + "/gone");
                std::filesystem::create_symlink(target, dir + "/norvask.log");
            };
            Session s = RunSession(arguments, "frames 2\n", options);
            EXPECT_EQ(s.exitCode, 0) << Summary(s);
            std::ifstream in(s.Path("victim.txt"));
            EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), victim);
            EXPECT_FALSE(std::filesystem::exists(s.Path("gone/victim.log"))) << "a dangling link's target is not made";
            EXPECT_FALSE(std::filesystem::is_symlink(s.Path("norvask.log")));
            EXPECT_EQ(LogBody(s), (Lines{"Display: 640x480x16 - HAL - Windowed", "Log OK"})) << Summary(s);
        }
    }
}

} // namespace
