// CharacterStateFields: the synchronised fields of the terrain's characters in the fixed order
// in which the per-turn state hash and the state dumps take them - the characters in unit-id
// order, each with its identity, position, attachment, timers, health, experience, walk and
// targets, and its path; the hash takes one digest of them per character. Written for any
// writer with beginObject, writeInt32, writeFloat and writeBool, so that the characters do not
// depend on the lockstep machinery that hashes them.
//
// A path's id stays out: the engine objects' counter gives it, and peers whose interfaces made
// other objects differ in it. Presentation stays out too: the light, icons, rings, animations
// and selection differ between devices that simulate alike.
#pragma once

#include "game/units/TerrainCharacter.h"
#include "game/units/TerrainNPC.h"
#include "game/world/Terrain.h"
#include "game/world/TerrainPath.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <initializer_list>
#include <vector>

// Object kind of a character's entry in the hash.
inline constexpr int32_t CHARACTER_OBJECT_KIND = 12;

// The terrain's characters of this group, in unit-id order (ids are unique: the serial counter
// hands them out).
std::vector<const TerrainCharacter*> charactersInIdOrder(const Terrain& terrain);

template <typename Writer> void writePathFields(Writer& writer, const TerrainPath& path)
{
    writer.writeInt32("pathIndex", path.getCurrentIndex());
    writer.writeFloat("pathTravelled", path.getTravelled());
    writer.writeFloat("pathFraction", path.getFraction());
    writer.writeBool("pathFailed", path.isFailed());
    writer.writeBool("pathFinished", path.isFinished());
    writer.writeBool("pathPartial", path.isPartial());
    writer.writeInt32("pathCap", path.iterationCap);
    writer.writeInt32("pathPoints", path.getPointCount());
}

// A 64-bit digest of one character's fields. The words are gathered first and mixed a 32-bit
// word at a time over four lanes with the state in registers (the per-turn hash takes one
// digest per character: hashing every field byte by byte would cost most of a turn).
class CharacterDigest {
public:
    static constexpr std::uint64_t start = 0xcbf29ce484222325ull;
    static constexpr std::uint64_t multiplier = 0x9e3779b97f4a7c15ull;
    // More than a character writes; further words would fold into the last.
    static constexpr std::size_t capacity = 96;

    void beginObject(int32_t kind, int32_t id)
    {
        add(static_cast<std::uint32_t>(kind));
        add(static_cast<std::uint32_t>(id));
    }
    void writeInt32(const char* /*name*/, int32_t value) { add(static_cast<std::uint32_t>(value)); }
    void writeFloat(const char* /*name*/, float value) { add(std::bit_cast<std::uint32_t>(value)); }
    void writeBool(const char* /*name*/, bool value) { add(value ? 1u : 0u); }
    std::uint64_t value() const
    {
        std::array<std::uint64_t, 4> lane { start, start ^ count, start + 1, start + 2 };
        std::size_t i = 0;
        for (; i + 3 < count; i += 4) {
            lane[0] = (lane[0] ^ words[i]) * multiplier;
            lane[1] = (lane[1] ^ words[i + 1]) * multiplier;
            lane[2] = (lane[2] ^ words[i + 2]) * multiplier;
            lane[3] = (lane[3] ^ words[i + 3]) * multiplier;
        }
        for (std::size_t k = 0; i < count; ++i, ++k) {
            lane[k] = (lane[k] ^ words[i]) * multiplier;
        }
        std::uint64_t h = start;
        for (std::uint64_t value : lane) {
            h = (h ^ value ^ (value >> 29)) * multiplier;
        }
        return h ^ (h >> 32);
    }

private:
    void add(std::uint32_t word)
    {
        if (count < capacity) {
            words[count++] = word;
        } else {
            words[capacity - 1] = words[capacity - 1] * 31u + word;
        }
    }
    std::array<std::uint32_t, capacity> words;
    std::size_t count = 0;
};

