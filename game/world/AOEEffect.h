// AOEEffect: the area engine. It holds a list of area records around one centre and, about
// once a second, applies each record's modifiers, heals, damage and weapon hits to the
// characters or acting blocks inside it, and takes the modifiers away again from those that
// left. Area blocks own one each; characters get one through which their equipment, items
// and abilities make areas.
//
// The process-wide area registry (object id -> the area keys acting on it) keeps two areas of
// the same key (two banners) from acting twice on one object, across effects.
//
// Determinism. Everything runs inside the lockstep turn; objects are keyed by their
// simulation ids (unit ids and block serial numbers, from the one serial counter), walks run
// in list order, the maps are ordered. A pass's heals, damage and hits may kill characters or
// destroy blocks: the walks read the live lists by index and skip dead, destroyed and removed
// objects. Record ids come from `nextUniqueId` and only identify (they stay out of the state
// hash). Sounds pick from generator A.
//
// Threads: the game thread only.
#pragma once

#include "engine/core/Object.h"
#include "engine/core/WeakReference.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

class Block;
class GameWeapon;
class ITerrainCharacter;
class Terrain;

namespace AreaTarget {
inline constexpr std::int32_t blocks = 0;
inline constexpr std::int32_t characters = 1;
} // namespace AreaTarget

namespace AreaSide {
inline constexpr std::int32_t own = 0;
inline constexpr std::int32_t others = 1;
inline constexpr std::int32_t all = 2;
} // namespace AreaSide

// One area of an effect: its reach, filters and what it does to what is inside.
struct AreaRecord {
    static constexpr float unlimitedSeconds = 999999.0f;

    AreaRecord();
    ~AreaRecord();
    AreaRecord(const AreaRecord&) = delete;
    AreaRecord& operator=(const AreaRecord&) = delete;

    std::int32_t id = 0;
    std::int32_t key = 0;
    std::int32_t lookType = 0;
    float secondsLeft = unlimitedSeconds;
    std::uint8_t affectsOwner = 1;
    std::uint8_t repeatModifiers = 0;
    float radius = 0.0f;
    float depthDivisor = 1.0f;
    float radiusBonus = 0.0f;
    std::int32_t targetClass = AreaTarget::characters;
    std::int32_t side = AreaSide::own;
    std::int32_t typeFilter = -1;
    std::int32_t raceFilter = -1;
    std::int32_t playerFilter = -1;
    std::int32_t interceptBonus = 0;
    float maxHpBonus = 0.0f;
    float speedBonus = 0.0f;
    float accuracyBonus = 0.0f;
    float dodgeBonus = 0.0f;
    float rangedDodgeBonus = 0.0f;
    float meleeDodgeBonus = 0.0f;
    float healPerPass = 0.0f;
    float resistanceBonus = 0.0f;
    float damagePerPass = 0.0f;
    float protectionBonus = 0.0f;
    float armorBonus = 0.0f;
    float meleeArmorBonus = 0.0f;
    float rangedArmorBonus = 0.0f;
    float damageBonus = 0.0f;
    float meleeDamageBonus = 0.0f;
    float rangedDamageBonus = 0.0f;
    float distanceBonus = 0.0f;
    std::unique_ptr<GameWeapon> weapon;

    // ---- what the abilities, items and equipment need beyond the blocks' areas ----
    // Added to a character's targetable count on entry, taken away on release.
    std::int32_t targetabilityBonus = 0;
    // Rings only while set.
    std::uint8_t showRings = 1;
    // When 0 or more, only the character of that unit id.
    std::int32_t unitFilter = -1;
    // Values kept for the rules that read them (a med pack's period, an aura's strength).
    float periodicValue = 0.0f;
    float furtherValue = 0.0f;
    // The field equipment whose area effect plays on every object hit (-1: none).
    std::int32_t fieldEquipmentId = -1;

    // Kept by the walk over the characters, never part of the area's state: for each character
    // the area would consider, the place of its entry among the objects the area's key holds
    // (-1: not held), valid while neither the considered characters nor the held objects have
    // changed since it was worked out (their versions below).
    struct HeldPlaces {
        std::uint64_t candidatesVersion = 0;
        std::uint64_t heldVersion = 0;
        std::vector<std::int32_t> entryOf;
        // How many of those characters are held.
        std::size_t heldCandidates = 0;
    };
    HeldPlaces heldPlaces;
};

// The objects one area key affects, by object id in ascending order, each with the pass that
// last confirmed it. A sorted array: a pass confirms every object inside, so lookups dominate.
class AffectedObjects {
public:
    using Entry = std::pair<std::int32_t, std::int32_t>;

    AffectedObjects();

