#include "EffectsTestFixture.h"
#include "engine/effects/ParticleSystem.h"

TEST_F(EffectsTest, The4097thAdvancedParticleAddsOneBlockOf1024)
{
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
    for (Row row : { Row { 1, 8 }, Row { 9, 16 }, Row { 17, 32 }, Row { 40, 64 }, Row { 100, 128 } }) {
        EXPECT_TRUE(reserveParticleAnimations(*p, row.count));
        EXPECT_EQ(p->animationCapacity, row.capacity) << row.count;
    }
    EXPECT_FALSE(reserveParticleAnimations(*p, 200)) << "beyond 128 entries is refused";
    EXPECT_EQ(p->animationCapacity, 128);
    releaseAnimationBlock(*p);
    ParticleAnimation entry;
    entry.start = 7.0f;
    for (int i = 0; i < 130; ++i)
        addParticleAnimation(*p, entry);
    EXPECT_EQ(p->animationCount, 128) << "a particle holds at most 128 entries";
    EXPECT_EQ(p->animations[0].start, 7.0f);
}