// The same digest as CharacterDigest, mixed as the words are written: told the number of words
// beforehand (lane 1 starts from it), it keeps the four lanes in registers and turns them by
// one lane a word, so nothing is stored between the fields. Each word still goes into lane
// (index mod 4) in the order written, which is what makes the values equal; a character
// that writes another number of words than announced is digested again by CharacterDigest.
class StreamingCharacterDigest {
public:
    explicit StreamingCharacterDigest(std::size_t expectedWords)
        : expected(expectedWords)
        , l0(CharacterDigest::start)
        , l1(CharacterDigest::start ^ expectedWords)
        , l2(CharacterDigest::start + 1)
        , l3(CharacterDigest::start + 2)
    {
    }

    void beginObject(int32_t kind, int32_t id)
    {
        add(static_cast<std::uint32_t>(kind));
        add(static_cast<std::uint32_t>(id));
    }
    void writeInt32(const char* /*name*/, int32_t value) { add(static_cast<std::uint32_t>(value)); }
    void writeFloat(const char* /*name*/, float value) { add(std::bit_cast<std::uint32_t>(value)); }
    void writeBool(const char* /*name*/, bool value) { add(value ? 1u : 0u); }

    // Whether the words written were as many as announced (and no more than CharacterDigest
    // keeps apart); only then is value() CharacterDigest's.
    bool complete() const { return written == expected && written <= CharacterDigest::capacity; }
    std::uint64_t value() const
    {
        // After n words, l0 holds lane n mod 4, l1 the next, and so on; the lanes are folded
        // in lane order.
        switch (written % 4) {
        case 0:
            return fold(l0, l1, l2, l3);
        case 1:
            return fold(l3, l0, l1, l2);
        case 2:
            return fold(l2, l3, l0, l1);
        default:
            return fold(l1, l2, l3, l0);
        }
    }

private:
    void add(std::uint32_t word)
    {
        const std::uint64_t mixed = (l0 ^ word) * CharacterDigest::multiplier;
        l0 = l1;
        l1 = l2;
        l2 = l3;
        l3 = mixed;
        ++written;
    }
    static std::uint64_t fold(std::uint64_t lane0, std::uint64_t lane1, std::uint64_t lane2, std::uint64_t lane3)
    {
        std::uint64_t h = CharacterDigest::start;
        for (std::uint64_t value : { lane0, lane1, lane2, lane3 }) {
            h = (h ^ value ^ (value >> 29)) * CharacterDigest::multiplier;
        }
        return h ^ (h >> 32);
    }
    std::size_t expected;
    std::size_t written = 0;
    std::uint64_t l0;
    std::uint64_t l1;
    std::uint64_t l2;
    std::uint64_t l3;
};

