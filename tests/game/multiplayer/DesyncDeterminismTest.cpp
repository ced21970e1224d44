// A seeded offline battle of 2,000 turns with the records of three players, run through the
// turn queue as the turn loop runs it, with the desync recorder on: the same run twice gives
// the same logs, its action log replays to the same hashes, and a changed record or an extra
// draw from generator B is named by the report at its turn.
#include "MultiplayerTestSupport.h"
#include "TurnLoopDriver.h"
#include "game/multiplayer/ActionLog.h"
#include "game/multiplayer/ActionLogReplay.h"
#include "game/multiplayer/DesyncRecorder.h"
#include "game/multiplayer/DesyncReport.h"
#include "game/multiplayer/LockstepLineComparison.h"
#include "game/multiplayer/StateHash.h"
#include "engine/core/StringUtils.h"
#include "tests/engine/resources/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int32_t BATTLE_TURNS = 2000;
// Seeds the simulation's generator, while RECORDS_SEED feeds a separate one for the records.
// Keeping them apart lets a run change its simulation draws and still be given the same records.
constexpr int32_t BATTLE_SEED = 7;
constexpr uint32_t RECORDS_SEED = 2024;
constexpr int32_t LOCAL_PLAYER = 1;
constexpr int32_t FIRST_REMOTE = 2;
constexpr int32_t LEAVING_REMOTE = 3;
// Well past the two turns of the deliberate differences, so those show up while all three players
// are still in the battle.
constexpr int32_t DEPARTURE_TURN = 1500;
constexpr int32_t CHANGED_RECORD_TURN = 37;
constexpr int32_t EXTRA_DRAW_TURN = 50;
constexpr int32_t UNIT_COUNT = 16;
constexpr int32_t UNIT_KIND = 10;

// A small simulation: units that records move and order about and that the world update
// damages with draws from generator B.
struct TestUnit {
    int32_t id = 0;
    int32_t owner = 0;
    int32_t hp = 0;
    float x = 0.0f;
    float y = 0.0f;
    std::string order;
};

// The state follows from the seed, the records and their order alone: all chance comes from the
// synced generator and the units keep their place in one vector. That is what lets two runs be
// compared turn by turn.
class TestWorld {
public:
    // Draws the starting values, so the seed must be set before this is called. Each unit takes
    // hp, x and y in that order; another order would give another battle.
    void start()
    {
        for (int32_t id = 1; id <= UNIT_COUNT; ++id) {
            TestUnit unit;
            unit.id = id;
            // Spreads the units over players 1 to 3: id 1 goes to player 2, id 2 to player 3, id 3
            // to player 1.
            unit.owner = 1 + id % 3;
            unit.hp = 100 + syncedRandomInt(0, 50);
            unit.x = syncedRandomFloat(0.0f, 64.0f);
            unit.y = syncedRandomFloat(0.0f, 64.0f);
            units.push_back(unit);
        }
    }

    void apply(const ActionRecord& record)
    {
        // A departure returns before the checksum and the draw below, so it changes the state of
        // the leaver's units and leaves the generator where it was.
        if (record.isDeparture()) {
            for (TestUnit& unit : units) {
                if (unit.owner == record.player) {
                    unit.hp = 0;
                    unit.order = "gone";
                }
            }
            return;
        }
        // The first parameter picks the unit by its whole part: 9.7 gives index 9, the unit with
        // id 10. The remainder keeps larger values in range, but start() must have filled the
        // vector, as the size is the divisor.
        TestUnit& unit = units[static_cast<std::size_t>(std::abs(static_cast<int32_t>(record.params[0]))) % units.size()];
        unit.x += record.params[1];
        unit.y -= record.params[2];
        unit.order = "order " + std::to_string(record.actionType) + " by " + std::to_string(record.player);
        addToChecksum(record.actionType);
        // The draws depend on the type only, so a changed parameter shows in the state alone.
        syncedRandomInt(0, record.actionType);
    }