    // The pass slot of the object, or none.
    std::int32_t* find(std::int32_t objectId);
    // The same, starting from a hint: the place the last search of a walk ended. A walk that
    // meets the objects in id order finds each at its hint without a search; any other order
    // falls back to the search. The hint is left where this search ended.
    std::int32_t* findFrom(std::int32_t objectId, std::size_t& hint)
    {
        // The hint is the lower bound when the entry before it is smaller and the one at it is
        // not; otherwise the search finds the bound.
        std::size_t at = hint;
        const std::size_t count = entries.size();
        if (count == 0) {
            hint = 0;
            return nullptr;
        }
        if (!(at <= count && (at == 0 || entries[at - 1].first < objectId)
                && (at == count || entries[at].first >= objectId))) {
            at = lowerBound(objectId);
        }
        // Whether the object is there is worked out without a jump (a walk meets held and
        // unheld objects in no order a predictor could follow): past the end, the last entry
        // is read and not taken.
        const bool past = at == count;
        const std::size_t probe = past ? count - 1 : at;
        const bool found = !past & (entries[probe].first == objectId);
        hint = at + static_cast<std::size_t>(found);
        return found ? &entries[probe].second : nullptr;
    }
    bool contains(std::int32_t objectId) const;
    void set(std::int32_t objectId, std::int32_t pass);
    bool erase(std::int32_t objectId);
    // Drops every entry the predicate (object id, pass) holds for, in id order.
    template <typename Predicate> void eraseIf(Predicate predicate)
    {
        if (std::erase_if(entries, [&predicate](const Entry& entry) { return predicate(entry.first, entry.second); })
            != 0) {
            changed();
        }
    }
    // Changes whenever an object is taken in or dropped (a pass written to a slot changes
    // nothing); no two sets, nor one set before and after a change, share a version.
    std::uint64_t version() const { return version_; }
    // Every entry's slot was given this pass at once. Slots are only ever given the current
    // pass, and entries taken in later in it are given it too, so until the pass ends every
    // entry holds it and the pass's sweep has nothing to drop.
    void confirmAll(std::int32_t pass)
    {
        for (Entry& entry : entries) {
            entry.second = pass;
        }
        wholeSetPass = pass;
    }
    bool allConfirmedIn(std::int32_t pass) const { return wholeSetPass == pass; }
    bool empty() const { return entries.empty(); }
    std::size_t size() const { return entries.size(); }
    // The entries in id order, for walks that meet the objects in id order themselves.
    Entry* data() { return entries.data(); }
    std::vector<Entry>::const_iterator begin() const { return entries.begin(); }
    std::vector<Entry>::const_iterator end() const { return entries.end(); }

private:
    // The index of the first entry whose id is not below the id.
    std::size_t lowerBound(std::int32_t objectId) const;
    void changed();

    std::vector<Entry> entries;
    std::uint64_t version_ = 0;
    std::int32_t wholeSetPass = -1;
};

class AOEEffect : public Object {
public:
    static constexpr std::int32_t ownerKindBlock = 0;
    static constexpr std::int32_t ownerKindCharacter = 6;
    static constexpr std::int32_t damageTypeArea = 4;
    static constexpr float areaPiercing = 1.0f;

    explicit AOEEffect(Terrain* onTerrain);
    ~AOEEffect() override;

    // ---- the engine's operations, in the system's order ----
    virtual AreaRecord* findArea(std::int32_t areaId) const;
    // "aoeEffect_" and the key for index 0 or less, else "aoeEffect", the index, "_", the key.
    virtual std::string getRingName(const AreaRecord& area, std::int32_t index) const;
    virtual std::int32_t getAffectedKeyCount() const { return static_cast<std::int32_t>(affected.size()); }
    virtual bool isAffecting(std::int32_t objectId, const AreaRecord& area) const;
    virtual bool isInside(const AreaRecord& area, float x, float y, float z) const;
    virtual AreaRecord* addArea(std::int32_t key, std::int32_t targetClass, std::int32_t side, float radius);
    // Ends the records of the id at the next pass.
    virtual void removeArea(std::int32_t areaId);
    virtual bool applyToCharacter(AreaRecord& area, ITerrainCharacter& character);
    virtual void addCharacterModifiers(const AreaRecord& area, ITerrainCharacter& character);
    virtual bool releaseCharacter(AreaRecord& area, ITerrainCharacter& character);
    virtual void removeCharacterModifiers(const AreaRecord& area, ITerrainCharacter& character);
    virtual bool applyToBlock(AreaRecord& area, Block& block);
    virtual void addBlockModifiers(const AreaRecord& area, Block& block);
    virtual bool releaseBlock(AreaRecord& area, Block& block);
    virtual void removeBlockModifiers(const AreaRecord& area, Block& block);
    // Once a turn: a pass when the counter reaches the tick rate, else the counter counts.
    virtual void tick();
    virtual void runPass();
    // The effect is going: one last pass (on the game screen, when anything is affected)
    // releases everything at once, and the effect acts no more. The destructor does it when
    // nobody did before.
    virtual void finish();
    bool isFinished() const { return finished; }

    const std::vector<std::unique_ptr<AreaRecord>>& getAreas() const { return areas; }
    const std::map<std::int32_t, AffectedObjects>& getAffected() const { return affected; }
    Terrain* getTerrain() const { return terrain.get(); }

