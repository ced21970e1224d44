/*
 * Exercises the fixed-size record pools behind the particle system: growth by blocks, foreign
 * records, animation storage in size classes, and free-list order. The first three tests go
 * through the shared pools or a ParticleSystem, so one resets the pools and another compares
 * against a starting count. The last builds its own small pool and checks it against a model list.
 */
#include "EffectsTestFixture.h"
#include "engine/effects/ParticleSystem.h"

#include <cstdint>
#include <deque>
#include <vector>

TEST_F(EffectsTest, The4097thAdvancedParticleAddsOneBlockOf1024)
{
    // The capacities below are absolute, so the shared pools must first be back at their initial
    // state. The second block then brings 4096 to 5120 records.
    particlePools().resetForTests();
    ParticleSystem system;
    system.advancedMode = true;
    system.addParticles(4096);
    EXPECT_EQ(particlePools().advancedParticles.capacity(), 4096);
    system.addParticles(1);
    EXPECT_EQ(particlePools().advancedParticles.capacity(), 4096 + 1024);
    EXPECT_EQ(particlePools().advancedParticles.blockCount(), 2u);
    system.clearParticles();
    EXPECT_EQ(particlePools().advancedParticles.inUse(), 0);
}

TEST_F(EffectsTest, AForeignRecordIsFreedAndAPooledOneWithTheMarkGoesBackToThePool)
{
    FixedPool& pool = particlePools().particles;
    const int before = pool.inUse();
    Particle* foreign = newForeignParticleRecord();
    // Both gives in this test pass true, so the flag alone can't decide the outcome; where the
    // record's memory lies must decide it.
    pool.give(foreign, true);
    EXPECT_EQ(pool.inUse(), before) << "a foreign record is not counted out of the pool";
    void* pooled = pool.take();
    EXPECT_TRUE(pool.contains(pooled));
    pool.give(pooled, true);
    EXPECT_EQ(pool.inUse(), before);
}

TEST_F(EffectsTest, ReservingAnimationsPicksTheSmallestClassAndKeepsEntries)
{
    ParticleSystem system;
    system.advancedMode = true;
    AdvancedParticle* p = system.newAdvancedParticle();
    struct Row {
        int count;
        int capacity;
    };
    // Each count rounds up to the next class, so 9 no longer fits 8 and gets 16, and 40 skips 32
    // and gets 64.
    for (Row row : { Row { 1, 8 }, Row { 9, 16 }, Row { 17, 32 }, Row { 40, 64 }, Row { 100, 128 } }) {
        EXPECT_TRUE(reserveParticleAnimations(*p, row.count));
        EXPECT_EQ(p->animationCapacity, row.capacity) << row.count;
    }
    EXPECT_FALSE(reserveParticleAnimations(*p, 200)) << "beyond 128 entries is refused";
    EXPECT_EQ(p->animationCapacity, 128);
    releaseAnimationBlock(*p);
    ParticleAnimation entry;
    entry.start = 7.0f;
    // Two adds more than the largest class holds, so the last two must be dropped without harming
    // the entries before them.
    for (int i = 0; i < 130; ++i)
        addParticleAnimation(*p, entry);
    EXPECT_EQ(p->animationCount, 128) << "a particle holds at most 128 entries";
    EXPECT_EQ(p->animations[0].start, 7.0f);
}

// A take pops the free list's head and a give pushes onto it: a model list (front = head)
// predicts every take across runs of gives and takes of different lengths, over records of two
// blocks given back in scattered order.
TEST_F(EffectsTest, TakesPopTheFreeListInItsOrderAcrossMixedGivesAndTakes)
{
    FixedPool pool("TestPool", 40, 10, 8);
    std::vector<void*> out;
    // Eighteen takes use up a block of 10 and a block of 8, so the free list is empty and the
    // empty model below matches it.
    for (int i = 0; i < 18; ++i) {
        out.push_back(pool.take());
        *static_cast<std::uintptr_t*>(out.back()) = 0x10;
    }
    for (int i = 1; i < 10; ++i)
        EXPECT_EQ(static_cast<std::uint8_t*>(out[i]), static_cast<std::uint8_t*>(out[0]) + 40 * i)
            << "a new block hands out its records in address order";
    std::deque<void*> model;
    const auto give = [&](std::size_t index) {
        pool.give(out[index], false);
        model.push_front(out[index]);
        out.erase(out.begin() + static_cast<std::ptrdiff_t>(index));
    };
    const auto take = [&]() {
        void* record = pool.take();
        ASSERT_FALSE(model.empty());
        EXPECT_EQ(record, model.front());
        model.pop_front();
        // A taken record's first word is the caller's: a pool still reading it would follow this.
        *static_cast<std::uintptr_t*>(record) = 0x10;
        out.push_back(record);
    };
    // Rounds of (gives, takes): single records, short and long runs, every record out and back.
    struct Round {
        int gives;
        int takes;
    };
    int step = 0;
    for (Round round : { Round { 1, 1 }, Round { 5, 2 }, Round { 3, 6 }, Round { 14, 3 }, Round { 4, 15 },
             Round { 18, 18 }, Round { 7, 1 }, Round { 2, 8 } }) {
        // Stepping by 7 modulo the shrinking size scatters the gives over both blocks: from 18
        // records, steps 1, 2 and 3 pick indexes 7, 14 and 5. The rounds leave 18, 15, 18, 7, 18,
        // 18, 12 and 18 records out, so the takes stay within what was given back.
        for (int i = 0; i < round.gives; ++i)
            give((static_cast<std::size_t>(step++) * 7) % out.size());
        for (int i = 0; i < round.takes; ++i)
            take();
        EXPECT_EQ(pool.inUse(), static_cast<std::int32_t>(out.size()));
    }
    EXPECT_EQ(pool.blockCount(), 2u) << "no take found the free list empty";
    for (void* record : out)
        pool.give(record, false);
}
