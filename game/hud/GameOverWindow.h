// GameOverWindow: the results screen at the end of a match - its outcome as the title, the
// match statistics counting up, the currencies earned and, in co-op games, the player's new
// automatch score.
//
// On its first show it adds the rows, applies the end-of-match rating change (game type 1) and
// its rare-mineral bonus, reports the scores to the leaderboards; on every show it sets the
// title, announces an unlock, shows "RESTART" for a lost single-player campaign mission and
// checks achievements. These are the player's profile and rewards, not simulation, so they
// apply directly. "EXIT" steps through the results and finally returns to the main menu.
// Game thread only.
#pragma once

#include "game/hud/GameEndGameWindow.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class PlayerCommander;
class SolidButton;
class Sprite;
class UIPanel;

// An unlock recorded during the match: its name, kind (0 and 3 a thing, 4 a found item) and count.
struct PendingUnlock {
    std::string name;
    std::int32_t kind = 0;
    std::int32_t count = 0;
};

// Where the results screen takes the match's pending unlock from (and clears it); unset, no
// unlock is announced. The game data fills it.
struct GameOverWindowHooks {
    std::function<std::optional<PendingUnlock>()> takePendingUnlock;
};
GameOverWindowHooks& gameOverWindowHooks();

// The end-of-match rating of the local commander.
struct MatchRating {
    bool rated = false;
    bool won = false;
    std::int32_t ownAverage = 0;
    std::int32_t opposingAverage = 0;
    std::int32_t change = 0;
    std::int32_t newRating = 0;
};

class GameOverWindow : public GameEndGameWindow {
public:
    static constexpr std::int32_t MAIN_MENU_SCREEN = -100;
    static constexpr std::int32_t RESTART_SCREEN = 446;
    static constexpr std::int32_t RATING_K = 32;
    static constexpr std::int32_t MIN_RATING = 1000;
    static constexpr std::int32_t MIN_RATED_SECONDS = 20;
    static constexpr std::int32_t BONUS_PER_POINT = 5;
    static constexpr std::int32_t ENDLESS_SCENARIO = 1;
    static constexpr std::int32_t DEFEATED_STATE = 7655;
    static constexpr const char* bonusCurrency = "rare_minerals";
    static constexpr const char* globalLeaderboard = "grp.LEADERBOARD_GLOBAL_VS";

    GameOverWindow();
    ~GameOverWindow() override;

    virtual void onRestartButton(Event* event);
    virtual void restartGame();

    void onShow() override;
    void onHide() override;
    void playOpenAnimation() override;

    // Averages own and opposing ratings over the commanders (a side without commanders
    // averages 0, so no rating applies) with 64-bit sums; rates a match longer than 20 s
    // when both averages are positive.
    static MatchRating rateMatch(
        const std::vector<PlayerCommander*>& all, const PlayerCommander& local, std::int32_t matchSeconds);

    SolidButton* getExitButton() const { return exitButton; }
    SolidButton* getRestartButton() const { return restartButton; }
    SolidButton* getMessageButton() const { return messageButton; }
    UIPanel* getUnlockPanel() const { return unlockPanel; }
    TextField* getUnlockTitle() const { return unlockTitle; }
    // The rating applied on the first show, when there was one.
    const std::optional<MatchRating>& getAppliedRating() const { return appliedRating; }

private:
    void addFirstShowRows();
    // Applies the co-op rating; the rating row's label, or none.
    std::optional<std::string> applyCoopRating(PlayerCommander& local);
    void showOutcome(PlayerCommander* local);
    // The lower edge of the title's text block in the window, at the title's resting scale.
    float titleLowerEdge() const;
    // Places the rows under the title, as high as the window's top margin allows.
    void placeRows();

    SolidButton* messageButton = nullptr;
    SolidButton* exitButton = nullptr;
    SolidButton* restartButton = nullptr;
    UIPanel* unlockPanel = nullptr;
    Sprite* unlockIcon = nullptr;
    TextField* unlockTitle = nullptr;
    TextField* unlockText = nullptr;
    std::optional<MatchRating> appliedRating;
};
