// DialogueWindow: story dialogue and tutorial hints as pages over a dimmed screen, each page
// (an entry) a title, a body and an optional icon; the next button (in the game's set-up the
// whole window) steps on, stepping past the last page closes the window.
//
// An entry is an Object whose string properties named by titleKey, bodyKey and iconKey hold
// its texts. Entries the window builds itself carry the int property "DialogueWindow.temp" = 1
// and are the window's to destroy; entries given from outside are destroyed by clearEntries
// only with ownsEntries. Game thread only.
#pragma once

#include "engine/core/WeakReference.h"
#include "engine/ui/Window.h"

#include <cstdint>
#include <string>
#include <vector>

class Button;
class Layer2D;
class Sprite;
class TextField;

class DialogueWindow : public Window {
public:
    static constexpr std::int32_t titleId = 613;
    static constexpr std::int32_t bodyId = 614;
    static constexpr std::int32_t iconId = 615;
    static constexpr std::int32_t nextButtonId = 616;
    static constexpr std::int32_t previousButtonId = 617;
    static constexpr std::int32_t windowLevel = 4;
    static constexpr const char* temporaryProperty = "DialogueWindow.temp";
    static constexpr std::int32_t nextHotKey = 60;
    static constexpr std::int32_t previousHotKey = 75;
    static constexpr float hiddenButtonX = -10000.0f;

    DialogueWindow();
    ~DialogueWindow() override;

    // The set-up both owners (the match controls and the main menu) give their instance: a
    // cover 10 units beyond the reference size, the text lowered by 2, the next button fading
    // in after 0.6 s, owned entries cleared on hide, the whole window as next button, no
    // horizontal margin, added to the layer.
    void configureForOwner(Layer2D& layer);

    virtual std::int32_t getCurrentIndex() const { return currentIndex; }
    // The shown entry; none for a negative index or one past the end.
    virtual Object* getCurrentEntry() const;
    // Appends one entry, or one per piece of the body split at a non-empty separator (empty
    // pieces included); shows nothing.
    virtual void addDialogue(const std::string& body, const std::string& title, const std::string& icon,
        const std::string& separator);
    virtual void setDialogue(const std::string& body, const std::string& separator, const std::string& title,
        const std::string& icon);
    virtual void setEntry(Object* entry);
    virtual void setDialogueLines(
        const std::vector<std::string>& lines, const std::string& title, const std::string& icon);
    // Replaces the entries by a copy of the list and shows the first; the window's own list is
    // kept as it is.
    virtual void setEntries(const std::vector<Object*>& list);
    virtual void clearEntries();
    virtual void showNext();
    virtual void showPrevious();
    // Shows the entry, or closes the window for an index outside the list.
    virtual void showEntry(std::int32_t index);
    virtual std::int32_t getShownIndex() const { return currentIndex; }
    // Replaces the button; none makes an invisible hit area of 0.35 of the window's width.
    virtual Button* setNextButton(Button* button);
    virtual Button* setPreviousButton(Button* button);
    virtual void onNextButton(Event* event);
    virtual void onPreviousButton(Event* event);

    void updateLayout() override;
    void onShow() override;
    void onHide() override;
    void playOpenAnimation() override;
    void playCloseAnimation() override;
    void placeOnScreen();

    const std::vector<Object*>& getEntries() const { return entries; }
    TextField* getTitleText() const { return titleText.get(); }
    TextField* getBodyText() const { return bodyText.get(); }
    Sprite* getIcon() const { return icon.get(); }
    Button* getNextButton() const { return nextButton.get(); }
    Button* getPreviousButton() const { return previousButton.get(); }

    std::int32_t currentIndex = -1;
    std::string titleKey = "title";
    std::string bodyKey = "body";
    std::string iconKey = "icon";
    std::string openSound;
    std::string closeSound;
    std::string pageSound;
    float titleGap = 5.0f;
    float iconGap = 10.0f;
    float textOffsetX = 0.0f;
    float textOffsetY = 0.0f;
    float nextButtonFadeDelay = 0.0f;
    bool ownsEntries = false;
    bool clearOnHide = false;
    bool fullWindowNextButton = false;

private:
    Object* makeEntry(const std::string& body, const std::string& title, const std::string& iconName) const;
    Button* replaceButton(Button* button, bool next);

    WeakPointer<TextField> titleText;
    WeakPointer<TextField> bodyText;
    WeakPointer<Sprite> icon;
    WeakPointer<Button> nextButton;
    WeakPointer<Button> previousButton;
    // Not owned as such: clearEntries destroys the owned and temporary ones.
    std::vector<Object*> entries;
};