    // ---- fields, in the system's order ----
    std::int32_t tickCounter = 0;
    std::int32_t passCount = 0;
    std::int32_t ownerId = -1;
    std::int32_t ownerTeam = -1;
    std::int32_t ownerRace = -1;
    std::int32_t ownerKind = -1;
    std::uint8_t boxShape = 0;
    std::uint8_t enabled = 1;
    float centreX = 0.0f;
    float centreY = 0.0f;
    float centreZ = 0.0f;

private:
    // What a walk over the characters reads of one character. A pass reads it once and keeps
    // it for its later areas until a step of the pass may have changed a character (a hit,
    // healing, damage, a field effect, an object taken in or released); then every kept view
    // is read again. Only the order of reads differs from reading each time, never a value.
    struct CharacterView {
        ITerrainCharacter* character = nullptr;
        std::uint64_t generation = 0;
        std::int32_t id = 0;
        std::int32_t team = 0;
        std::array<float, 3> at {};
        bool dead = false;
        bool targetable = false;
        // The unit type and race, read only when a filter asks for them (most areas have
        // none), in the same generation and so with the same values as reading them at once.
        mutable bool filterValuesRead = false;
        mutable std::int32_t typeId = 0;
        mutable std::int32_t race = 0;

        std::int32_t unitType() const
        {
            readFilterValues();
            return typeId;
        }
        std::int32_t characterRace() const
        {
            readFilterValues();
            return race;
        }
        void readFilterValues() const;
    };

    static void readView(CharacterView& view, ITerrainCharacter* character);
    // The view of the list's character at the index, read again when it is out of date.
    const CharacterView& viewAt(std::size_t index, ITerrainCharacter* character)
    {
        if (index < views.size()) {
            const CharacterView& kept = views[index];
            if (kept.generation == viewGeneration && kept.character == character) {
                return kept;
            }
        }
        return refreshView(index, character);
    }
    const CharacterView& refreshView(std::size_t index, ITerrainCharacter* character);
    // Every character of the list with a current view (an empty place of the list reads as a
    // dead one), read once per generation.
    void refreshAllViews(const std::vector<ITerrainCharacter*>& characters);
    // Every kept view is out of date.
    void invalidateViews() { ++viewGeneration; }
    bool passesSide(const AreaRecord& area, std::int32_t team) const
    {
        if (area.side == AreaSide::own) {
            return team == ownerTeam;
        }
        if (area.side == AreaSide::others) {
            return team != ownerTeam;
        }
        return true;
    }
    bool actsNow() const;
    // The characters an area that only holds would consider (alive, targetable, of its side,
    // through its filters, not the skipped owner), from the kept views, in id order; kept for
    // the pass's later areas of the same filters until the views go out of date. False when
    // two of them share an id (the quick confirmation then leaves them all to the full steps).
    bool gatherCandidates(const AreaRecord& area);
    // The list index of the first considered character whose standing (inside and held, or
    // outside and not held) is not what it was; the list's size when none changed. The held
    // characters listed before it are confirmed for this pass.
    std::size_t confirmUnchanged(AreaRecord& area, AffectedObjects* objects, bool acting);
    void passOverCharacters(AreaRecord& area, bool timed);
    void passOverBlocks(AreaRecord& area, bool timed);
    void hitCharacter(AreaRecord& area, ITerrainCharacter& character, bool& soundPlayed);
    void forget(std::int32_t key, std::int32_t objectId);

    std::map<std::int32_t, AffectedObjects> affected;
    WeakPointer<Terrain> terrain;
    std::vector<std::unique_ptr<AreaRecord>> areas;
    bool finished = false;
    // The kept views by list index; a view is current while its generation is this one.
    std::vector<CharacterView> views;
    std::uint64_t viewGeneration = 1;
    // The generation in which every view of the list was last made current.
    std::uint64_t allViewsGeneration = 0;
    // The gathered characters (see gatherCandidates), by id, as columns.
    struct CandidateFilter {
        std::int32_t side = 0;
        std::int32_t team = 0;
        std::int32_t typeFilter = -1;
        std::int32_t raceFilter = -1;
        std::int32_t unitFilter = -1;
        bool skipsOwner = false;
        bool operator==(const CandidateFilter&) const = default;
    };
    CandidateFilter candidatesFilter;
    std::uint64_t candidatesGeneration = 0;
    bool candidatesUnique = true;
    std::vector<std::int32_t> candidateIds;
    std::vector<std::uint32_t> candidateIndices;
    std::vector<float> candidateX;
    std::vector<float> candidateY;
    std::vector<float> candidateZ;
    // Changes whenever a gathering gives other characters or other list places than the one
    // before; no two gatherings of different results share a version.
    std::uint64_t candidatesVersion = 0;
    std::vector<std::int32_t> previousIds;
    std::vector<std::uint32_t> previousIndices;
};

// The half-depth divisor of a box area: the record's, or 1 when that is 0 or less.
float boxDepthDivisor(const AreaRecord& area);

// ---- the process-wide area registry ----
const std::map<std::int32_t, std::set<std::int32_t>>& areaRegistry();
// Empties the registry. Called when a battle is set up, and by the world reset.
void clearAreaRegistry();
