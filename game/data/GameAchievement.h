// GameAchievement: an achievement with its texts, optional tracked counter and unlock
// announcement, and the process-wide registry of achievements by type.
#pragma once

#include "engine/core/EventDispatcher.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Sent on `achievementEvents` when an achievement unlocks (a DataEvent with "type" and the
// six texts).
inline constexpr int32_t ACHIEVEMENT_UNLOCKED = 512;
// The tag of the on-screen unlock message and its seconds.
inline constexpr int32_t ACHIEVEMENT_MESSAGE_TAG = 513;
inline constexpr float ACHIEVEMENT_MESSAGE_SECONDS = 2.0f;
inline constexpr double ACHIEVEMENT_EARNED_PERCENT = 100.0;
inline constexpr int32_t TEST_ACHIEVEMENT_TYPE = 12908;
inline constexpr int32_t NOT_TRACKED = -1;

class GameAchievement : public Object {
public:
    explicit GameAchievement(int32_t achievementType);
    ~GameAchievement() override;

    // A target and a counter are set.
    virtual bool isTracked() const;
    virtual bool isTargetReached() const;
    // 0 untracked; else counter / target (or target / counter when descending), at most 1;
    // a zero divisor gives 1 when the target is reached, else 0.
    virtual float getTargetFraction() const;
    virtual void setProgressSource(const int32_t* counter);
    // Announces the unlock once: flag, the player's record, the event, the platform report,
    // the sound and the on-screen message.
    virtual void unlock();
    virtual bool checkAndUnlock();
    virtual void define();
    virtual bool shouldUnlock();
    virtual float getProgress();

    const int32_t* progressSource = nullptr;
    bool hasProgressSource = false;
    int32_t type = 0;
    int32_t gameLevel = -1;
    int32_t target = NOT_TRACKED;
    bool unlocked = false;
    bool ascending = true;
    std::string name;
    std::string idName;
    std::string description;
    std::string iconFile;
    std::string imageFile;
    std::string modelFile;
};

EventDispatcher& achievementEvents();
// The sound of an unlock; empty until the game's achievements exist.
std::string& achievementSound();
// How the current player records an unlock (its saved "achievement" + type); the player
// installs it, the default records nothing.
void setAchievementRecorder(std::function<void(int32_t type)> recorder);

// Takes ownership; an achievement registered under the same type is destroyed.
void registerAchievement(GameAchievement* achievement);
void registerTestAchievement();
void clearAchievements();
void resetAchievementUnlocks();
GameAchievement* findAchievement(int32_t type);
// Unlocks a registered achievement; its unlocked flag, false when none is registered.
bool unlockAchievement(int32_t type);
// Every registered achievement, in type order.
std::vector<GameAchievement*> registeredAchievements();
