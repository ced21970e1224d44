// The command line of the krellmark program.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// What the program was asked to do. A frame count of 0 runs until the window closes.
struct LaunchOptions {
    // The most update steps one drawn frame may bring: the frame pacer restarts its clock
    // instead once 250 ms lag behind, which at 30 steps a second is past 7.
    static constexpr int maxFrameSteps = 7;
    // The most entries of a frame step list.
    static constexpr std::size_t maxFrameStepEntries = 64;

    bool headless = false;
    bool forceEs2 = false;
    // Draw with the Metal back-end on the recording stand-in device.
    bool metalStandIn = false;
    bool help = false;
    long frames = 0;
    std::string screenshotPath;
    std::string dataDir;
    // Empty: the cloud container's folder in the data folder.
    std::string cloudDir;
    // Empty: no desync logs. Else the folder of the per-turn hash, line and action logs.
    std::string desyncDir;
    // The action log replayed in place of input and network; empty: none.
    std::string replayPath;
    // The executed turn whose state is dumped (into the desync folder, else standard output).
    std::optional<std::int32_t> dumpTurn;
    // The input script played into the view; empty: none.
    std::string scriptPath;
    // Replaces the clock in the seeds (signed 32-bit).
    std::optional<std::int32_t> seed;
    // The realtime service's name server for online matches; empty: the network's default.
    std::string nameServer;
    // Headless frames keep real time (a 60 Hz refresh) instead of stepping.
    bool realtime = false;
    // Update steps the stepped clock moves before successive drawn frames, in turn; empty: one
    // before every frame.
    std::vector<int> frameSteps;
    // The game network ("gamecenter"); empty: the default one.
    std::string gameNetwork;
    // The Game Center stand-in's rendezvous port on 127.0.0.1; 0: none.
    int gameCenterPort = 0;

    // Parses the arguments after the program name. On a bad argument returns nothing and
    // puts the reason into `error`.
    static std::optional<LaunchOptions> parse(std::span<const std::string_view> arguments, std::string& error);

    // The usage text printed by --help and after a bad argument.
    static const char* usage();

    // $XDG_DATA_HOME/krellmark, or ~/.local/share/krellmark when XDG_DATA_HOME is unset.
    static std::string defaultDataDir();
};
