/*
 * Keeps the achievements by type, decides from a watched counter when one is earned, and announces
 * the unlock. Callers register achievements, then either poll checkAndUnlock or force the result
 * through unlockAchievement; both end in unlock, which runs the announcement once per achievement
 * until the flag is reset. The registry, the sound and the recorder share one process-wide state.
 * Registered achievements belong to the registry, so pointers handed out are valid only until that
 * type is replaced or the registry is cleared.
 */
#include "game/data/GameAchievement.h"

#include "engine/core/Event.h"
#include "engine/core/SoundCalls.h"
#include "engine/online/IGameNetwork.h"
#include "engine/platform/CorvaneApplication.h"
#include "game/data/DataCollection.h"

#include <algorithm>
#include <map>
#include <memory>

namespace {

// Lets the registry's unique_ptr release achievements through the engine's destroy call instead of
// a plain delete.
struct DestroyAchievement {
    void operator()(GameAchievement* achievement) const { achievement->destroy(false); }
};

struct AchievementState {
    std::map<int32_t, std::unique_ptr<GameAchievement, DestroyAchievement>> registry;
    std::string sound;
    std::function<void(int32_t)> recorder;
};

AchievementState& achievementState()
{
    // Allocated once and not deleted, so no achievement is destroyed by static destruction at
    // process exit.
    static auto* instance = new AchievementState();
    return *instance;
}

} // namespace

EventDispatcher& achievementEvents()
{
    static auto* events = new EventDispatcher();
    return *events;
}

std::string& achievementSound()
{
    return achievementState().sound;
}

void setAchievementRecorder(std::function<void(int32_t type)> recorder)
{
    achievementState().recorder = std::move(recorder);
}

GameAchievement::GameAchievement(int32_t achievementType)
    : type(achievementType)
{
    // During construction a virtual call stays in this class, so a derived define is not reached
    // from here; a subclass has to fill in its own texts.
    define();
    addIntProperty("gameLevel", -1);
    achievementCollection().addItem(this);
}

GameAchievement::~GameAchievement()
{
    achievementCollection().removeItem(this);
}

bool GameAchievement::isTracked() const
{
    // A target equal to NOT_TRACKED (-1) means no target, so -1 cannot serve as a real goal.
    return target != NOT_TRACKED && hasProgressSource && progressSource != nullptr;
}

bool GameAchievement::isTargetReached() const
{
    if (!isTracked()) {
        return false;
    }
    // Ascending counters must climb to the target, descending ones must fall to it. With target
    // 60, a descending counter of 80 has not reached it and one of 50 has.
    return ascending ? *progressSource >= target : target >= *progressSource;
}

float GameAchievement::getTargetFraction() const
{
    if (!isTracked()) {
        return 0.0f;
    }
    const int32_t divisor = ascending ? target : *progressSource;
    if (divisor == 0) {
        return isTargetReached() ? 1.0f : 0.0f;
    }
    // Ascending, counter 30 of target 40 gives 0.75. Descending, target 60 with counter 80 also
    // gives 0.75, and counter 50 gives 1.2, which is cut to 1.
    const float fraction = ascending ? static_cast<float>(*progressSource) / static_cast<float>(target)
                                     : static_cast<float>(target) / static_cast<float>(*progressSource);
    return std::min(fraction, 1.0f);
}

// Keeps the pointer, not the value, so the counter must live as long as it is tracked. Null makes
// the achievement untracked.
void GameAchievement::setProgressSource(const int32_t* counter)
{
    progressSource = counter;
    hasProgressSource = true;
}

void GameAchievement::unlock()
{
    if (unlocked) {
        return;
    }
    // Set before the recorder and the listeners run, so an unlock call from one of them returns at
    // once.
    unlocked = true;
    if (achievementState().recorder) {
        achievementState().recorder(type);
    }
    DataEvent event(ACHIEVEMENT_UNLOCKED);
    event.ints["type"] = type;
    event.strings["idName"] = idName;
    event.strings["name"] = name;
    event.strings["description"] = description;
    event.strings["iconFile"] = iconFile;
    event.strings["imageFile"] = imageFile;
    event.strings["modelFile"] = modelFile;
    achievementEvents().dispatchEvent(&event);
    getGameNetwork().reportAchievement(idName, ACHIEVEMENT_EARNED_PERCENT);
    playSound(achievementSound());
    if (CorvaneApplication::topLayer() != nullptr) {
        CorvaneApplication::showStickyMessage(
            "Achievement Unlocked: " + name, ACHIEVEMENT_MESSAGE_TAG, ACHIEVEMENT_MESSAGE_SECONDS);
    }
}

// True only for the call that unlocks; an achievement unlocked earlier gives false, unlike
// unlockAchievement, which gives true for it.
bool GameAchievement::checkAndUnlock()
{
    if (unlocked) {
        return false;
    }
    if (shouldUnlock()) {
        unlock();
    }
    return unlocked;
}

void GameAchievement::define()
{
    if (type == TEST_ACHIEVEMENT_TYPE) {
        idName = "TEST_ACHIEVEMENT";
        name = "test";
        description = "this is a test";
        iconFile.clear();
        modelFile.clear();
    }
}

bool GameAchievement::shouldUnlock()
{
    return isTracked() && isTargetReached();
}

float GameAchievement::getProgress()
{
    return isTracked() ? getTargetFraction() : 0.0f;
}

void registerAchievement(GameAchievement* achievement)
{
    if (achievement == nullptr) {
        return;
    }
    achievementState().registry[achievement->type].reset(achievement);
}

void registerTestAchievement()
{
    clearAchievements();
    registerAchievement(new GameAchievement(TEST_ACHIEVEMENT_TYPE));
}

void clearAchievements()
{
    // The registry is emptied before the achievements are destroyed, so a lookup made during their
    // destruction finds nothing instead of a dying object.
    auto old = std::move(achievementState().registry);
    achievementState().registry.clear();
    old.clear();
}

// Clears the flags only; what the recorder stored is not touched. The next unlock announces again.
void resetAchievementUnlocks()
{
    for (auto& [type, achievement] : achievementState().registry) {
        achievement->unlocked = false;
    }
}

GameAchievement* findAchievement(int32_t type)
{
    auto found = achievementState().registry.find(type);
    return found == achievementState().registry.end() ? nullptr : found->second.get();
}

bool unlockAchievement(int32_t type)
{
    GameAchievement* achievement = findAchievement(type);
    if (achievement == nullptr) {
        return false;
    }
    achievement->unlock();
    return achievement->unlocked;
}

std::vector<GameAchievement*> registeredAchievements()
{
    std::vector<GameAchievement*> all;
    for (auto& [type, achievement] : achievementState().registry) {
        all.push_back(achievement.get());
    }
    return all;
}