    void update(int32_t turn)
    {
        for (TestUnit& unit : units) {
            // The test on hp comes first, so a dead unit takes no draw. The number of draws in a
            // turn therefore depends on the state, and a difference in hp can later become one in
            // the generator.
            if (unit.hp > 0 && syncedRandomChance(0.25f)) {
                unit.hp -= syncedRandomInt(1, 3);
            }
        }
        // Turn numbers start at 0, so the default of -1 matches no turn. The drawn value is
        // dropped: the generator moves on and no unit changes.
        if (turn == extraDrawTurn) {
            syncedRandomInt(0, 9);
        }
    }

    // Writes the fields of each unit in a fixed order under its kind and id. A field left out here
    // could differ between runs without changing the hash.
    void contribute(StateHashWriter& writer) const
    {
        for (const TestUnit& unit : units) {
            writer.beginObject(UNIT_KIND, unit.id);
            writer.writeInt32("owner", unit.owner);
            writer.writeInt32("hp", unit.hp);
            writer.writeFloat("x", unit.x);
            writer.writeFloat("y", unit.y);
            writer.writeText("order", unit.order);
        }
    }

    std::vector<TestUnit> units;
    int32_t extraDrawTurn = -1;
};

class WorldController : public GameActionController {
public:
    // Holds a reference to a world that is a local variable of the run, so the controller must be
    // taken out before that function returns; finish() does this.
    explicit WorldController(TestWorld& testWorld)
        : world(testWorld)
    {
    }
    int32_t applyAction(const ActionRecord& record) override
    {
        world.apply(record);
        return 0;
    }

private:
    TestWorld& world;
};

// What the battle varies.
struct Variant {
    bool changeRecordAtTurn37 = false;
    int32_t extraDrawTurn = -1;
};

struct RunLogs {
    std::vector<TurnHash> hashes;
    std::string hashLog;
    std::string lineLog;
    std::string actionLog;
};

class DesyncDeterminismTest : public LockstepTest {
protected:
    // The records of every player for the turns opened since the last call, drawn from a
    // generator of the test's own so that they do not depend on the simulation.
    class RecordSource {
    public:
        explicit RecordSource(FakeGameNetwork& fake, const Variant& chosen)
            : network(fake)
            , variant(chosen)
            , generator(RECORDS_SEED)
        {
        }

        // Catches up with however many turns were opened since the last call and files each one
        // once, in ascending order, so the generator's sequence does not depend on how turns fall
        // on frames.
        void fileOpenTurns()
        {
            while (nextTurn <= getLatestTurn()) {
                fileTurn(nextTurn);
                ++nextTurn;
            }
        }

    private:
        void fileTurn(int32_t turn)
        {
            // Removing the player from the network and then updating the lockstep players is what
            // makes the departure. It happens before the other players' records of turn 1500 are
            // filed, yet the log must list it behind them.
            if (turn == DEPARTURE_TURN) {
                network.known.erase(LEAVING_REMOTE);
                updateLockstepPlayers();
            }
            for (int32_t player = LOCAL_PLAYER; player <= LEAVING_REMOTE; ++player) {
                int32_t count = generator.nextInt(0, 2);
                // The changed record is the local player's second one, so this turn needs two
                // whatever was drawn. The draw above is still taken.
                if (turn == CHANGED_RECORD_TURN && player == LOCAL_PLAYER) {
                    count = 2;
                }
                for (int32_t i = 0; i < count; ++i) {
                    const uint8_t type = static_cast<uint8_t>(generator.nextInt(1, 40));
                    ActionParams params {};
                    for (float& param : params) {
                        param = static_cast<float>(generator.nextFloat() * 16.0);
                    }
                    // The skip comes after the type and parameters are drawn. The leaver's draws
                    // thus go on being used up, and the records of the other players do not depend
                    // on the departure.
                    if (player == LEAVING_REMOTE && turn >= DEPARTURE_TURN) {
                        continue;
                    }
                    fileRecord(turn, static_cast<uint8_t>(player), type, params, i);
                }
                if (player != LOCAL_PLAYER && !(player == LEAVING_REMOTE && turn >= DEPARTURE_TURN)) {
                    // As the turn-message reader does after a player's block.
                    lockstepState().playerTurnRecords[player].lastTurnReceived = turn;
                }
            }
        }

