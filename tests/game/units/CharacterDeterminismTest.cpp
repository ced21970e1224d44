#include "tests/game/units/CharacterFixture.h"

#include "engine/core/FastMath.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>

namespace {

constexpr std::int32_t TOP = FaceIndex::top;
constexpr int TURNS = 360;
constexpr std::int32_t FIGHTERS_PER_SIDE = 4;

struct TurnRecord {
    std::uint64_t hash = 0;
    std::vector<std::string> lines;
    bool operator==(const TurnRecord&) const = default;
};

// A character's digest from the buffered words, as the digest was first defined.
std::uint64_t bufferedDigest(const TerrainCharacter* c)
{
    CharacterDigest digest;
    writeOneCharacter(digest, c);
    return digest.value();
}

// What the battle went through, so that the determinism test shows it covered each behaviour.
struct Coverage {
    bool climbed = false;
    bool fell = false;
    bool knockedBack = false;
    bool poisoned = false;
    bool engaged = false;
    int died = 0;
};

class CharacterDeterminismTest : public CharacterTest {
public:
    TerrainNPC* find(std::int32_t id) const
    {
        return dynamic_cast<TerrainNPC*>(terrain->findCharacterById(id));
    }

    // Arms the character with a melee and a ranged weapon of its own, the ranged one in hand.
    static void arm(TerrainNPC& npc)
    {
        npc.meleeWeapon = weaponOf(npc.unitId, npc.team, true);
        npc.rangedWeapon = weaponOf(npc.unitId, npc.team, false);
        npc.rangedWeapon->range = 400.0f;
        npc.currentWeapon = npc.rangedWeapon.get();
        npc.rewardValue = 30;
        npc.dodgeChance = 0.2f;
        npc.maxHp = 20.0f;
        npc.hp = 20.0f;
    }

    // A seeded battle: two sides walk at each other over a wall, one character falls off a
    // tower whose top is removed, hits knock back and poison, the nearest enemies lock in melee
    // and strike until some die. Returns each turn's hash and ">> " lines; `eachTurn` runs
    // after every turn.
    std::vector<TurnRecord> runBattle(Coverage& seen, const std::function<void()>& eachTurn = {})
    {
        std::vector<std::array<std::int32_t, 3>> extra;
        for (std::int32_t yy = 1; yy <= 2; ++yy) {
            for (std::int32_t zz = 0; zz < 8; ++zz) {
                extra.push_back({ 8, yy, zz });
            }
        }
        for (std::int32_t yy = 1; yy <= 3; ++yy) {
            extra.push_back({ 3, yy, 6 });
        }
        makeTerrain(16, 6, 8, extra);
        addCommander(1);
        addCommander(2);
        LockstepCapture capture;
        std::vector<std::int32_t> left;
        std::vector<std::int32_t> right;
        for (std::int32_t i = 0; i < FIGHTERS_PER_SIDE; ++i) {
            TerrainNPC* a = standingNpc(1, 1, 0, 2 * i);
            TerrainNPC* b = standingNpc(2, 14, 0, 2 * i + 1);
            arm(*a);
            arm(*b);
            left.push_back(a->unitId);
            right.push_back(b->unitId);
            a->moveToCell(13, 0, 2 * i, TOP, false);
            b->moveToCell(2, 0, 2 * i + 1, TOP, false);
        }
        TerrainNPC* faller = standingNpc(1, 3, 3, 6);
        arm(*faller);
        const std::int32_t fallerId = faller->unitId;
        auto blow = weaponOf(-1, 2, false);
        blow->power = 2.0f;
        blow->poisonChance = 0.5f;
        blow->poisonDuration = 3.0f;
        blow->stunChance = 0.2f;
        blow->stunDuration = 0.5f;
        std::vector<TurnRecord> records;
        for (int turn = 0; turn < TURNS; ++turn) {
            if (turn == 20) {
                terrain->removeBlockAt(3, 3, 6);
            }
            if (turn == 45 || turn == 90) {
                for (std::int32_t id : left) {
                    if (TerrainNPC* npc = find(id)) {
                        npc->takeWeaponHit(blow.get(), 2.0f, 1.0f, 0.0f, 0.5f);
                    }
                }
            }
            if (turn >= 60 && turn % 10 == 0) {
                engageNearest(left, right, seen);
            }
            terrain->update();
            Object::runPendingDeletions();
            for (const ITerrainCharacter* c : terrain->characters) {
                const auto* npc = dynamic_cast<const TerrainNPC*>(c);
                seen.climbed = seen.climbed || npc->isOnBlockSide();
                seen.knockedBack = seen.knockedBack || npc->isKnockedBack();
                seen.fell = seen.fell || (npc->unitId == fallerId && npc->isKnockedBack());
                seen.poisoned = seen.poisoned || npc->isPoisoned();
            }
            records.push_back({ stateHash(), capture.take() });
            if (eachTurn) {
                eachTurn();
            }
        }
        seen.died = static_cast<int>(2 * FIGHTERS_PER_SIDE + 1 - terrain->characters.size());
        return records;
    }

