// DynamicListRow: the recycled row of a dynamic list, a label toggle that shows one entry object.
#pragma once

#include "engine/core/WeakReference.h"
#include "engine/ui/LabelToggle.h"

#include <cstdint>
#include <memory>
#include <string>

class DynamicList;
class Object;

// A row is bound to at most one entry at a time (held weakly: an entry that died reads as
// null). This row shows the entry's string property `textProperty` as both labels; row kinds
// that show more override showEntry and cloneForEntry.
class DynamicListRow : public LabelToggle {
public:
    // The shown index of a row without an entry, or whose entry carries no index for the list.
    static constexpr std::int32_t noIndex = -1;
    static constexpr const char* defaultTextProperty = "name";

    DynamicListRow();
    ~DynamicListRow() override;
    DynamicListRow(const DynamicListRow&) = delete;
    DynamicListRow& operator=(const DynamicListRow&) = delete;

    // The index the bound entry holds for that list, or noIndex.
    virtual std::int32_t getShownIndex(const DynamicList& list) const;
    // Binds the row to the entry (null allowed) and fills it from the entry's data.
    virtual void showEntry(Object* shown);
    // Fills the row again from its bound entry.
    virtual void refreshEntry();
    // A new row like this one (size, scale, colours, toggle settings, text property), bound to
    // the entry.
    virtual std::unique_ptr<DynamicListRow> cloneForEntry(Object* shown) const;

    Object* getEntry() const { return entry.get(); }

    WeakPointer<Object> entry;
    std::string textProperty = defaultTextProperty;
    // The background's solid colour (-1: none); `onColor` colours it while selected.
    std::int32_t backgroundColor = noColor;
    // The list's placement pass that last handed the row out (0: none yet).
    std::uint32_t placementPass = 0;

    // Gives the row a solid background of the colour (and keeps it for clones).
    void setBackgroundColor(std::int32_t rgb);

protected:
    // Copies this row's look and settings onto the new row.
    void copySettingsTo(DynamicListRow& row) const;
};