        void fileRecord(int32_t turn, uint8_t player, uint8_t type, ActionParams params, int32_t index)
        {
            if (player == LOCAL_PLAYER) {
                // Parameter 1 is the distance a unit moves in x. Type and record count stay the
                // same, so the draws and the checksum of turn 37 do too, and the difference lies
                // in the state alone.
                if (variant.changeRecordAtTurn37 && turn == CHANGED_RECORD_TURN && index == 1) {
                    params[1] += 1.0f;
                }
                // No turn is passed: a queued record takes the latest turn and the local player's
                // number. Remote records below carry both themselves.
                ActionRecord* record = queueLockstepAction(type, 0, params);
                ASSERT_NE(record, nullptr) << "turn " << turn;
                return;
            }
            ActionRecord record = ActionRecord::forPlayer(turn, player, type, params);
            record.subjectKind = ActionKind::unit;
            // Gives ids from 1 to 16, such as 5 for type 20. The test world does not read the
            // subject; it picks the unit by the first parameter.
            record.subjectId = 1 + type % UNIT_COUNT;
            ASSERT_TRUE(insertReceivedAction(record)) << "turn " << turn << " player " << int(player);
        }

        FakeGameNetwork& network;
        Variant variant;
        RandomGenerator generator;
        int32_t nextTurn = 0;
    };

    // One battle from a full reset, recorded into `folder`.
    RunLogs runBattle(const TempFolder& folder, const Variant& variant)
    {
        // Lockstep state, generator, log and hash contributors are global, so a battle must begin
        // from a full reset for a second run to match the first.
        resetAll();
        FakeGameNetwork& battleNetwork = installGameNetwork<FakeGameNetwork>();
        battleNetwork.localPlayer = LOCAL_PLAYER;
        battleNetwork.addRemote(FIRST_REMOTE);
        battleNetwork.addRemote(LEAVING_REMOTE);
        installDesyncRecorder(DesyncRecorder::create(folder.path()));
        // Must come before world.start(), which already draws the units' starting values.
        setSyncedRandomSeed(BATTLE_SEED);

        TestWorld world;
        world.extraDrawTurn = variant.extraDrawTurn;
        world.start();
        // The contributor refers to the local world, so finish() has to remove it before this
        // function returns.
        registerStateHashContributor("test units", [&world](StateHashWriter& writer) { world.contribute(writer); });
        installLockstepController(std::make_unique<WorldController>(world));

        RecordSource source(battleNetwork, variant);
        TurnLoopDriver driver;
        // Both callbacks refer to local variables and are called while the driver runs the turns,
        // within the lifetime of those variables.
        driver.inputPhase = [&] { source.fileOpenTurns(); };
        driver.worldUpdate = [&](int32_t turn) { world.update(turn); };
        driver.runTurns(BATTLE_TURNS);
        return finish(folder, driver);
    }

    // The recorded battle replayed from its action log, recorded into `folder`.
    RunLogs replayBattle(const ActionLog& log, const TempFolder& folder)
    {
        resetAll();
        // The players come from the log's header, and the records from the log as well: no
        // RecordSource takes part, so a match shows that the log alone is enough to repeat the
        // battle.
        setGameNetwork(std::make_unique<ReplayGameNetwork>(log.header));
        installDesyncRecorder(DesyncRecorder::create(folder.path()));

        TestWorld world;
        installLockstepController(std::make_unique<WorldController>(world));
        ActionLogReplay replay(log);
        // No seed is set here by hand. begin() has to come before world.start(), so that the
        // starting values are drawn from the generator as the recorded run left it at that point.
        replay.begin();
        world.start();
        registerStateHashContributor("test units", [&world](StateHashWriter& writer) { world.contribute(writer); });

        TurnLoopDriver driver;
        driver.inputPhase = [&] { replay.fileRecordedTurns(); };
        driver.worldUpdate = [&](int32_t turn) { world.update(turn); };
        // 6000 steps are three times the battle's length; a replay that gets stuck ends there and
        // fails the next check.
        for (int32_t frame = 0; !replay.isFinished() && frame < 3 * BATTLE_TURNS; ++frame) {
            driver.step();
        }
        EXPECT_TRUE(replay.isFinished());
        // A refused record would be missing from the simulation, so the count is checked apart
        // from the hashes.
        EXPECT_EQ(replay.refusedRecords(), 0u);
        return finish(folder, driver);
    }

