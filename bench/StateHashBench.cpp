// The per-turn state hash over a test contributor of 10,000 objects (kind, id, three integer
// and two float fields each) against hashing the same bytes, gathered once into one buffer,
// with the same function.
#include "engine/core/RandomGenerator.h"
#include "game/multiplayer/StateHash.h"
#include "game/multiplayer/StateHashWriter.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace {

// Times hashTurnState, which draws the object fields through a registered contributor, against a
// single fnv1a64 call over bytes gathered beforehand. Both benchmarks build equal objects and
// share contribute(), and the second refuses to run unless its buffer hashes to the value the
// writer reached.
constexpr int32_t objectCount = 10000;
constexpr int32_t objectKind = 10;

struct BenchObject {
    int32_t id;
    int32_t hp;
    int32_t team;
    int32_t order;
    float x;
    float y;
};

std::vector<BenchObject> makeObjects()
{
    std::vector<BenchObject> objects;
    objects.reserve(objectCount);
    for (int32_t id = 1; id <= objectCount; ++id) {
        // Each field follows from the id alone, so every run hashes equal data: id 107 gives hp
        // 107, team 3, order 2, x 26.75 and y 10.5.
        objects.push_back(BenchObject { id, 100 + id % 50, id % 4, id % 7, static_cast<float>(id) * 0.25f,
            static_cast<float>(id % 100) * 1.5f });
    }
    return objects;
}

void contribute(const std::vector<BenchObject>& objects, StateHashWriter& writer)
{
    // FNV-1a depends on byte order, so changing the order of objects or fields changes the hash.
    for (const BenchObject& object : objects) {
        writer.beginObject(objectKind, object.id);
        writer.writeInt32("hp", object.hp);
        writer.writeInt32("team", object.team);
        writer.writeInt32("order", object.order);
        writer.writeFloat("x", object.x);
        writer.writeFloat("y", object.y);
    }
}

// Target: within 1.5x of BM_HashSameBytesInOneBuffer (measured about 1.05x).
void BM_PerTurnStateHash(benchmark::State& state)
{
    resetStateHashForTests();
    const std::vector<BenchObject> objects = makeObjects();
    // The lambda refers to the local vector, so the contributor must be reset before this function
    // returns.
    registerStateHashContributor("bench objects", [&objects](StateHashWriter& writer) { contribute(objects, writer); });
    const std::vector<ActionRecord> records;
    for (auto _ : state) {
        benchmark::DoNotOptimize(hashTurnState(1, records));
    }
    resetStateHashForTests();
    state.SetItemsProcessed(state.iterations() * objectCount);
}
BENCHMARK(BM_PerTurnStateHash);

void BM_HashSameBytesInOneBuffer(benchmark::State& state)
{
    resetStateHashForTests();
    const std::vector<BenchObject> objects = makeObjects();
    registerStateHashContributor("bench objects", [&objects](StateHashWriter& writer) { contribute(objects, writer); });
    // The bytes the per-turn hash takes, gathered once.
    std::vector<uint8_t> bytes;
    StateHashWriter gather(nullptr, &bytes);
    writeTurnState(gather, 1, {});
    // The bytes are gathered by now; resetting here also covers the early return below.
    resetStateHashForTests();
    // Hashing the buffer in one go from the same starting value must equal what the writer built
    // up piece by piece.
    if (fnv1a64(bytes, StateHashWriter::FNV_OFFSET_BASIS) != gather.value()) {
        state.SkipWithError("the buffer does not hold the bytes the hash takes");
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(fnv1a64(bytes, StateHashWriter::FNV_OFFSET_BASIS));
    }
    // Counted in objects, not bytes, so the rate compares directly with BM_PerTurnStateHash.
    state.SetItemsProcessed(state.iterations() * objectCount);
}
BENCHMARK(BM_HashSameBytesInOneBuffer);

} // namespace
