// ToggleManager: a group of toggle buttons with a bounded selection (radio groups), selection
// events, lookup by name, id and index, ordering, and the keys that switch between members.
#pragma once

#include "engine/core/EventDispatcher.h"
#include "engine/core/WeakReference.h"

#include <cstdint>
#include <string>
#include <vector>

class ToggleButton;

// The event the group sends when a member's selection changed: a DataEvent whose int "index"
// is the member's index (-1 when it is not a member).
namespace ToggleGroupEvent {
inline constexpr std::int32_t selectionChanged = 0;
inline constexpr const char* indexKey = "index";
} // namespace ToggleGroupEvent

// Members are held weakly: a member that died is skipped and dropped. The manager never
// destroys a member. Game thread only.
class ToggleManager : public EventDispatcher {
public:
    // Kinds of sortToggles: by place among the parent's children, by button id, by action id.
    static constexpr std::int32_t sortByChildIndex = 0;
    static constexpr std::int32_t sortByButtonId = 1;
    static constexpr std::int32_t sortByActionId = 2;
    // The member key of sortToggles: index + this x the kind's number.
    static constexpr std::int64_t sortKeyStride = 1000;
    static constexpr std::int32_t noCode = -1;

    ToggleManager(std::int32_t maximumSelected, bool requiresSelection);
    ~ToggleManager() override;
    ToggleManager(const ToggleManager&) = delete;
    ToggleManager& operator=(const ToggleManager&) = delete;

    virtual void addToggle(ToggleButton* toggle);
    virtual void removeToggle(ToggleButton* toggle);
    virtual void removeAllToggles();
    virtual bool selectToggle(ToggleButton* toggle, bool notify);
    virtual bool selectByName(const std::string& name, bool notify);
    virtual bool selectById(std::int32_t id, bool notify);
    virtual bool selectByIndex(std::int32_t index, bool notify);
    virtual void deselectAll();
    virtual ToggleButton* getSelectedToggle() const;
    virtual std::int32_t getSelectedId() const;
    virtual std::string getSelectedName() const;
    virtual std::int32_t getSelectedIndex() const;
    virtual std::int32_t getToggleCount() const;
    virtual ToggleButton* getToggleAt(std::int32_t index) const;
    // The live members in member order.
    std::vector<ToggleButton*> getToggles() const;

    virtual void sortToggles(std::int32_t kind);
    virtual void setKeyHintPlacement(
        std::int32_t alignX, std::int32_t alignY, bool sizeFlag, float offsetX, float offsetY);
    virtual void setSwitchActions(const std::string& previous, const std::string& next);
    virtual void setSwitchHotKeys(std::int32_t previous, std::int32_t next);
    virtual void setSwitchPadButtons(std::int32_t previous, std::int32_t next);
    virtual void updateSwitchKeys();
    virtual void clearSwitchKeys();
    virtual void applySwitchKeys(ToggleButton* toggle, bool next);
    virtual void onKeyMappingChanged(Event* event);
    virtual void onPadConnectionChanged(Event* event);

    bool switchKeysOn = false;
    bool listeningToPads = false;
    std::int32_t maximumSelected = 1;
    bool required = true;
    bool lockSelected = true;
    std::int32_t previousHotKey = noCode;
    std::int32_t nextHotKey = noCode;
    std::int32_t previousPadButton = noCode;
    std::int32_t nextPadButton = noCode;
    std::string previousAction;
    std::string nextAction;
    std::int32_t hintAlignX = noCode;
    std::int32_t hintAlignY = noCode;
    float hintOffsetX = 0.0f;
    float hintOffsetY = 0.0f;
    bool hintSizeFlag = false;

private:
    // The key and pad button of one switch.
    struct SwitchCodes {
        std::int32_t key = -1;
        std::int32_t padButton = -1;
    };
    void onMemberEvent(Event* event);
    // Which of the two switches exist, from the action names, the pad and the keyboard.
    void decideSwitches(const SwitchCodes& previous, const SwitchCodes& next, bool& hasPrevious, bool& hasNext) const;
    void assignHints(const std::vector<ToggleButton*>& shown, ToggleButton* previous, ToggleButton* next,
        const SwitchCodes& previousCodes, const SwitchCodes& nextCodes, bool hasPrevious, bool hasNext);
    void dispatchSelection(ToggleButton* toggle);
    std::int32_t indexOf(const ToggleButton* toggle) const;
    void pruneDead();
    void removeFromSelection(const ToggleButton* toggle);
    bool isInSelection(const ToggleButton* toggle) const;

    bool listeningToKeyMapping = false;
    std::vector<WeakPointer<ToggleButton>> members;
    std::vector<WeakPointer<ToggleButton>> selected;
};
