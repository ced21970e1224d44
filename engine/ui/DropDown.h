// DropDown: a labelled toggle that opens a list of option toggles under itself and shows the
// chosen option's text as its own label.
#pragma once

#include "engine/core/WeakReference.h"
#include "engine/ui/LabelToggle.h"
#include "engine/ui/ToggleManager.h"

#include <cstdint>
#include <string>
#include <vector>

class DisplayObject;
class Event;
class List;

// Events a drop-down sends on itself.
namespace DropDownEvent {
inline constexpr std::int32_t selectionChanged = 7523;
inline constexpr std::int32_t listOpened = 7524;
inline constexpr std::int32_t listClosed = 7525;
} // namespace DropDownEvent

// The options are toggles in a one-of-many group that never locks its selected member, so
// pressing the option already chosen counts as a choice again. The list is owned by the
// drop-down while closed and by the node it is shown in while open; the drop-down holds it
// weakly and hands it to deferred destruction when it goes. Game thread only.
class DropDown : public LabelToggle {
public:
    static constexpr float defaultListWidth = 100.0f;
    static constexpr float defaultListHeight = 200.0f;
    static constexpr float fadeSeconds = 0.1f;
    static constexpr std::int32_t fadeEasing = 0;
    // The bounce on opening: from this scroll position back to 0 over bounceSeconds.
    static constexpr float bounceFrom = 50.0f;
    static constexpr float bounceSeconds = 0.3f;
    // The height a fitted list keeps when it has no options.
    static constexpr float emptyFittedHeight = 5.0f;
    // The option children whose text names the option, in the order they are looked up.
    static constexpr std::int32_t optionLabelIds[] = { 0, 1, 1001 };
    // The alignment that scrolls the chosen option to the start of the list.
    static constexpr std::int32_t startAlignment = -1;

    DropDown();
    ~DropDown() override;

    virtual void openList();
    virtual void onListOpened(Event* event);
    virtual void closeList();
    virtual void detachList(Event* event);
    // Shows the chosen option's text; closes with closeOnSelect; an event (a choice in the
    // list) also sends 7523.
    virtual void updateLabelFromSelection(Event* event);
    virtual void openOnEvent(Event* event);
    virtual void closeOnEvent(Event* event);
    virtual bool isOpen() const;
    virtual void placeList();
    virtual void removeAllOptions();
    // Removes and destroys the option; false when none was given.
    virtual bool removeOption(ToggleButton* option);
    virtual void setOptions(const std::vector<ToggleButton*>& options);
    // The list takes ownership of the option.
    virtual ToggleButton* addOption(ToggleButton* option, bool relayout);
    virtual ToggleButton* insertOption(ToggleButton* option, std::int32_t index, bool relayout);
    virtual std::vector<DisplayObject*> getOptions() const;
    virtual DisplayObject* getOptionAt(std::int32_t index) const;
    virtual DisplayObject* findOptionByName(const std::string& name) const;
    virtual std::int32_t getOptionCount() const;
    virtual std::int32_t getDisplayedOptionCount() const;
    virtual ToggleButton* getSelectedOption() const;
    virtual std::string getSelectedOptionName() const;
    virtual std::int32_t getSelectedId() const;
    virtual std::int32_t getSelectedIndex() const;
    virtual bool selectOption(ToggleButton* option, bool notify);
    virtual bool selectOptionEntry(ToggleButton* option, bool notify);
    virtual bool selectOptionByName(const std::string& name, bool notify);
    virtual bool selectOptionById(std::int32_t id, bool notify);
    virtual bool selectOptionByIndex(std::int32_t index, bool notify);

    void setSelected(bool on) override;
    void updateLayout() override;
    void onFrameUpdate(Event* event) override;

    // The list while it lives (it may die with the node it was shown in).
    List* getOptionList() const { return optionList.get(); }
    ToggleManager& getOptionGroup() { return optionGroup; }

    bool attachToLayer = false;
    bool listOnTop = false;
    bool fitListToOptions = false;
    bool bounceOnOpen = false;
    bool closeOnSelect = true;
    bool followDropDown = true;
    bool labelFromName = false;
    float listOffsetX = 0.0f;
    float listOffsetY = 0.0f;

private:
    // The node the list opens in: the topmost ancestor with attachToLayer, else the parent.
    DisplayObject* openTarget() const;
    // The drop-down's layer node: its layer, or the topmost ancestor without one.
    DisplayObject* layerNode() const;
    void fitList();
    // Closes the list; false when that destroyed the drop-down.
    bool closeSurvived();
    // The selection steps the owner's select calls share.
    bool afterOwnerSelect(bool result, bool notify);
    void fadeList(float to, void (DropDown::*done)(Event*));

    WeakPointer<List> optionList;
    ToggleManager optionGroup;
};
