// SoundGenerator: writes the game's placeholder sounds: a short tone or noise per name whose
// pitch and envelope follow from the name, as 16-bit mono WAV files.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The same name gives the same bytes on every run. One-shot sounds start and end at silence;
// looping sounds ("_loop" names, music and ambience: ".caf") hold a whole number of periods
// and a window that is silent at both ends, so the loop joins without a click.
class SoundGenerator {
public:
    static constexpr int sampleRate = 22050;
    static constexpr float oneShotSeconds = 0.4f;
    static constexpr float loopSeconds = 1.0f;
    static constexpr float musicSeconds = 2.0f;

    // Whether the name loops when played.
    static bool isLooping(std::string_view name);
    // The file that serves the name (".caf" -> ".wav").
    static std::string fileNameFor(std::string_view name);
    // The 16-bit samples of the name's sound.
    static std::vector<int16_t> samplesFor(std::string_view name);
    // A whole WAV file of mono 16-bit samples.
    static std::vector<uint8_t> wavFile(const std::vector<int16_t>& samples, int rate);
    // The names of a list file: one a line, "#" lines and blank lines skipped; a line
    // "prefix{a..b}suffix" stands for the names with the numbers a to b (names built at run
    // time). A name given twice counts once.
    static std::vector<std::string> readNameList(std::string_view text);
    // Writes every name's file into the folder; false (with a message on stderr) on a failure.
    static bool writeAll(const std::vector<std::string>& names, const std::string& folder);
};
