// Levelable: the level and experience mixin of characters: experience scaled by a multiplier
// levels the object up one level at a time along a fixed curve, up to a maximum level.
#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>

inline constexpr int32_t DEFAULT_MAX_LEVEL = 99;
// Experience to reach level n is this x n - this.
inline constexpr int64_t EXPERIENCE_PER_LEVEL = 100;

// The mixin's fields and operations, held as a virtual base so code with only this can grant
// experience and read levels.
class ILevelable {
public:
    virtual ~ILevelable() = default;

    virtual void addExperience(float amount) = 0;
    virtual void setExperience(float value) = 0;
    virtual void setTotalExperience(float value) = 0;
    virtual float getExperienceForNextLevel() = 0;
    virtual float getTotalExperienceForNextLevel() = 0;
    virtual float getExperienceForLevel(int32_t n) = 0;
    virtual float getTotalExperienceForLevel(int32_t n) = 0;
    virtual void setLevel(int32_t n, bool withExperience) = 0;
    virtual void onLevelChanged(int32_t oldLevel) = 0;
    virtual void levelUp() = 0;

    int32_t level = 1;
    int32_t maxLevel = DEFAULT_MAX_LEVEL;
    // Gathered inside the current level.
    float experience = 0.0f;
    float totalExperience = 0.0f;
    float previousExperience = 0.0f;
    float previousTotalExperience = 0.0f;
    float experienceMultiplier = 1.0f;
};

// max(100 x n - 100, 0), saturated at the largest 32-bit value.
inline float levelExperience(int32_t n)
{
    const int64_t value = EXPERIENCE_PER_LEVEL * static_cast<int64_t>(n) - EXPERIENCE_PER_LEVEL;
    const int64_t bounded = std::clamp<int64_t>(value, 0, std::numeric_limits<int32_t>::max());
    return static_cast<float>(static_cast<double>(bounded));
}

// The sum of levelExperience(1..n): 50 x n x (n - 1), 0 below level 1.
inline float totalLevelExperience(int32_t n)
{
    if (n < 1) {
        return 0.0f;
    }
    const double value
        = static_cast<double>(EXPERIENCE_PER_LEVEL / 2) * static_cast<double>(n) * (static_cast<double>(n) - 1.0);
    return static_cast<float>(value);
}

// T is an Object (the chain's stat layer in the game, a stand-in in tests).
template <typename T> class Levelable : public T, public virtual ILevelable {
public:
    Levelable() { this->addIntProperty("Levelable", 1, true); }

    void addExperience(float amount) override
    {
        previousExperience = experience;
        previousTotalExperience = totalExperience;
        experience += experienceMultiplier * amount;
        totalExperience += experienceMultiplier * amount;
        levelUpLoop();
    }
    void setExperience(float value) override
    {
        previousExperience = experience;
        experience = value;
        levelUpLoop();
    }
    void setTotalExperience(float value) override
    {
        previousExperience = experience;
        previousTotalExperience = totalExperience;
        totalExperience = value;
        experience = value;
        setLevel(0, false);
        levelUpLoop();
    }
    virtual void onExperienceChanged() { }
    float getExperienceForNextLevel() override { return getExperienceForLevel(level + 1); }
    float getTotalExperienceForNextLevel() override { return getTotalExperienceForLevel(level + 1); }
    float getExperienceForLevel(int32_t n) override { return levelExperience(n); }
    float getTotalExperienceForLevel(int32_t n) override { return totalLevelExperience(n); }
    void setLevel(int32_t n, bool withExperience) override
    {
        const int32_t m = maxLevel < n ? maxLevel : std::max(n, 1);
        if (withExperience) {
            setTotalExperience(getTotalExperienceForLevel(m));
            return;
        }
        const int32_t old = level;
        level = m;
        onLevelChanged(old);
    }
    void onLevelChanged(int32_t oldLevel) override { (void)oldLevel; }
    void levelUp() override { setLevel(level + 1, false); }

private:
    void levelUpLoop()
    {
        float need = getExperienceForNextLevel();
        while (level < maxLevel) {
            if (experience < need) {
                onExperienceChanged();
                return;
            }
            experience -= need;
            levelUp();
            need = getExperienceForNextLevel();
        }
        experience = 0.0f;
        onExperienceChanged();
    }
};
