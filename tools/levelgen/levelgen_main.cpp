// levelgen_main.cpp -- command line of levelgen: generate terrain into a level file.
#include <charconv>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <string_view>

#include "quenmoor_version.h"

#include "common/file_io.h"
#include "common/level_format.h"
#include "common/output_check.h"
#include "levelgen/terrain.h"

namespace {

constexpr const char* kUsage = "usage: levelgen [--seed N] [--sea PERCENT] [--force] [FILE]\n"
                               "Writes a level file (default \"level.dat\") of generated islands and hills:\n"
                               "32,768 bytes of 128 x 128 heights within 0..1280 that wrap seamlessly.\n"
                               "  --seed N       terrain number N (0..18446744073709551615); the same N gives\n"
                               "                 the same file. Without it a random seed is used and printed.\n"
                               "  --sea PERCENT  share of the map under water, 0..90 (default 50)\n"
                               "  --force        replace FILE if it exists (otherwise it is left alone)\n"
                               "  --version      print the version\n";

template <typename T>
bool ParseNumber(std::string_view text, T& value)
{
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // from_chars must take the whole text: "12x", " 12" and "+12" fail, a value out of T's range
    // fails (so 18446744073709551616 is refused for the seed), and for an unsigned T a leading '-'
    // is no number at all.
    return ec == std::errc() && ptr == end && !text.empty();
}

// Exit status 2 marks a bad command line; refusals and write failures return 1.
int UsageError(const std::string& message)
{
    std::fprintf(stderr, "levelgen: %s\n%s", message.c_str(), kUsage);
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    qmtools::TerrainOptions options;
    bool seeded = false;
    bool force = false;
    std::string path;

    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        std::string_view value;
        bool hasValue = false;
        // Accept both "--seed N" and "--seed=N".
        if (arg.starts_with("--") && arg.find('=') != std::string_view::npos) {
            // Only long options are split at the first '=': "--seed=" leaves an empty value that
            // ParseNumber refuses instead of taking the next argument, and "-s=5" stays whole and
            // is reported as an unknown option.
            value = arg.substr(arg.find('=') + 1);
            arg = arg.substr(0, arg.find('='));
            hasValue = true;
        }
        // Takes the next argument as the value and steps i past it, so "--seed 7" consumes two
        // entries; fails when the option is the last argument.
        auto takeValue = [&]() -> bool {
            if (hasValue) return true;
            if (i + 1 >= argc) return false;
            value = argv[++i];
            return true;
        };
        if (arg == "-h" || arg == "--help") {
            std::fputs(kUsage, stdout);
            return 0;
        } else if (arg == "--version") {
            std::puts("levelgen " QM_VERSION);
            return 0;
        } else if (arg == "-f" || arg == "--force") {
            force = true;
        } else if (arg == "-s" || arg == "--seed") {
            if (!takeValue() || !ParseNumber(value, options.seed))
                return UsageError("--seed needs a whole number from 0 to 18446744073709551615");
            seeded = true;
        } else if (arg == "--sea") {
            int percent = 0;
            // Read as an int, so "50.5" or "50%" is refused rather than rounded.
            if (!takeValue() || !ParseNumber(value, percent) || percent < 0 || percent > 90)
                return UsageError("--sea needs a whole number from 0 to 90");
            options.seaFraction = percent / 100.0;
        } else if (arg.starts_with("-") && arg != "-") {
            return UsageError("unknown option '" + std::string(arg) + "'");
        } else if (path.empty()) {
            path = std::string(arg);
        } else {
            return UsageError("only one FILE may be given");
        }
    }
    if (path.empty()) path = "level.dat";
    // Two draws combined into 64 bits, the first shifted into the upper half; the seed is printed
    // on success so the same terrain can be made again with --seed.
    if (!seeded) {
        std::random_device device;
        options.seed = (static_cast<std::uint64_t>(device()) << 32) ^ device();
    }

    // No inputs, since levelgen reads no file; with kNothing any existing FILE is refused unless
    // --force, and kOff makes the message name --force.
    std::string error = qmtools::CheckOutput(path, {}, qmtools::Replaceable::kNothing,
                                             force ? qmtools::Force::kOn : qmtools::Force::kOff);
    if (!error.empty()) {
        std::fprintf(stderr, "levelgen: %s\n", error.c_str());
        return 1;
    }
    const std::vector<std::uint8_t> bytes = qmtools::EncodeHeights(qmtools::GenerateTerrain(options));
    // Refused again at the moment the file is put in place, in case one appeared meanwhile.
    switch (qmtools::WriteFileAtomically(path, bytes,
                                         force ? qmtools::Overwrite::kReplace : qmtools::Overwrite::kRefuse, error)) {
    case qmtools::WriteResult::kOk:
        std::printf("levelgen: wrote %s (seed %llu)\n", path.c_str(), static_cast<unsigned long long>(options.seed));
        return 0;
    // Something appeared at FILE after CheckOutput ran; the message is the same one CheckOutput
    // gives for an existing file.
    case qmtools::WriteResult::kExists:
        std::fprintf(stderr, "levelgen: %s\n", qmtools::ExistsRefusal(path).c_str());
        return 1;
    // Any other failure is reported with the message WriteFileAtomically left in error.
    case qmtools::WriteResult::kFailed: break;
    }
    std::fprintf(stderr, "levelgen: %s\n", error.c_str());
    return 1;
}