    // Takes down what refers to the run's world, the controller and the hash contributor, while
    // that world still exists. The recorder is removed before its three files are read. A replay
    // writes under the same names, since its header carries the same local player.
    RunLogs finish(const TempFolder& folder, const TurnLoopDriver& driver)
    {
        installLockstepController(nullptr);
        installDesyncRecorder(nullptr);
        resetStateHashForTests();
        return RunLogs { driver.hashes, folder.read(DesyncRecorder::hashLogName(LOCAL_PLAYER)),
            folder.read(DesyncRecorder::lineLogName(LOCAL_PLAYER)),
            folder.read(DesyncRecorder::actionLogName(LOCAL_PLAYER)) };
    }

    static std::vector<TurnHash> hashLog(const std::string& text)
    {
        std::string error;
        auto parsed = parseHashLog(text, error);
        EXPECT_TRUE(parsed.has_value()) << error;
        // A log that does not parse becomes an empty list after the failure is noted, so the
        // calling test can go on without a crash.
        return parsed.value_or(std::vector<TurnHash> {});
    }

    static ActionLog actionLog(const std::string& bytes)
    {
        std::string error;
        auto log = ActionLog::decode(
            std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), error);
        EXPECT_TRUE(log.has_value()) << error;
        return log.value_or(ActionLog {});
    }

    static std::vector<std::string> lines(const std::string& text) { return splitString(text, "\n"); }
};

TEST_F(DesyncDeterminismTest, TwoRunsFromAFullResetWriteTheSameHashesLinesAndActions)
{
    // Each run needs a folder of its own, because the file names depend on the player number,
    // which is the same in both.
    TempFolder first;
    TempFolder second;
    const RunLogs a = runBattle(first, Variant {});
    const RunLogs b = runBattle(second, Variant {});

    ASSERT_EQ(a.hashes.size(), static_cast<std::size_t>(BATTLE_TURNS));
    EXPECT_EQ(hashLog(a.hashLog), a.hashes) << "the file holds the line of every executed turn";
    // Comparing inside EXPECT_TRUE keeps a failure to one short message; EXPECT_EQ would print
    // both logs of 2,000 turns.
    EXPECT_TRUE(a.hashLog == b.hashLog) << "hash logs differ";
    EXPECT_TRUE(a.actionLog == b.actionLog) << "action logs differ";
    EXPECT_TRUE(a.lineLog == b.lineLog) << "line logs differ";
    EXPECT_FALSE(compareLockstepLines(lines(a.lineLog), lines(b.lineLog)).has_value());
    EXPECT_EQ(executedTurnLines(lines(a.lineLog)).size(), static_cast<std::size_t>(BATTLE_TURNS));

    const ActionLog log = actionLog(a.actionLog);
    EXPECT_EQ(log.header.seed, BATTLE_SEED);
    EXPECT_EQ(log.header.localPlayer, LOCAL_PLAYER);
    EXPECT_EQ(log.header.remotePlayers, (std::vector<int32_t> { FIRST_REMOTE, LEAVING_REMOTE }));
    // This must stop the test on failure, as the turns are indexed by DEPARTURE_TURN further down.
    ASSERT_EQ(log.turns.size(), static_cast<std::size_t>(BATTLE_TURNS));
    // All three players' records are there, and the departure at its turn, after the others.
    std::vector<int> recordsOf(LEAVING_REMOTE + 1, 0);
    for (const ActionLogTurn& turn : log.turns) {
        for (const ActionRecord& record : turn.records) {
            // at() throws for a player above 3, so a wrong number is noticed and does not write
            // outside the counters.
            recordsOf.at(record.player) += 1;
        }
    }
    EXPECT_GT(recordsOf[LOCAL_PLAYER], 0);
    EXPECT_GT(recordsOf[FIRST_REMOTE], 0);
    EXPECT_GT(recordsOf[LEAVING_REMOTE], 0);
    // The log has one entry for each turn from 0 on, so index and turn number are the same.
    const ActionLogTurn& departureTurn = log.turns[DEPARTURE_TURN];
    ASSERT_FALSE(departureTurn.records.empty());
    EXPECT_TRUE(departureTurn.records.back().isDeparture());
    EXPECT_EQ(departureTurn.records.back().player, LEAVING_REMOTE);
}