    // The first pair of enemies within melee reach locks in melee and the left one strikes.
    void engageNearest(const std::vector<std::int32_t>& left, const std::vector<std::int32_t>& right, Coverage& seen)
    {
        for (std::int32_t a : left) {
            for (std::int32_t b : right) {
                TerrainNPC* x = find(a);
                TerrainNPC* y = find(b);
                if (x == nullptr || y == nullptr || x->isKnockedBack() || y->isKnockedBack()) {
                    continue;
                }
                const std::array<float, 3> p = x->getCenterPosition();
                const std::array<float, 3> q = y->getCenterPosition();
                const float dx = p[0] - q[0];
                const float dz = p[2] - q[2];
                if (dx * dx + dz * dz > TerrainCharacter::meleeReach * TerrainCharacter::meleeReach) {
                    continue;
                }
                x->setAttackTargetUnit(y);
                x->followTargetUnit(y);
                x->setState(static_cast<int16_t>(TerrainCharacter::STATE_ATTACKING));
                y->setState(static_cast<int16_t>(TerrainCharacter::STATE_ATTACKING));
                x->currentWeapon = x->meleeWeapon.get();
                x->engageMelee(y);
                seen.engaged = seen.engaged || (x->meleeEngaged != 0 && y->meleeEngaged != 0);
                if (!y->rollDodge(x->currentWeapon)) {
                    y->takeWeaponHit(x->currentWeapon, 9.0f, -dx, 0.0f, -dz);
                }
                return;
            }
        }
    }
};

} // namespace

TEST_F(CharacterDeterminismTest, TwoRunsAfterAFullResetGiveTheSameHashesAndLinesEveryTurn)
{
    Coverage first;
    const std::vector<TurnRecord> one = runBattle(first);
    EXPECT_TRUE(first.climbed);
    EXPECT_TRUE(first.fell);
    EXPECT_TRUE(first.knockedBack);
    EXPECT_TRUE(first.poisoned);
    EXPECT_TRUE(first.engaged);
    EXPECT_GT(first.died, 0);

    // A full reset; the engine objects' ids and unique ids stay advanced.
    terrain.reset();
    Object::runPendingDeletions();
    resetAll();
    for (int i = 0; i < 37; ++i) {
        nextUniqueId();
        Object spare;
    }
    Coverage second;
    const std::vector<TurnRecord> two = runBattle(second);
    ASSERT_EQ(one.size(), two.size());
    for (std::size_t turn = 0; turn < one.size(); ++turn) {
        ASSERT_EQ(one[turn].hash, two[turn].hash) << "turn " << turn;
        ASSERT_EQ(one[turn].lines, two[turn].lines) << "turn " << turn;
    }
    EXPECT_EQ(second.died, first.died);
}

TEST_F(CharacterDeterminismTest, TheHashTakesCharactersInIdOrderWhateverTheListOrder)
{
    makeTerrain(6, 3, 6);
    TerrainNPC* a = standingNpc(1, 1, 0, 1);
    TerrainNPC* b = standingNpc(2, 4, 0, 4);
    const std::uint64_t listed = stateHash();
    terrain->characters = { terrain->characters[1], terrain->characters[0] };
    EXPECT_EQ(stateHash(), listed);
    // A synchronised field changes it.
    b->poison(1.0f, 2.0f);
    EXPECT_NE(stateHash(), listed);
    (void)a;
}

