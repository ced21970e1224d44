// Plays through OpenAL Soft's wave-file output and reads what was mixed.
#include "engine/core/SoundCalls.h"
#include "engine/core/SoundSettings.h"
#include "engine/resources/BundleIndex.h"
#include "engine/resources/FileSystem.h"
#include "engine/sound/OpenAlSoundEngine.h"
#include "tests/engine/sound/SoundTestAssets.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

namespace {

// Bytes of the output file before the samples (a WAV header, extensible form included).
constexpr std::size_t headerBytes = 128;
constexpr auto playbackLimit = std::chrono::seconds(10);
constexpr auto pollInterval = std::chrono::milliseconds(10);

class SoundMixingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The output lies in the temporary folder, and the driver's settings must name it before
        // the engine starts.
        output = folder.path("mixed.wav");
        folder.write("alsoft.conf", "drivers = wave\n[wave]\nfile = " + output + "\n");
        // Read by OpenAL Soft on its first call, which comes below.
        setenv("ALSOFT_CONF", folder.path("alsoft.conf").c_str(), 1);
        setenv("ALSOFT_DRIVERS", "wave", 1);
        writeGeneratedSound(folder, "beep.wav");
        setBundlePath(folder.path());
        SoundSettings::resetForTests();
        ASSERT_TRUE(engine.start());
        ISoundEngine::setInstance(&engine);
    }
    void TearDown() override
    {
        // The instance is cleared before the shutdown, so that no sound call reaches an engine
        // that has stopped.
        ISoundEngine::setInstance(nullptr);
        engine.shutdown();
        resetFileSystemForTests();
        SoundSettings::resetForTests();
    }

    // Waits (bounded) while the mixer writes real-time output.
    template <typename Done> static void waitFor(Done done)
    {
        // Running into the limit is not a failure here; the caller's checks on the samples decide.
        auto start = std::chrono::steady_clock::now();
        while (!done() && std::chrono::steady_clock::now() - start < playbackLimit)
            std::this_thread::sleep_for(pollInterval);
    }

    std::vector<uint8_t> mixedSamples()
    {
        // Stopping the engine ends the writing before the file is read. TearDown calls shutdown
        // again, so shutdown must allow a second call.
        engine.shutdown();
        std::ifstream in(output, std::ios::binary);
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // A file that is missing or holds no more than a header gives an empty result, which the
        // tests tell apart from silence.
        if (bytes.size() <= headerBytes)
            return {};
        return std::vector<uint8_t>(bytes.begin() + headerBytes, bytes.end());
    }

    static bool silent(const std::vector<uint8_t>& samples)
    {
        // Zero bytes mean silence for signed and floating-point samples; unsigned 8-bit samples
        // would rest at 128 instead.
        for (uint8_t byte : samples)
            if (byte != 0)
                return false;
        return true;
    }

    // Declared before the engine and so destroyed after it, because the engine's output file lies
    // in this folder.
    TempFolder folder;
    std::string output;
    OpenAlSoundEngine engine;
};

TEST_F(SoundMixingTest, APlayedGeneratedSoundLeavesSoundInTheOutput)
{
    // Not looping, so the wait below ends when the sound does.
    Sound sound = playSoundLooping("beep.wav", false);
    ASSERT_FALSE(sound.isNull());
    waitFor([&] { return !sound.isPlaying(); });
    std::vector<uint8_t> samples = mixedSamples();
    ASSERT_FALSE(samples.empty());
    EXPECT_FALSE(silent(samples));
}

TEST_F(SoundMixingTest, WithSoundEffectsOffTheOutputStaysSilent)
{
    SoundSettings::setSoundEffectsEnabled(false);
    playSound("beep.wav");
    // No sound exists to wait for, so the test waits for 8192 bytes of output. Without them the
    // silence check would say nothing about the mixer.
    const std::uintmax_t enough = headerBytes + 8192;
    waitFor([&] {
        std::error_code ignored;
        // On failure file_size returns the largest possible value, which would pass as enough; the
        // error code, set by the call on the left, rules that out.
        return std::filesystem::file_size(output, ignored) > enough && !ignored;
    });
    std::vector<uint8_t> samples = mixedSamples();
    ASSERT_FALSE(samples.empty());
    EXPECT_TRUE(silent(samples));
}

} // namespace
