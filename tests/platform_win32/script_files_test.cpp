// script_files_test.cpp -- the session script's kill and wait, and the command line as the entry hands it over
#include "script_fixture.h"

#include <signal.h>
#include <unistd.h>

#include <thread>

namespace {

TEST_F(ScriptTest, KillEndsTheProgramInTheChosenCallOfAnOperation)
{
    std::ofstream(folder + "/probe.dat") << "x";
    // Key F opens probe.dat: the second open is the one killed.
    const std::string opens = "frames 2\nkeydown 70\nframes 1\nkeydown 70\nframes 1\nkeydown 70\nframes 1\n";
    Outcome killed = Session("kill CreateFileA skip 1\n" + opens);
    EXPECT_EQ(killed.exitCode, 128 + SIGKILL) << killed.err;
    EXPECT_EQ(killed.out.find("open ok"), killed.out.rfind("open ok")) << "one open went through";
    EXPECT_TRUE(killed.Has("open ok"));
    EXPECT_FALSE(killed.Has("exit")) << "nothing ran after the kill";

    Outcome through = Session("kill CreateFileA skip 3\n" + opens);
    EXPECT_EQ(through.exitCode, 0) << through.err;
    EXPECT_TRUE(through.Has("exit 0"));

    for (const char* line : {"kill", "kill Bogus", "kill CreateFileA skip", "kill CreateFileA skip -1",
                             "kill CreateFileA 3", "wait", "wait a b"}) {
        SCOPED_TRACE(line);
        Outcome bad = Session(std::string(line) + "\nframes 1\n");
        EXPECT_EQ(bad.exitCode, 2);
        EXPECT_NE(bad.err.find("session.txt:1:"), std::string::npos) << bad.err;
    }
}

TEST_F(ScriptTest, WaitHoldsTheSessionUntilTheFileAppears)
{
    std::thread late([&] {
        // Once the probe has shown the first open, it has 300 ms in which it
        // must not get past the wait.
        for (int i = 0; i < 3000 && Slurp(folder + "/out.txt").find("open failed") == std::string::npos; ++i)
            usleep(10 * 1000);
        usleep(300 * 1000);
        const std::string out = Slurp(folder + "/out.txt");
        std::ofstream(folder + "/seen.txt") << out;
        std::ofstream(folder + "/go") << "";
    });
    Outcome run = Session("frames 2\nkeydown 70\nframes 1\nwait go\nkeydown 70\nframes 1\n");
    late.join();
    EXPECT_EQ(run.exitCode, 0) << run.err;
    const std::string seen = Slurp(folder + "/seen.txt");
    EXPECT_NE(seen.find("open failed 2"), std::string::npos) << "the first key went through: " << seen;
    EXPECT_EQ(seen.find("open failed 2"), seen.rfind("open failed 2")) << "the second waited: " << seen;
    EXPECT_NE(run.out.find("open failed 2"), run.out.rfind("open failed 2")) << "and came after the wait";
}

TEST_F(ScriptTest, AnArgumentWithASpaceArrivesBetweenQuotes)
{
    Outcome run = Session("frames 1\n", "'my levels/island one.dat' plain ''");
    EXPECT_TRUE(run.Has("command line [\"my levels/island one.dat\" plain ]")) << run.out;
}

} // namespace
