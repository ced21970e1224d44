/*
 * Binds a row to one entry and turns that entry into label text, with showEntry as the single
 * path: refreshing a row and filling a clone both go through it.
 */
#include "engine/ui/DynamicListRow.h"

#include "engine/core/Object.h"
#include "engine/display/Sprite.h"
#include "engine/ui/DynamicList.h"

DynamicListRow::DynamicListRow()
{
    className = "DynamicListRow";
}

DynamicListRow::~DynamicListRow() = default;

std::int32_t DynamicListRow::getShownIndex(const DynamicList& list) const
{
    const Object* shown = entry.get();
    if (shown == nullptr)
        return noIndex;
    // A missing property reads 0; only then is its presence asked.
    const std::string& name = list.getIndexPropertyName();
    const std::int32_t index = shown->getIntProperty(name);
    return index == 0 && !shown->hasProperty(name) ? noIndex : index;
}

void DynamicListRow::showEntry(Object* shown)
{
    entry = shown;
    const std::string text = shown != nullptr ? shown->getStringProperty(textProperty) : std::string();
    setOnLabelText(text);
    setOffLabelText(text);
}

void DynamicListRow::refreshEntry()
{
    // Runs the virtual showEntry on the same entry; if that entry has died, the labels become
    // empty.
    showEntry(entry.get());
}

std::unique_ptr<DynamicListRow> DynamicListRow::cloneForEntry(Object* shown) const
{
    auto row = std::make_unique<DynamicListRow>();
    copySettingsTo(*row);
    // Filled only after the settings are copied, because the text is read through the new row's
    // own textProperty.
    row->showEntry(shown);
    return row;
}

void DynamicListRow::setBackgroundColor(std::int32_t rgb)
{
    backgroundColor = rgb;
    if (rgb != noColor)
        setChildColor(backgroundId, rgb, width, height);
    updateAppearance();
}

void DynamicListRow::copySettingsTo(DynamicListRow& row) const
{
    row.textProperty = textProperty;
    row.togglesOnPress = togglesOnPress;
    row.togglesOnClick = togglesOnClick;
    row.selectable = selectable;
    row.onColor = onColor;
    row.offColor = offColor;
    row.setSize(width, height);
    row.setScale(scaleX, scaleY, scaleZ);
    row.setPivot(pivot.x, pivot.y, pivot.z);
    // Comes after setSize, since the background is made with the row's current width and height.
    row.setBackgroundColor(backgroundColor);
}