// The digest mixed as the words come equals the buffered one for every count of words it is
// told of beforehand, and a count other than the one told is reported.
TEST(CharacterDigestTest, TheStreamedDigestEqualsTheBufferedOneForEveryAnnouncedCount)
{
    for (std::size_t words : { 0u, 1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u, 31u, 58u, 96u }) {
        SCOPED_TRACE(words);
        CharacterDigest buffered;
        StreamingCharacterDigest streamed(words);
        for (std::size_t i = 0; i < words; ++i) {
            // Words of every kind the writers take, in a varying order.
            const auto k = static_cast<std::int32_t>(i);
            switch (i % 3) {
            case 0:
                buffered.writeInt32("i", -7 * k - 1);
                streamed.writeInt32("i", -7 * k - 1);
                break;
            case 1:
                buffered.writeFloat("f", 0.25f * static_cast<float>(k) - 3.0f);
                streamed.writeFloat("f", 0.25f * static_cast<float>(k) - 3.0f);
                break;
            default:
                buffered.writeBool("b", k % 2 == 0);
                streamed.writeBool("b", k % 2 == 0);
                break;
            }
        }
        EXPECT_TRUE(streamed.complete());
        EXPECT_EQ(streamed.value(), buffered.value());
        streamed.writeInt32("extra", 1);
        EXPECT_FALSE(streamed.complete());
    }
    StreamingCharacterDigest tooFew(3);
    tooFew.writeInt32("i", 1);
    EXPECT_FALSE(tooFew.complete());
    // The count itself is part of the digest.
    CharacterDigest one;
    CharacterDigest two;
    one.writeInt32("i", 0);
    two.writeInt32("i", 0);
    two.writeInt32("i", 0);
    EXPECT_NE(one.value(), two.value());
}

// Every turn of the seeded battle, each character's digest as the per-turn hash takes it is
// the one over its buffered words.
TEST_F(CharacterDeterminismTest, EveryCharactersDigestIsTheBufferedOneEveryTurnOfTheBattle)
{
    Coverage seen;
    std::size_t compared = 0;
    runBattle(seen, [&] {
        for (const TerrainCharacter* c : charactersInIdOrder(*terrain)) {
            ASSERT_EQ(characterDigest(c), bufferedDigest(c)) << "character " << c->unitId;
            ++compared;
        }
    });
    EXPECT_TRUE(seen.engaged);
    EXPECT_GT(seen.died, 0);
    // The survivors at least, every turn.
    EXPECT_GE(compared, static_cast<std::size_t>(TURNS) * (2 * FIGHTERS_PER_SIDE + 1 - seen.died));
}

// A character of the base class writes its own fields only, and its digest is the buffered one
// also while it is poisoned, knocked back and hurt.
TEST_F(CharacterDeterminismTest, ACharacterOfTheBaseClassHasTheBufferedDigest)
{
    makeTerrain(6, 3, 6);
    auto* plain = new TerrainCharacter(terrain.get());
    plain->unitId = 5;
    plain->team = 2;
    standOn(*plain, 2, 0, 2);
    ASSERT_EQ(plain->asNPC(), nullptr);
    TerrainNPC* npc = standingNpc(1, 4, 0, 4);
    npc->followTargetUnit(plain);
    const std::uint64_t before = characterDigest(plain);
    EXPECT_EQ(before, bufferedDigest(plain));
    EXPECT_EQ(characterDigest(npc), bufferedDigest(npc));
    plain->poison(1.0f, 2.0f);
    plain->knockBack(false, 3.0f, 4.0f, 0.0f);
    plain->takeDamage(0, 1.5f, 0.0f);
    EXPECT_NE(characterDigest(plain), before);
    EXPECT_EQ(characterDigest(plain), bufferedDigest(plain));
    EXPECT_EQ(characterDigest(npc), bufferedDigest(npc));
}
