// Runs the real krellmark program off screen for its first frames and reads back the
// screenshot it writes, for the tests of what the program shows.
#pragma once

#include "engine/resources/PngDecoder.h"
#include "tests/engine/graphics/gl/GoldenImage.h"
#include "tests/engine/resources/TempFolder.h"

#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

extern char** environ;

// Frames enough for the loading screen to lead to the main menu (two clearing waits of two
// steps and two delays of 0.1 s), with room to spare: each drawn frame runs at least one step.
inline constexpr const char* krellmarkScreenshotFrames = "30";

// Decodes the picture the program wrote to `file` below `data`, top row first. False when there
// is none or it is not a PNG.
inline bool readKrellmarkPicture(const TempFolder& data, const std::string& file, PngPixels& picture)
{
    const std::string bytes = data.read(file);
    return PngDecoder::decode(
               std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()),
               PngLayout::Rgba8, picture)
        == 0;
}

// Runs the program off screen with `data` as its data folder and the further `options` (by
// default until the main menu shows) and decodes the screenshot's pixels, top row first. False
// when the program cannot start, fails, or writes no picture.
inline bool takeKrellmarkScreenshot(const TempFolder& data, PngPixels& picture,
    const std::vector<std::string>& options = { "--frames", krellmarkScreenshotFrames })
{
    const std::string shot = data.path("out.png");
    std::vector<std::string> arguments = { KM_BINARY_DIR "/game/krellmark", "--headless" };
    arguments.insert(arguments.end(), options.begin(), options.end());
    for (const std::string& argument : { std::string("--data-dir"), data.path(), std::string("--screenshot"), shot })
        arguments.push_back(argument);
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t child = 0;
    if (posix_spawn(&child, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return false;
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) { }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return false;
    return readKrellmarkPicture(data, "out.png", picture);
}

// The picture's rows bottom row first, as the graphics reads them and the golden check takes them.
inline std::vector<std::uint8_t> bottomRowFirst(const PngPixels& picture)
{
    const auto width = static_cast<std::size_t>(picture.header.width);
    const auto height = static_cast<std::size_t>(picture.header.height);
    std::vector<std::uint8_t> flipped(picture.pixels.size());
    const std::size_t row = width * 4;
    for (std::size_t y = 0; y < height; ++y)
        std::copy_n(picture.pixels.begin() + static_cast<std::ptrdiff_t>(row * y), row,
            flipped.begin() + static_cast<std::ptrdiff_t>(row * (height - 1 - y)));
    return flipped;
}

// Compares the picture the program wrote to `file` below `data` with the golden image, within
// the channel tolerance and the number of pixels that may differ beyond it.
inline void expectKrellmarkPictureMatchesGolden(
    const TempFolder& data, const std::string& file, const char* golden, int tolerance, int mostDiffering)
{
    PngPixels picture;
    ASSERT_TRUE(readKrellmarkPicture(data, file, picture)) << file;
    expectMatchesGolden(golden, static_cast<int>(picture.header.width), static_cast<int>(picture.header.height),
        bottomRowFirst(picture), tolerance, mostDiffering);
}
