/*
 * Plays scenarios twice from the same seed and compares a hash of the game state after every turn,
 * so the first turn that differs can be found. stateHash() hands a HashWriter to the functions
 * that write the game's and the commanders' fields, then adds the number of synced random draws.
 * Between two runs fullReset() must rebuild the global state, or the second would start from what
 * the first left.
 */
#include "ScenarioTestSupport.h"
#include "game/flow/GameStateFields.h"

#include <cstring>
#include <vector>

namespace {

// Folds every written field into one number.
struct HashWriter {
    // The multiplication after each XOR makes the order count, so the same values written in
    // another order give another hash. Overflow wraps, as unsigned arithmetic defines it.
    void mix(uint64_t value)
    {
        hash ^= value;
        hash *= 1099511628211ull;
    }
    void beginObject(int32_t kind, int32_t id)
    {
        mix(static_cast<uint32_t>(kind));
        mix(static_cast<uint32_t>(id));
    }
    // The name goes to the trace only; renaming a field does not change the hash.
    void writeInt32(const char* name, int32_t value)
    {
        if (trace != nullptr)
            trace->push_back(std::string(name) + "=" + std::to_string(value));
        mix(static_cast<uint32_t>(value));
    }
    std::vector<std::string>* trace = nullptr;
    // Mixes the exact bits with no tolerance: even 0.0 and -0.0 count as different.
    void writeFloat(const char*, float value)
    {
        uint32_t bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        mix(bits);
    }
    void writeBool(const char*, bool value) { mix(value ? 1 : 0); }
    uint64_t hash = 1469598103934665603ull;
};

// stateHash() makes its own writer, so a trace is requested through this pointer; null means no
// trace.
std::vector<std::string>* tracing = nullptr;
uint64_t stateHash()
{
    HashWriter writer;
    writer.trace = tracing;
    writeGameStateFields(writer);
    writeCommanderFields(writer);
    // A run that draws once more or less is caught here at once, even while its fields still
    // agree.
    writer.mix(static_cast<uint32_t>(syncedRandomCount()));
    return writer.hash;
}

class ScenarioDeterminismTest : public ScenarioTest {
protected:
    // One Endless game on Gobbo from the seed: the hash after every turn for 200 seconds.
    std::vector<uint64_t> playEndless(int32_t seed)
    {
        campaignGame(1);
        gameState().currentCampaign = 1;
        // Seeded before the scenario starts, so draws made from the start onwards follow the seed.
        setSyncedRandomSeed(seed);
        startScenario(ENDLESS_SCENARIO_ID);
        // The map type is each device's cosmetic proposal until the map vote copies the winner.
        gameState().terrainMapType = 7;
        storeGamePhase(GAME_PHASE_PLAYING);
        for (PlayerCommander* commander : commanders())
            commander->held = 0;
        std::vector<uint64_t> hashes;
        GameScenario* endless = currentScenario();
        // 30 turns a second for 200 seconds make 6000 hashes. The scenario moves before the
        // commanders in each turn.
        for (int turn = 0; turn < 200 * 30; ++turn) {
            endless->update();
            for (PlayerCommander* commander : commanders())
                commander->update();
            // Only the first turn is traced. The pointer goes back to null before the block ends
            // because it points to a local vector.
            if (turn == 0) {
                std::vector<std::string> fields;
                tracing = &fields;
                stateHash();
                tracing = nullptr;
                traces.push_back(fields);
            }
            hashes.push_back(stateHash());
        }
        return hashes;
    }
    // One campaign mission from the seed, without its level: the hash after every turn for the
    // seconds, the clock firing the time triggers and the commanders running their records.
    std::vector<uint64_t> playMission(int32_t id, int32_t seed, int seconds)
    {
        campaignGame(1);
        setSyncedRandomSeed(seed);
        startScenario(id);
        storeGamePhase(GAME_PHASE_PLAYING);
        for (PlayerCommander* commander : commanders()) {
            // Unlike the Endless run, a mission first gives its commanders their start conditions.
            commander->applyStartConditions();
            commander->held = 0;
        }
        std::vector<uint64_t> hashes;
        GameScenario* mission = currentScenario();
        for (int turn = 0; turn < seconds * 30; ++turn) {
            mission->update();
            for (PlayerCommander* commander : commanders())
                commander->update();
            hashes.push_back(stateHash());
        }
        return hashes;
    }
    // Resets come first, then the catalogues, network and hooks are set up again. The screen hook
    // is assigned last so that nothing installed here replaces it.
    void fullReset()
    {
        GameFlowTest::resetAll();
        resetScenariosForTests();
        resetCampaignsForTests();
        buildRaceCatalogue();
        buildEquipmentCatalogue();
        network = &installGameNetwork<PlayersNetwork>();
        installGameStateHooks();
        gameFlowHooks().shownScreenId = [this] { return screen; };
    }
    // One entry for each playEndless() call, kept across fullReset() so that the two runs can be
    // compared.
    std::vector<std::vector<std::string>> traces;
};

TEST_F(ScenarioDeterminismTest, TwoEndlessGamesFromOneSeedHashAlikeEveryTurn)
{
    const std::vector<uint64_t> first = playEndless(31);
    const int32_t draws = syncedRandomCount();
    fullReset();
    const std::vector<uint64_t> second = playEndless(31);
    // The traces name the field when the first turn differs, which the hashes cannot do.
    EXPECT_EQ(traces[0], traces[1]);
    EXPECT_EQ(first, second);
    EXPECT_EQ(syncedRandomCount(), draws);
    // Equal hashes would prove little if no random number had been drawn.
    EXPECT_GT(draws, 0) << "the waves drew their chances and scatter";
    // The records ran: C1 started and its waves went on.
    EXPECT_NE(first.front(), first.back());
}

TEST_F(ScenarioDeterminismTest, TwoRunsOfEveryCampaignMissionFromOneSeedHashAlikeEveryTurn)
{
    for (int32_t id = 3; id <= 27; ++id) {
        const std::vector<uint64_t> first = playMission(id, 57, 60);
        const int32_t draws = syncedRandomCount();
        fullReset();
        const std::vector<uint64_t> second = playMission(id, 57, 60);
        EXPECT_EQ(first, second) << id;
        EXPECT_EQ(syncedRandomCount(), draws) << id;
        // The next mission has to start from reset state too, not only the second run of this one.
        fullReset();
    }
}

TEST_F(ScenarioDeterminismTest, EverySetUpLeavesTheSyncedDrawCountAlone)
{
    for (int32_t id = 0; id < SCENARIO_COUNT; ++id) {
        campaignGame(1);
        // Counted after campaignGame(), so only draws made by startScenario() would show.
        const int32_t before = syncedRandomCount();
        startScenario(id);
        EXPECT_EQ(syncedRandomCount(), before) << id;
    }
}

} // namespace
