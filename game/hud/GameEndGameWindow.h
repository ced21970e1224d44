// GameEndGameWindow: the engine's end-of-match results screen - a full-screen black window
// with a title and a column of statistic rows whose numbers count up one row after another.
//
// A small step machine driven by timers and taps: 0 shown, 1 the title, 2 the rows counting
// (the tweens named "step2"), 3 complete, 4 leave (the next screen, or close for -1). Steps
// 0 to 3 advance by timer or tap; 3 to 4 only by tap or the close button. The timers and
// tweens are bound to the window itself, so they run while the game stands paused at its end.
// Game thread only.
#pragma once

#include "engine/ui/Window.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class Button;
class Event;
class LabelBox;
class Layout;
class TextField;

// One row of the results.
struct StatEntry {
    std::int32_t statType = 0;
    bool isDuration = false;
    std::string iconName;
    std::string label;
    std::string prefix;
    std::string suffix;
    float targetValue = 0.0f;
    std::int32_t decimals = 0;
    float gapBefore = 0.0f;
    std::array<float, 2> iconOffset { 0.0f, 0.0f };
    std::int32_t iconPlacement = 3;
};

class GameEndGameWindow : public Window {
public:
    static constexpr const char* step2Name = "step2";
    static constexpr std::int32_t CLOSE_INSTEAD = -1;

    explicit GameEndGameWindow(std::int32_t nextScreenValue);
    ~GameEndGameWindow() override;

    virtual void clearStats();
    virtual void buildStatRows();
    virtual StatEntry& addStat(std::int32_t statType, const std::string& label, std::int32_t decimals, float targetValue);
    virtual void onStepAdvanced() { }
    virtual void beginCurrentStat();
    virtual void endCurrentStat();
    virtual void onStatBegin(StatEntry& entry) { (void)entry; }
    virtual void onStatEnd(StatEntry& entry) { (void)entry; }
    virtual void updateStatTexts(Event* event);
    virtual void onStepTimer(Event* event);
    virtual void advanceStep(Event* event);

    void onShow() override;
    bool onCloseButton() override;

    // The text a row shows for a value: a duration through formatDuration with ":", else
    // prefix, the number with 0 to 3 decimals (4 for any other count), suffix.
    static std::string formatStatValue(const StatEntry& entry, float value);

    TextField* getTitleText() const { return titleText; }
    Layout* getStatLayout() const { return statLayout; }
    Button* getSkipButton() const { return skipButton; }
    const std::vector<TextField*>& getValueLabels() const { return valueLabels; }
    const std::vector<TextField*>& getRowLabels() const { return valueTexts; }
    const std::vector<float>& getShownValues() const { return shownValues; }
    const std::vector<StatEntry>& getStats() const { return stats; }

    std::int32_t step = 0;
    std::int32_t currentStat = 0;
    float titleDelay = 0.2f;
    float rowsDelay = 0.2f;
    float rowInterval = 0.2f;
    std::int32_t nextScreen;
    float rowGap = 10.0f;
    float layoutX = 35.0f;
    float layoutY = 35.0f;
    std::string rowImage;
    std::string labelStyle;
    std::string valueStyle;
    std::string tickSound;

protected:
    std::vector<StatEntry> stats;
    std::vector<TextField*> valueTexts;
    std::vector<TextField*> valueLabels;
    std::vector<LabelBox*> valueBoxes;
    TextField* titleText = nullptr;
    Layout* statLayout = nullptr;
    Button* skipButton = nullptr;

private:
    void scheduleTimer(float seconds);
    void onRowShown(Event* event);
    void startRows();

    std::vector<float> shownValues;
};
