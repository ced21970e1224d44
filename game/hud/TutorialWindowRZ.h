// TutorialWindowRZ: the game's help window, with its own frame, close button, topic button
// style and text styles, and the tutorial prompt button for in-match tutorial hints. The game's
// top layer owns one; the help topics are registered into it at start. Game thread only.
#pragma once

#include "game/hud/TutorialListWindow.h"

class Button;

class TutorialWindowRZ : public TutorialListWindow {
public:
    static constexpr const char* promptAnimationName = "promptButtonDisappear";
    static constexpr std::int32_t promptHotKey = 73;

    TutorialWindowRZ();
    ~TutorialWindowRZ() override;

    virtual void pauseForPrompt();
    virtual void resumeAfterPrompt();
    // Every entry's done flag from the profile's tutorial tips.
    virtual void refreshDoneFlags();
    // The prompt button of a tutorial, titled by its first entry (empty without one).
    virtual Button* createPromptButton(std::int32_t tutorialId);
    virtual void onPromptShown() { }
    virtual void onPromptHidden() { }

    void refreshContent() override;
    ToggleButton* createTopicButton(const std::string& name) override;
};
