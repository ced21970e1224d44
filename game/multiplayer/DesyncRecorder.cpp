/*
 * Writes one player's run of the lockstep match to four files, so that the runs of two peers can
 * be compared turn by turn. Whichever of recordLine and recordTurn comes first opens the files;
 * recordParts adds to a turn that recordTurn has just accepted. A failed open, a failed write or a
 * turn number that does not rise stops all four files for good. The installed recorder and the
 * start-parameters hook live in one process-wide state.
 */
#include "game/multiplayer/DesyncRecorder.h"

#include "engine/core/EngineGlobals.h"
#include "engine/core/FrameRate.h"
#include "engine/core/Log.h"
#include "engine/core/RandomGenerator.h"
#include "engine/core/StringUtils.h"
#include "engine/online/IGameNetwork.h"
#include "game/multiplayer/ActionLog.h"
#include "game/multiplayer/LockstepQueue.h"

#include <cinttypes>
#include <filesystem>
#include <string_view>

namespace {

// The lines that begin a pass of the turn loop.
constexpr std::string_view START_TURN_LINE = ">> start turn ";
constexpr std::string_view CATCH_UP_LINE = ">> catching up";

struct RecorderState {
    std::unique_ptr<DesyncRecorder> recorder;
    StartParametersHook startParameters;
};

RecorderState& recorderState()
{
    // Never deleted, so the recorder and the hook stay usable while other statics are destroyed at
    // exit. A recorder still installed then is not destroyed either, so its data reaches the files
    // through the flushes.
    static auto* state = new RecorderState();
    return *state;
}

int32_t localPlayerNumber()
{
    return getGameNetwork().localPlayerId();
}

} // namespace

std::unique_ptr<DesyncRecorder> DesyncRecorder::create(const std::string& folder)
{
    std::error_code ec;
    // The error code form does not throw. The folder test below decides, so a folder that already
    // exists is accepted too.
    std::filesystem::create_directories(folder, ec);
    if (!std::filesystem::is_directory(folder, ec)) {
        appendLog("DesyncRecorder::create - %s is not a folder that can be written to", folder.c_str());
        return nullptr;
    }
    // The constructor is private, so std::make_unique could not call it.
    return std::unique_ptr<DesyncRecorder>(new DesyncRecorder(folder));
}

DesyncRecorder::DesyncRecorder(std::string folderPath)
    : folder(std::move(folderPath))
{
}

std::string DesyncRecorder::hashLogName(int32_t player)
{
    return "hashes-" + std::to_string(player) + ".txt";
}

std::string DesyncRecorder::lineLogName(int32_t player)
{
    return "lines-" + std::to_string(player) + ".txt";
}

std::string DesyncRecorder::actionLogName(int32_t player)
{
    return "actions-" + std::to_string(player) + ".bin";
}

std::string DesyncRecorder::partLogName(int32_t player)
{
    return "parts-" + std::to_string(player) + ".txt";
}

bool DesyncRecorder::openFiles()
{
    // Later calls only report whether recording still goes on. The flag is set before opening, so
    // a failed open is not tried again and files already begun are not truncated by a second one.
    if (opened) {
        return !stopped;
    }
    opened = true;
    const int32_t player = localPlayerNumber();
    const std::filesystem::path base(folder);
    hashes.open(base / hashLogName(player), std::ios::out | std::ios::trunc);
    lines.open(base / lineLogName(player), std::ios::out | std::ios::trunc);
    actions.open(base / actionLogName(player), std::ios::out | std::ios::trunc | std::ios::binary);
    parts.open(base / partLogName(player), std::ios::out | std::ios::trunc);
    // One file that cannot be opened stops all four, so no run leaves a set with one part silently
    // absent.
    if (!hashes || !lines || !actions || !parts) {
        stop("DesyncRecorder::openFiles", "the files of player " + std::to_string(player) + " cannot be written");
        return false;
    }
    // Lines written before the first start or catch-up line need a turn too; they get the one
    // executing now.
    passTurn = getExecutingTurn();
    return true;
}

