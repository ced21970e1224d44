/*
 * Checks the sound generator from three sides: the list of names it works from, the samples it
 * makes for a name, and the files found in the build folder. Names quoted in the sources are
 * gathered by a text search and must all be in the list, and each listed name must have a file
 * that parses. The remaining tests call the generator directly, so they need no files. The file
 * checks read from the source and build folders, so the sounds have to be generated before they
 * run.
 */
#include "tools/SoundGenerator.h"

#include "engine/sound/WavFile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>

namespace {

// A path that cannot be opened gives an empty string and no error, so callers have to notice
// missing content themselves.
std::string readText(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::vector<std::string> listedNames()
{
    return SoundGenerator::readNameList(readText(std::string(KM_SOURCE_DIR) + "/tools/sound_names.txt"));
}

// Every quoted sound name in the program's sources and documents (tests excluded).
std::set<std::string> namesInTheCode()
{
    std::set<std::string> names;
    // Group 1 is the name without its quotes. The whole literal must be a bare file name:
    // "beep.wav" matches, while "sounds/beep.wav" does not because a slash is outside the
    // character class.
    const std::regex literal("\"([A-Za-z0-9_]+\\.(wav|caf))\"");
    for (const char* folder : { "engine", "game", "assets" }) {
        std::filesystem::path root = std::filesystem::path(KM_SOURCE_DIR) / folder;
        // The directory iterator throws on a missing path, so an absent folder is skipped first.
        if (!std::filesystem::exists(root))
            continue;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
            if (!entry.is_regular_file())
                continue;
            // The match iterators point into this string, so it must outlive the loop below.
            std::string text = readText(entry.path());
            for (auto match = std::sregex_iterator(text.begin(), text.end(), literal); match != std::sregex_iterator();
                 ++match)
                names.insert((*match)[1].str());
        }
    }
    return names;
}

TEST(SoundGeneratorTest, EveryNameTheCodePlaysIsListed)
{
    std::vector<std::string> listed = listedNames();
    std::set<std::string> known(listed.begin(), listed.end());
    for (const std::string& name : namesInTheCode())
        EXPECT_TRUE(known.count(name) == 1) << name << " is played but has no generated sound";
}

TEST(SoundGeneratorTest, EveryListedNameHasAReadableGeneratedFile)
{
    std::vector<std::string> listed = listedNames();
    // An unreadable list would leave the loop with nothing to check, so a minimum size is required
    // first.
    ASSERT_GT(listed.size(), 200u);
    for (const std::string& name : listed) {
        std::string path = std::string(KM_BINARY_DIR) + "/game/assets/" + SoundGenerator::fileNameFor(name);
        std::string bytes = readText(path);
        std::string error;
        EXPECT_TRUE(WavFile::parse(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), error))
            << name << ": " << error;
    }
}

TEST(SoundGeneratorTest, TheSameNameGivesTheSameBytesAndDifferentNamesDifferentSounds)
{
    EXPECT_EQ(SoundGenerator::samplesFor("beep.wav"), SoundGenerator::samplesFor("beep.wav"));
    EXPECT_NE(SoundGenerator::samplesFor("beep.wav"), SoundGenerator::samplesFor("beep3.wav"));
    EXPECT_NE(SoundGenerator::samplesFor("death_human1.wav"), SoundGenerator::samplesFor("death_human2.wav"));
}

TEST(SoundGeneratorTest, OneShotsEndInSilenceAndLoopsJoinWithoutAClick)
{
    // The largest step between neighbouring samples inside a loop bounds the step across
    // its seam.
    for (const char* name : { "attack_ranged_laser_loop.wav", "main_menu.caf", "ambient_wind1.caf", "rain.wav" }) {
        std::vector<int16_t> samples = SoundGenerator::samplesFor(name);
        ASSERT_GT(samples.size(), 2u);
        if (!SoundGenerator::isLooping(name)) {
            EXPECT_LE(std::abs(samples.back()), 1) << name;
            EXPECT_LE(std::abs(samples.front()), 1) << name;
            continue;
        }
        // Samples are promoted to int before subtracting, so even 32767 - (-32768) = 65535 does
        // not overflow.
        int largestStep = 0;
        for (std::size_t i = 1; i < samples.size(); ++i)
            largestStep = std::max(largestStep, std::abs(samples[i] - samples[i - 1]));
        EXPECT_LE(std::abs(samples.front() - samples.back()), largestStep) << name;
        EXPECT_LE(std::abs(samples.front()), 1) << name;
    }
}

TEST(SoundGeneratorTest, ARangeLineStandsForOneNamePerNumberAndRepeatsCountOnce)
{
    // The comment and the blank line vanish, the carriage return is trimmed, 2..3 becomes two
    // names and the second beep.wav is dropped. The descending range 3..1 is not expanded and
    // stays as a literal name.
    std::vector<std::string> names
        = SoundGenerator::readNameList("# comment\nbeep.wav\r\n\nexplosion_big{2..3}.wav\nbeep.wav\nodd{3..1}.wav\n");
    EXPECT_EQ(
        names, (std::vector<std::string> { "beep.wav", "explosion_big2.wav", "explosion_big3.wav", "odd{3..1}.wav" }));
}

TEST(SoundGeneratorTest, MusicAndLoopNamesLoop)
{
    EXPECT_TRUE(SoundGenerator::isLooping("in_game_humans1.caf"));
    EXPECT_TRUE(SoundGenerator::isLooping("attack_ranged_minigun_loop.wav"));
    EXPECT_FALSE(SoundGenerator::isLooping("beep.wav"));
    EXPECT_EQ(SoundGenerator::fileNameFor("main_menu.caf"), "main_menu.wav");
}

} // namespace
