// script_fixture.h -- runs the session probe under a script in a scratch folder
//
// Shared by several test files: kept out of an anonymous namespace so that
// googletest sees one fixture class.
#pragma once

#include <gtest/gtest.h>

#include <stdio.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

struct Outcome {
    int exitCode;
    std::string out, err;
    bool Has(const std::string& text) const { return out.find(text) != std::string::npos; }
};

inline std::string Slurp(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class ScriptTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char dir[] = "/tmp/w32scriptXXXXXX";
        ASSERT_NE(mkdtemp(dir), nullptr);
        folder = dir;
    }
    void TearDown() override
    {
        std::error_code error;
        std::filesystem::remove_all(folder, error);
        ASSERT_FALSE(error) << error.message();
    }
    Outcome Session(const std::string& script, const std::string& args = "win",
                    const std::string& env = "W32_HOST=headless W32_SCRIPT=session.txt W32_DESKTOP=800x600")
    {
        std::ofstream(folder + "/session.txt") << script;
        std::string cmd = "cd '" + folder + "' && timeout 60 env " + env + " '" W32_SESSION_PROGRAM "' " + args
                          + " >out.txt 2>err.txt";
        int status = system(cmd.c_str());
        return Outcome{WIFEXITED(status) ? WEXITSTATUS(status) : -1, Slurp(folder + "/out.txt"),
                       Slurp(folder + "/err.txt")};
    }
    // The tick counts that the frames saw, in order.
    static std::vector<unsigned> FrameTicks(const Outcome& run)
    {
        std::vector<unsigned> ticks;
        std::istringstream lines(run.out);
        for (std::string line; std::getline(lines, line);) {
            unsigned n, t;
            if (sscanf(line.c_str(), "frame %u ticks %u", &n, &t) == 2) ticks.push_back(t);
        }
        return ticks;
    }
    std::string folder;
};
