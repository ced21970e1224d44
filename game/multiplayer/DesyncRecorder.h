// DesyncRecorder: the files of `--desync-dir DIR`, with P the local player number:
//   hashes-P.txt  one line per executed turn: "turn srands checksum hash" (hash as 16
//                 hexadecimal digits);
//   lines-P.txt   every ">> " lockstep line formatted, as "turn<TAB>line", where turn is the
//                 turn that the line's pass of the turn loop began executing (the turn its
//                 ">> start turn" names);
//   actions-P.bin the action log (ActionLog.h);
//   parts-P.txt   one line per executed turn: the turn, then each part of the hashed state
//                 as "name=hash" (hash as 16 hexadecimal digits), separated by tabs, so that
//                 two runs whose hashes part are told which parts differ.
// With a recorder installed the lockstep lines are formatted offline too, where the sync log
// takes none; the sync log and its conditions stay as they are.
//
// The files are opened at the first line or turn written, when the match has numbered its
// players, and the action log's header is written with the first turn (the seed, the players
// and the flow's start parameters as they are then). One run of the turn queue per recorder:
// when the queue starts again from an earlier turn, the recorder logs it and writes no more.
// Everything runs on the game thread. Debug tooling, off by default: nothing here changes what
// goes on the wire or into the game's files.
#pragma once

#include "game/multiplayer/ActionRecord.h"
#include "game/multiplayer/StateHash.h"

#include <cstdint>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>

using StartParametersHook = std::function<std::map<std::string, std::string>()>;

class DesyncRecorder {
public:
    // A recorder writing into `folder`, created when missing; null, with the reason logged,
    // when the folder cannot be made (a file in its place, no permission).
    static std::unique_ptr<DesyncRecorder> create(const std::string& folder);

    // An executed turn: its hash line, whether the world stood still in it and the records
    // handed to the controller in it.
    void recordTurn(const TurnHash& line, bool paused, std::span<const ActionRecord> records);
    // The hashes of that turn's parts of the state (after its `recordTurn`).
    void recordParts(int32_t turn, std::span<const StatePartHash> parts);
    // A formatted ">> " line.
    void recordLine(const std::string& line);

    // The file names for a local player number.
    static std::string hashLogName(int32_t player);
    static std::string lineLogName(int32_t player);
    static std::string actionLogName(int32_t player);
    static std::string partLogName(int32_t player);

    const std::string& folderPath() const { return folder; }
    // Whether the files failed to open or a write failed (logged once); nothing more is written.
    bool failed() const { return stopped; }

private:
    explicit DesyncRecorder(std::string folderPath);
    bool openFiles();
    void stop(const char* method, const std::string& reason);

    std::string folder;
    bool opened = false;
    bool stopped = false;
    bool headerWritten = false;
    int32_t lastTurn = -1;
    // The turn the current pass of the turn loop began executing.
    int32_t passTurn = 0;
    std::ofstream hashes;
    std::ofstream lines;
    std::ofstream actions;
    std::ofstream parts;
};

// The installed recorder, or null (the default). Installing one also makes the lockstep lines
// reach it; null removes it.
void installDesyncRecorder(std::unique_ptr<DesyncRecorder> recorder);
DesyncRecorder* desyncRecorder();

// The game flow registers the parameters its start needs for a replay (map, mode, teams);
// until it does, the action log's header holds none.
void setStartParametersHook(StartParametersHook hook);
std::map<std::string, std::string> startParameters();

// No recorder, no start-parameters hook. For tests.
void resetDesyncRecorderForTests();