// One character's fields; `npc` is the character as the computer-moved class, or null. The
// reads call no virtual operation: the hash takes these fields of every character every turn.
template <typename Writer> void writeCharacterWords(Writer& writer, const TerrainCharacter* c, const TerrainNPC* npc)
{
    writer.beginObject(CHARACTER_OBJECT_KIND, c->unitId);
    writer.writeInt32("state", c->TerrainCharacter::characterState());
    writer.writeInt32("typeId", c->typeId);
    writer.writeInt32("team", c->team);
    writer.writeInt32("playerId", c->playerId);
    writer.writeFloat("x", c->x);
    writer.writeFloat("y", c->y);
    writer.writeFloat("z", c->z);
    writer.writeFloat("rotationY", c->rotationY);
    writer.writeFloat("attachedX", c->attachedCell[0]);
    writer.writeFloat("attachedY", c->attachedCell[1]);
    writer.writeFloat("attachedZ", c->attachedCell[2]);
    writer.writeInt32("attachedFace", c->attachedFace);
    writer.writeInt32("frameCounter", c->frameCounter);
    writer.writeFloat("stunTime", c->stunTime);
    writer.writeFloat("slowTime", c->slowTime);
    writer.writeFloat("poisonStrength", c->poisonStrength);
    writer.writeFloat("poisonTime", c->poisonTime);
    writer.writeFloat("invulnerableTime", c->invulnerableTime);
    writer.writeBool("knockedBack", c->knockedBack != 0);
    writer.writeFloat("knockBackX", c->knockBackVelocity[0]);
    writer.writeFloat("knockBackY", c->knockBackVelocity[1]);
    writer.writeFloat("knockBackZ", c->knockBackVelocity[2]);
    writer.writeBool("revealed", c->revealed != 0);
    writer.writeBool("orderToggle", c->orderToggle != 0);
    writer.writeFloat("hp", c->hp);
    writer.writeFloat("maxHp", c->maxHp);
    writer.writeInt32("dead", c->dead);
    writer.writeInt32("level", c->level);
    writer.writeFloat("experience", c->experience);
    if (npc == nullptr) {
        return;
    }
    writer.writeInt32("aiThinkCountdown", npc->aiThinkCountdown);
    writer.writeInt32("destinationBlockId", npc->destinationBlockId);
    writer.writeBool("hasDestination", npc->hasDestinationFlag != 0);
    writer.writeFloat("destinationX", npc->destinationCell[0]);
    writer.writeFloat("destinationY", npc->destinationCell[1]);
    writer.writeFloat("destinationZ", npc->destinationCell[2]);
    writer.writeInt32("stepIndex", npc->stepIndex);
    writer.writeInt32("moveTransition", npc->moveTransition);
    writer.writeInt32("savedSearchCap", npc->savedSearchCap);
    writer.writeBool("searchWidened", npc->searchWidened != 0);
    writer.writeFloat("desiredFacing", npc->desiredFacing);
    writer.writeInt32("attackTargetId", npc->attackTargetId);
    writer.writeFloat("attackTargetX", npc->attackTargetCell[0]);
    writer.writeFloat("attackTargetY", npc->attackTargetCell[1]);
    writer.writeFloat("attackTargetZ", npc->attackTargetCell[2]);
    const TerrainCharacter* followed = npc->followedTarget();
    writer.writeInt32("followedUnit", followed != nullptr ? followed->unitId : -1);
    writer.writeBool("meleeEngaged", npc->meleeEngaged != 0);
    writer.writeInt32("meleeOpponentId", npc->meleeOpponentId);
    writer.writeFloat("aimTimer", npc->aimTimer);
    writePathFields(writer, *npc->getMovePath());
}

template <typename Writer> void writeOneCharacter(Writer& writer, const TerrainCharacter* c)
{
    writeCharacterWords(writer, c, c->asNPC());
}

// Every character's fields, named (state dumps and tests).
template <typename Writer> void writeCharacterFields(Writer& writer, const Terrain& terrain)
{
    for (const TerrainCharacter* c : charactersInIdOrder(terrain)) {
        writeOneCharacter(writer, c);
    }
}

// The words a character writes: its own fields, and with the computer-moved class's fields
// and path.
inline constexpr std::size_t CHARACTER_DIGEST_WORDS = 31;
inline constexpr std::size_t NPC_DIGEST_WORDS = 58;

// One character's digest: CharacterDigest's value over writeOneCharacter's words.
inline std::uint64_t characterDigest(const TerrainCharacter* c)
{
    const TerrainNPC* npc = c->asNPC();
    StreamingCharacterDigest streamed(npc != nullptr ? NPC_DIGEST_WORDS : CHARACTER_DIGEST_WORDS);
    writeCharacterWords(streamed, c, npc);
    if (streamed.complete()) [[likely]] {
        return streamed.value();
    }
    CharacterDigest digest;
    writeOneCharacter(digest, c);
    return digest.value();
}

// The per-turn hash's entry: the number of characters and one digest over their digests in id
// order (one entry, so that the lockstep writer's byte-by-byte hashing stays off the
// characters; writeCharacterFields names every field when a desync needs them).
template <typename Writer> void writeCharacterDigests(Writer& writer, const Terrain& terrain)
{
    const std::vector<const TerrainCharacter*> list = charactersInIdOrder(terrain);
    std::uint64_t all = CharacterDigest::start;
    for (const TerrainCharacter* c : list) {
        all = (all ^ characterDigest(c)) * CharacterDigest::multiplier;
        all ^= all >> 32;
    }
    writer.beginObject(CHARACTER_OBJECT_KIND, static_cast<int32_t>(list.size()));
    writer.writeUint64("characters", all);
}