TEST_F(DesyncDeterminismTest, TheReplayOfTheActionLogGivesTheRecordedHashesAndLines)
{
    TempFolder recorded;
    TempFolder replayed;
    const RunLogs original = runBattle(recorded, Variant {});
    const RunLogs replay = replayBattle(actionLog(original.actionLog), replayed);

    EXPECT_TRUE(replay.hashLog == original.hashLog) << "hash logs differ";
    EXPECT_TRUE(replay.actionLog == original.actionLog) << "action logs differ";
    // The streamed message is evaluated only when the check fails, so the empty optional of a
    // matching run is not dereferenced.
    const auto difference = compareLockstepLines(lines(original.lineLog), lines(replay.lineLog));
    EXPECT_FALSE(difference.has_value()) << "turn " << difference->turn << ": " << difference->first << " | "
                                         << difference->second;
}

TEST_F(DesyncDeterminismTest, AChangedRecordIsNamedAtItsTurnByTheHashesAndTheActionLogs)
{
    TempFolder base;
    TempFolder changed;
    const RunLogs a = runBattle(base, Variant {});
    const RunLogs b = runBattle(changed, Variant { true, -1 });

    const auto hashes = compareHashLogs(hashLog(a.hashLog), hashLog(b.hashLog), false);
    ASSERT_TRUE(hashes.has_value());
    EXPECT_EQ(hashes->turn, CHANGED_RECORD_TURN);
    // At turn 37 the draws depend on the unchanged type, so the first difference must be in the
    // state and not in the generator.
    EXPECT_EQ(hashes->part, HashLogPart::state);
    const auto actions = compareActionLogs(actionLog(a.actionLog), actionLog(b.actionLog));
    ASSERT_TRUE(actions.has_value());
    EXPECT_EQ(actions->turn, CHANGED_RECORD_TURN);
    // Both sides hold a record at this place, changed on one of them; a missing record would leave
    // one side empty, and the lines below read both.
    ASSERT_TRUE(actions->first && actions->second);
    EXPECT_EQ(actions->first->player, LOCAL_PLAYER);
    // Exact equality is right here: the same float addition was made before filing, and the log
    // keeps the floats bit for bit.
    EXPECT_EQ(actions->second->params[1], actions->first->params[1] + 1.0f);
    EXPECT_EQ(actions->first->actionType, actions->second->actionType);
    // The second of the local player's two records: after the first local one (player 1 comes
    // first in the turn).
    EXPECT_EQ(actions->record, 1u);
    EXPECT_NE(describeActionLogDifference(*actions).find("turn 37, record 1"), std::string::npos);
}

TEST_F(DesyncDeterminismTest, AnExtraDrawFromGeneratorBIsNamedAtItsTurn)
{
    TempFolder base;
    TempFolder extra;
    const RunLogs a = runBattle(base, Variant {});
    const RunLogs b = runBattle(extra, Variant { false, EXTRA_DRAW_TURN });

    const auto hashes = compareHashLogs(hashLog(a.hashLog), hashLog(b.hashLog), false);
    ASSERT_TRUE(hashes.has_value());
    EXPECT_EQ(hashes->turn, EXTRA_DRAW_TURN);
    // The extra draw comes after the loop over the units, so the units of turn 50 are still equal
    // and the generator is the first thing to differ. Their hp can drift apart from the next turn
    // on.
    EXPECT_EQ(hashes->part, HashLogPart::generatorB);
    EXPECT_NE(describeHashLogDifference(*hashes).find("generator B"), std::string::npos);
    // The records come from their own generator, so the shifted simulation draws do not reach them
    // and the action logs must be equal for all turns.
    EXPECT_FALSE(compareActionLogs(actionLog(a.actionLog), actionLog(b.actionLog)).has_value())
        << "the same records were given";
    const auto difference = compareLockstepLines(lines(a.lineLog), lines(b.lineLog));
    // Stops the test if no difference was found, because the next line reads the optional.
    ASSERT_TRUE(difference.has_value());
    EXPECT_EQ(difference->turn, EXTRA_DRAW_TURN);
}

} // namespace
