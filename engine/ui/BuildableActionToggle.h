// BuildableActionToggle: the build-list toggle of one buildable: its icon or block face, its
// tooltip, the required-level label and lock look, a usage bar and a callout arrow; every live
// one is listed so that all callouts can be hidden at once.
#pragma once

#include "engine/ui/ActionToggle.h"

#include <vector>

class Fill;
class TextField;
class UIBuildable;
class UIUsable;

class BuildableActionToggle : public ActionToggle {
public:
    static constexpr std::int32_t calloutClosed = 0;
    static constexpr std::int32_t calloutOpen = 1;
    static constexpr float slotTooltipOffsetY = 10.0f;
    // The usage bar: 2 wide, 4 shorter than the toggle, at (-4, 2).
    static constexpr float barWidth = 2.0f;
    static constexpr float barShortening = 4.0f;
    static constexpr float barX = -4.0f;
    static constexpr float barY = 2.0f;
    static constexpr std::int32_t barColor = 0xFFFFFF;
    static constexpr std::int32_t readyColor = 0x99FF66;
    static constexpr std::int32_t coolingColor = 0xFFCC00;
    static constexpr std::int32_t reloadingColor = 0xCC1100;
    static constexpr const char* levelStyle = "tinyButtonText";
    static constexpr std::int32_t levelFontSize = 10;
    static constexpr std::int32_t levelGridRows = 8;
    static constexpr std::int32_t levelGridColumns = 9;
    static constexpr std::int32_t levelColor = 0xCCCCCC;
    static constexpr const char* levelPrefix = "B L.";
    static constexpr const char* arrowImage = "ui_controls_callout_arrow";
    // The hidden arrow's bottom edge sits this far below the toggle's top; an open callout's
    // arrow points down at the toggle's top edge.
    static constexpr float arrowDrop = 5.0f;
    static constexpr float calloutSeconds = 0.3f;
    static constexpr std::int32_t calloutEasing = 1;
    static constexpr const char* blockFacePrefix = "block_face";
    static constexpr float blockFaceSize = 26.0f;
    // The block face sits this much below the centre.
    static constexpr float blockFaceDrop = 1.0f;
    // The command of a buildable whose kind is listed here, else noCommand.
    static constexpr std::int32_t placeCommand = 6;
    static constexpr std::int32_t noCommand = -1;
    static constexpr float lockedBackgroundAlpha = 0.4f;
    static constexpr float lockedLevelAlpha = 0.65f;
    static constexpr const char* calloutClickSound = "button_click.wav";

    // The buildable is not owned; null shows none.
    explicit BuildableActionToggle(const UIBuildable* shown);
    ~BuildableActionToggle() override;

    // Every live build-list toggle in creation order.
    static const std::vector<BuildableActionToggle*>& allToggles();
    // Lowers and fades the callout arrow of every live toggle.
    static void hideAllCallouts();
    // The command of a buildable kind.
    static std::int32_t commandOfKind(std::int32_t kind);

    virtual void setBuildable(const UIBuildable* shown);
    virtual void setCalloutState(std::int32_t state);
    // Refreshes the usage bar and the required-level look.
    virtual void updateAffordability();

    void setSelected(bool on) override;
    void animateClick(InputEvent* record) override;

    const UIBuildable* getBuildable() const { return buildable; }
    std::int32_t getCalloutState() const { return calloutState; }
    // Whether the local commander's tech level is below the buildable's level.
    bool isLocked() const;
    Fill* getUsageBar() const { return usageBar.get(); }
    TextField* getLevelLabel() const { return levelLabel.get(); }
    Sprite* getCalloutArrow() const { return calloutArrow.get(); }
    Sprite* getBuildableIcon() const { return buildableIcon.get(); }

private:
    void showBuildable(const UIBuildable& shown);
    void showNoBuildable();
    void showIcon(const UIBuildable& shown);
    void removeIcon();
    // Whether the buildable's usage can be shown: one of the kinds and something to count.
    bool showsUsage(bool heroAbilitiesToo) const;
    bool clickSelects() const;
    void hideCallout();
    void showCallout();
    // The level label fitted into the toggle's width as it is now.
    void fitLevelLabel();
    // The usage bar's alpha: at once, or over the callout's time.
    void showUsageBar(bool shown, float seconds);
    void showUsage(const UIUsable& usable, const UIUsable* linked);

    std::int32_t calloutState = calloutClosed;
    const UIBuildable* buildable = nullptr;
    // Whether the usage bar shows or is fading in: its looks follow the usage from the start of
    // the fade, not from when its alpha first rises above 0.
    bool usageShown = false;
    WeakPointer<Fill> usageBar;
    WeakPointer<TextField> levelLabel;
    WeakPointer<Sprite> calloutArrow;
    WeakPointer<Sprite> buildableIcon;
};