void DesyncRecorder::stop(const char* method, const std::string& reason)
{
    // Only the first reason is logged; the closing below can be repeated without harm.
    if (!stopped) {
        appendLog("%s - %s in %s; nothing more is recorded", method, reason.c_str(), folder.c_str());
    }
    stopped = true;
    hashes.close();
    lines.close();
    actions.close();
    parts.close();
}

void DesyncRecorder::recordTurn(const TurnHash& line, bool paused, std::span<const ActionRecord> records)
{
    if (!openFiles()) {
        return;
    }
    // Turns must rise strictly. The start value -1 lets turn 0 in; after turn 41, another 41 or a
    // 5 stops the recorder, while a jump to 43 is accepted.
    if (line.turn <= lastTurn) {
        stop("DesyncRecorder::recordTurn", "the turn queue started again at turn " + std::to_string(line.turn));
        return;
    }
    lastTurn = line.turn;
    // A line may have opened the files long before, so the header has its own flag. It must be
    // written before the first turn's bytes, as the log is one continuous stream.
    if (!headerWritten) {
        headerWritten = true;
        ActionLogHeader header;
        header.applicationVersion = appVersion();
        header.frameRate = static_cast<int32_t>(frameRate());
        header.seed = getSyncedRandomSeed();
        header.localPlayer = localPlayerNumber();
        header.remotePlayers = getGameNetwork().playerIds();
        header.startParameters = startParameters();
        const auto bytes = ActionLog::encodeHeader(header);
        actions.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    const auto bytes = ActionLog::encodeTurn(line.turn, paused, records);
    actions.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // The hash is padded with zeros to a fixed width: 0xab is written as 00000000000000ab, so
    // equal hashes are equal text.
    hashes << formatString("%d %d %d %016" PRIx64 "\n", line.turn, line.srands, line.checksum, line.hash);
    // Flushed every turn: the logs matter most when the run ends badly.
    hashes.flush();
    actions.flush();
    lines.flush();
    // Tested after the flushes, because a buffered write may fail only when it is pushed out.
    if (!hashes || !actions || !lines) {
        stop("DesyncRecorder::recordTurn", "a write failed");
    }
}

void DesyncRecorder::recordParts(int32_t turn, std::span<const StatePartHash> partHashes)
{
    // Parts are taken only for the turn recorded last, so a turn that recordTurn refused gets no
    // line here. This does not open the files: before the first turn lastTurn is -1 and no turn
    // from 0 up matches.
    if (stopped || turn != lastTurn) {
        return;
    }
    std::string line = std::to_string(turn);
    for (const StatePartHash& part : partHashes) {
        line += formatString("\t%s=%016" PRIx64, part.name.c_str(), part.hash);
    }
    parts << line << '\n';
    parts.flush();
    if (!parts) {
        stop("DesyncRecorder::recordParts", "a write failed");
    }
}

void DesyncRecorder::recordLine(const std::string& line)
{
    if (!openFiles()) {
        return;
    }
    // The turn is updated before the line is written, so a start line already carries the turn it
    // begins, and the lines after it keep that turn until the next pass.
    const std::string_view text(line);
    if (text.starts_with(START_TURN_LINE) || text.starts_with(CATCH_UP_LINE)) {
        passTurn = getExecutingTurn();
    }
    // Not flushed here; the next recordTurn flushes these lines and notices a failed write.
    lines << passTurn << '\t' << line << '\n';
}

void installDesyncRecorder(std::unique_ptr<DesyncRecorder> recorder)
{
    // The recorder installed before is destroyed here, which closes its files, so a pointer from
    // desyncRecorder must not be kept across this call.
    recorderState().recorder = std::move(recorder);
}

DesyncRecorder* desyncRecorder()
{
    return recorderState().recorder.get();
}

void setStartParametersHook(StartParametersHook hook)
{
    recorderState().startParameters = std::move(hook);
}

std::map<std::string, std::string> startParameters()
{
    const StartParametersHook& hook = recorderState().startParameters;
    // Calling an empty std::function would throw, so a hook not yet set gives an empty map.
    return hook ? hook() : std::map<std::string, std::string> {};
}

void resetDesyncRecorderForTests()
{
    recorderState() = RecorderState();
}
