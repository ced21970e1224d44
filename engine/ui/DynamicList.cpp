/*
 * Shows a long set of entry objects through a small pool of reused rows. An entry carries its
 * index and a selection stamp in properties named after the list; a stamp above 0 means selected,
 * and a larger one selected later. A layout computes content size and line count, then a placement
 * pass gives rows to the entries in view and hides the rows left over. Frames repeat the pass once
 * the content has moved. Row presses and source changes end in the same stamps and row refresh.
 * Entries and rows are held weakly, so slots may turn null.
 */
#include "engine/ui/DynamicList.h"

#include "engine/core/Event.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/display/Sprite.h"
#include "engine/resources/Data.h"
#include "engine/ui/Button.h"
#include "engine/ui/DynamicListRow.h"
#include "engine/ui/DynamicListSource.h"
#include "engine/ui/FocusManager.h"
#include "engine/ui/ToggleButton.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

namespace {

// Cull mode codes of the display tree: drawn and tested each frame, or hidden.
constexpr int cullTested = 0;
// Also serves as the mark of a row left over by the last pass; isHiddenRow() reads it to ignore
// events of such rows.
constexpr int cullHidden = 2;
// The cull flag that makes a mode hold for the whole subtree.
constexpr int subtreeFlag = DisplayObject::cullHiddenBit;

// Clip rectangle kinds: which edges x, y, width and height describe.
constexpr std::int32_t clipLeftTop = 0;
constexpr std::int32_t clipLeftBottom = 2;
constexpr std::int32_t clipRightBottom = 3;
constexpr std::int32_t clipCentre = 4;

// Compares the floats exactly, so the smallest change counts as a new rectangle.
bool sameRect(const PointRect& a, const PointRect& b)
{
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height && a.kind == b.kind;
}

} // namespace

// ---- Construction ----

DynamicList::DynamicList(
    std::unique_ptr<DynamicListRow> templateRow, bool horizontal, float viewWidth, float viewHeight)
    : List(horizontal ? ListOrientation::horizontal : ListOrientation::vertical, viewWidth, viewHeight)
    , rowFocusManager(std::make_unique<FocusManager>())
{
    className = "DynamicList";
    kindCode = displayKind;
    align = horizontal ? DynamicListAlign::bottom : DynamicListAlign::left;
    // The list's id is part of both names, so one entry can sit in several lists and keep a
    // separate index and stamp for each.
    indexPropertyName = indexPropertyPrefix + getIdString();
    selectedPropertyName = selectedPropertyPrefix + getIdString();
    rowTemplate = std::move(templateRow);
    rowFocusManager->autoFocus = false;
    rowFocusManager->addEventListener(FocusEvent::focusMoved, Functor(this, &DynamicList::onItemFocused));
    releaseContentLayout();
    // The content is a plain sprite without a layout, because this class computes the place of the
    // rows itself.
    setContent(new Sprite());
}

DynamicList::~DynamicList()
{
    if (DynamicListSource* source = collection.get(); source != nullptr)
        source->removeListenersOf(this);
    destroyContentChildren();
    rowTemplate.reset();
    // A row made while there was no content has no parent, so the step above does not reach it and
    // it is destroyed here.
    for (const WeakPointer<DynamicListRow>& slot : rowList)
        if (DynamicListRow* row = slot.get(); row != nullptr && row->getParent() == nullptr)
            row->destroy(false);
    rowFocusManager->removeEventListener(FocusEvent::focusMoved, Functor(this, &DynamicList::onItemFocused));
}

void DynamicList::setRowTemplate(std::unique_ptr<DynamicListRow> templateRow)
{
    rowTemplate = std::move(templateRow);
}

// Stamps grow with time, which gives the order of selection. The counter stops at the largest
// value instead of overflowing, since a stamp of 0 or below would not count as selected.
std::int32_t DynamicList::nextSelectionStamp()
{
    if (selectionStampCounter_ < std::numeric_limits<std::int32_t>::max())
        ++selectionStampCounter_;
    return selectionStampCounter_;
}

void DynamicList::resetSelectionStampsForTests()
{
    selectionStampCounter_ = 0;
}

// ---- Entry properties ----

std::int32_t DynamicList::entryIndexOf(const Object* entry) const
{
    if (entry == nullptr)
        return -1;
    // A missing property reads 0; only then is its presence asked.
    const std::int32_t index = entry->getIntProperty(indexPropertyName);
    if (index == 0 && !entry->hasProperty(indexPropertyName))
        return -1;
    return index;
}

void DynamicList::writeEntryIndex(Object* entry, std::int32_t index)
{
    if (entry != nullptr)
        entry->addIntProperty(indexPropertyName, index, true);
}

void DynamicList::writeStamp(Object* entry, std::int32_t stamp, bool force)
{
    if (entry == nullptr)
        return;
    // The first write adds the property, later ones change it. A null entry has been turned away
    // above, so callers can pass dead slots.
    if (entry->hasProperty(selectedPropertyName))
        entry->setIntProperty(selectedPropertyName, stamp, force);
    else
        entry->addIntProperty(selectedPropertyName, stamp, true);
}

std::int32_t DynamicList::stampOf(const Object* entry) const
{
    return entry != nullptr ? entry->getIntProperty(selectedPropertyName) : 0;
}

// ---- Entries ----

void DynamicList::bindCollection(DynamicListSource* source)
{
    // Cut before anything else, so binding the same source again does not double its listeners and
    // the old source no longer reaches this list.
    if (DynamicListSource* previous = collection.get(); previous != nullptr)
        previous->removeListenersOf(this);
    if (source == nullptr) {
        collection.reset();
        removeAllItems();
        return;
    }
    // The list is filled before it starts to listen to a new source, so the index and stamp writes
    // made here are not reported back to it.
    setEntries(source->getItems());
    if (!source->hasPropertiesListener(this)) {
        source->addPropertiesListener(Functor(this, &DynamicList::onCollectionChanged));
        source->addSizeListener(Functor(this, &DynamicList::onCollectionSize));
    }
    collection = source;
}

void DynamicList::setEntries(const std::vector<Object*>& objects)
{
    // Nulls are left out before the indices are given, so the remaining entries are numbered
    // without holes: A, null, B become 0 and 1.
    std::vector<Object*> copy;
    copy.reserve(objects.size());
    for (Object* object : objects) {
        if (object == nullptr) {
            logMessage("DynamicList::setEntries - a null entry is left out");
            continue;
        }
        copy.push_back(object);
    }
    setEntryList(copy);
}

void DynamicList::setEntryList(const std::vector<Object*>& objects)
{
    // The old entries lose their stamps and rows first. An object that is in both the old and the
    // new list therefore starts unselected and with a new index.
    removeAllItems();
    entries.reserve(objects.size());
    for (Object* object : objects) {
        // The size before the append is the place the entry is about to take.
        writeEntryIndex(object, static_cast<std::int32_t>(entries.size()));
        writeStamp(object, 0, true);
        entries.emplace_back(object);
    }
    List::scrollToPosition(0.0f, 0.0f, 0.0f, 0.0f);
    updateLayout();
}

void DynamicList::appendEntry(Object* entry, bool relayout)
{
    addEntry(entry, relayout);
}

// Puts the entry at the end: in a list of three it gets index 3. Without relayout no row appears
// until a later layout or placement pass, which lets a caller add many entries and lay out once.
void DynamicList::addEntry(Object* entry, bool relayout)
{
    writeEntryIndex(entry, static_cast<std::int32_t>(entries.size()));
    writeStamp(entry, 0, true);
    entries.emplace_back(entry);
    if (relayout)
        updateLayout();
}

void DynamicList::insertEntryAt(Object* entry, std::int32_t index, bool relayout)
{
    insertEntry(entry, index, relayout);
}

void DynamicList::insertEntry(Object* entry, std::int32_t index, bool relayout)
{
    const auto count = static_cast<std::int32_t>(entries.size());
    // An index equal to the count is allowed and appends.
    if (index < 0 || index > count) {
        logMessage("DynamicList::insertEntry - index %d is outside 0..%d; nothing is inserted", index, count);
        return;
    }
    entries.insert(entries.begin() + index, WeakPointer<Object>(entry));
    // The entries from here on have moved up by one, so their stored index has to be written
    // again; those before keep theirs.
    for (std::size_t i = static_cast<std::size_t>(index); i < entries.size(); ++i) {
        Object* object = entries[i].get();
        writeEntryIndex(object, static_cast<std::int32_t>(i));
        writeStamp(object, 0, true);
    }
    if (relayout)
        updateLayout();
}

void DynamicList::removeEntry(Object* entry, bool notify)
{
    // Removes each slot that holds this entry, so one listed twice goes in a single call. A null
    // argument matches the slots whose entry has died.
    const auto first = std::find_if(
        entries.begin(), entries.end(), [entry](const WeakPointer<Object>& slot) { return slot.get() == entry; });
    if (first == entries.end())
        return;
    const auto from = static_cast<std::size_t>(first - entries.begin());
    std::erase_if(entries, [entry](const WeakPointer<Object>& slot) { return slot.get() == entry; });
    // Entries before the first hit have not moved, so the renumbering starts there.
    for (std::size_t i = from; i < entries.size(); ++i)
        writeEntryIndex(entries[i].get(), static_cast<std::int32_t>(i));
    // Without notify only the entries and their indices change. The row stays as it is until a
    // later pass hides or reuses it.
    if (!notify)
        return;
    if (DynamicListRow* row = findRowOfEntry(entry); row != nullptr) {
        // The row leaves the pool and the focus grid before it is destroyed, so that neither still
        // refers to it during the new layout.
        std::erase_if(rowList, [row](const WeakPointer<DynamicListRow>& slot) { return slot.get() == row; });
        rowFocusManager->removeItem(row);
        row->removeFromParent();
        row->destroy(true);
    }
    updateLayout();
}

bool DynamicList::removeEntryNotify(Object* entry)
{
    removeEntry(entry, true);
    return true;
}

void DynamicList::clearEntries()
{
    // The stamps live on the entries, so they are cleared while the list still knows them. The
    // rows stay in the pool; the layout below hides them for later reuse.
    clearSelection();
    entries.clear();
    List::scrollToPosition(0.0f, 0.0f, 0.0f, 0.0f);
    updateLayout();
}

void DynamicList::destroyContentChildren()
{
    // Tells rows from other children by looking them up in rowList, so callers must empty that
    // list after this call, not before.
    DisplayObject* holder = getContent();
    if (holder == nullptr)
        return;
    // Rows belong to the list: they are destroyed whatever the list does with removed items,
    // since nobody else holds them. Other children follow the list's setting.
    for (int i = holder->getNumChildren() - 1; i >= 0; --i) {
        DisplayObject* child = holder->getChildAt(i);
        if (child == nullptr)
            continue;
        const bool isRow = std::any_of(rowList.begin(), rowList.end(),
            [child](const WeakPointer<DynamicListRow>& slot) { return slot.get() == child; });
        holder->removeChild(child);
        if (isRow || destroyRemovedItems)
            child->destroy(true);
    }
}

void DynamicList::removeAllItems()
{
    // Unlike clearEntries(), this also destroys the pool of rows. Stamps go first, as they are
    // reached through the entries; rowList goes after the children, which are checked against it.
    clearSelection();
    entries.clear();
    destroyContentChildren();
    rowList.clear();
    rowFocusManager->clearItems();
    // The remembered cell goes back to the start, so that taking the focus later does not scroll
    // to a cell of the old content.
    rowFocusManager->currentColumn = 0.0f;
    rowFocusManager->currentRow = 0.0f;
    stopMomentum();
    List::scrollToPosition(0.0f, 0.0f, 0.0f, 0.0f);
    updateLayout();
}

// Display objects are not accepted as items here, because the rows are made from entries; the
// given items are ignored.
void DynamicList::setItems(const std::vector<DisplayObject*>& newItems)
{
    (void)newItems;
}

// Takes nothing over: null comes back and the caller still owns the item.
DisplayObject* DynamicList::addItem(DisplayObject* item, bool relayout)
{
    (void)item;
    (void)relayout;
    return nullptr;
}

DisplayObject* DynamicList::insertItem(DisplayObject* item, std::int32_t index, bool relayout)
{
    (void)item;
    (void)index;
    (void)relayout;
    return nullptr;
}

// ---- Queries ----

DynamicListSource* DynamicList::getCollection() const
{
    return collection.get();
}

std::vector<Object*> DynamicList::getEntries() const
{
    // Entries that have died come back as null instead of being skipped, so a position in the copy
    // matches the index in the list.
    std::vector<Object*> copy;
    copy.reserve(entries.size());
    for (const WeakPointer<Object>& slot : entries)
        copy.push_back(slot.get());
    return copy;
}

Object* DynamicList::getEntryAt(std::int32_t index) const
{
    if (index < 0) {
        logMessage("DynamicList::getEntryAt - index %d is below 0", index);
        return nullptr;
    }
    if (entries.empty())
        return nullptr;
    // An index past the end gives the last entry: with 5 entries, 9 becomes 4.
    // selectIndexClamped() relies on this, while a negative index is refused above.
    const std::size_t at = std::min(static_cast<std::size_t>(index), entries.size() - 1);
    return entries[at].get();
}

std::int32_t DynamicList::getItemCount() const
{
    // Counts entries, including slots whose entry has died, not rows.
    return static_cast<std::int32_t>(entries.size());
}

// The index is a place in the pool, in order of creation. It says nothing about which entry the
// row shows; findRowOfEntry() answers that.
DynamicListRow* DynamicList::getRowAt(std::int32_t index) const
{
    if (index < 0 || static_cast<std::size_t>(index) >= rowList.size()) {
        logMessage("DynamicList::getRowAt - index %d is outside the %zu rows", index, rowList.size());
        return nullptr;
    }
    return rowList[static_cast<std::size_t>(index)].get();
}

std::int32_t DynamicList::getRowCount() const
{
    return static_cast<std::int32_t>(rowList.size());
}

DynamicListRow* DynamicList::findRowOfEntry(const Object* entry) const
{
    for (const WeakPointer<DynamicListRow>& slot : rowList)
        if (DynamicListRow* row = slot.get(); row != nullptr && row->entry.get() == entry)
            return row;
    return nullptr;
}

// The stamp comes first in the pair, so that ordinary pair comparison orders by age and then by
// index.
std::vector<std::pair<std::int32_t, std::int32_t>> DynamicList::selectedByIndex() const
{
    std::vector<std::pair<std::int32_t, std::int32_t>> selected;
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (const Object* entry = entries[i].get(); entry != nullptr)
            if (const std::int32_t stamp = stampOf(entry); stamp > 0)
                selected.emplace_back(stamp, static_cast<std::int32_t>(i));
    return selected;
}

std::vector<std::int32_t> DynamicList::getSelectedIndices() const
{
    // Sorted from the oldest selection to the newest. With stamp 7 on entry 0 and stamp 3 on entry
    // 4 the result is 4, 0.
    std::vector<std::pair<std::int32_t, std::int32_t>> selected = selectedByIndex();
    std::sort(selected.begin(), selected.end());
    std::vector<std::int32_t> indices;
    indices.reserve(selected.size());
    for (const auto& [stamp, index] : selected)
        indices.push_back(index);
    return indices;
}

std::vector<Object*> DynamicList::getSelectedEntries() const
{
    std::vector<Object*> selected;
    for (const std::int32_t index : getSelectedIndices())
        selected.push_back(entries[static_cast<std::size_t>(index)].get());
    return selected;
}

std::int32_t DynamicList::getSelectedCount() const
{
    return static_cast<std::int32_t>(selectedByIndex().size());
}

Object* DynamicList::getFirstSelectedEntry() const
{
    // First means selected longest ago, not lowest in the list.
    const std::vector<Object*> selected = getSelectedEntries();
    return selected.empty() ? nullptr : selected.front();
}

// ---- Selection ----

void DynamicList::markEntrySelected(Object* entry)
{
    // Selecting an entry again gives it a newer stamp, so it becomes the last to leave when the
    // limit is exceeded.
    writeStamp(entry, nextSelectionStamp(), false);
    enforceSelectionLimit();
}

void DynamicList::selectIndexClamped(std::int32_t index)
{
    if (index < 0) {
        logMessage("DynamicList::selectIndexClamped - index %d is below 0; nothing is selected", index);
        return;
    }
    if (entries.empty())
        return;
    markEntrySelected(getEntryAt(index));
}

void DynamicList::resetSelection()
{
    clearSelection();
}

void DynamicList::clearSelection()
{
    for (const WeakPointer<Object>& slot : entries)
        writeStamp(slot.get(), 0, true);
    enforceSelectionLimit();
}

void DynamicList::enforceSelectionLimit()
{
    // A limit of 0 or below means no limit. With a limit of 1 and stamps 4 and 5, the entry
    // stamped 4 is cleared, so a new selection replaces the old one.
    if (selectionLimit > 0) {
        std::vector<std::pair<std::int32_t, std::int32_t>> selected = selectedByIndex();
        while (selected.size() > static_cast<std::size_t>(selectionLimit)) {
            // The oldest stamp leaves; among equal stamps the lowest index.
            const auto oldest = std::min_element(selected.begin(), selected.end());
            writeStamp(entries[static_cast<std::size_t>(oldest->second)].get(), 0, false);
            selected.erase(oldest);
        }
    }
    // Runs even when nothing was trimmed, because callers depend on it to show stamps they have
    // just written.
    if (refreshesOnSelection)
        refreshRows(true);
}

void DynamicList::setRowSelected(DynamicListRow* row, bool on)
{
    if (row == nullptr)
        return;
    row->setSelected(on);
    // Shown first and then hidden if needed, which also brings back a row that an earlier pass had
    // hidden. The test reads the row's own state after the call, not the requested one.
    row->setVisible(true);
    if (pressSelects && hidesSelectedRows)
        row->setVisible(!row->isSelected());
}

void DynamicList::refreshRows(bool relayout)
{
    for (const WeakPointer<DynamicListRow>& slot : rowList) {
        DynamicListRow* row = slot.get();
        if (row == nullptr)
            continue;
        const Object* entry = row->entry.get();
        // The stamp decides the look, and the row follows it. A row whose entry has died counts as
        // unselected.
        setRowSelected(row, entry != nullptr && stampOf(entry) != 0);
        row->refreshEntry();
    }
    if (relayout)
        updateLayout();
}

void DynamicList::refreshRowOf(Object* entry, bool relayout)
{
    if (DynamicListRow* row = findRowOfEntry(entry); row != nullptr) {
        setRowSelected(row, entry != nullptr && stampOf(entry) != 0);
        row->refreshEntry();
    }
    if (relayout)
        updateLayout();
}

// ---- The collection ----

void DynamicList::onCollectionChanged()
{
    // The limit check already refreshes the rows when refreshesOnSelection is set, so the call
    // below covers the other case and the work is done once.
    enforceSelectionLimit();
    if (!refreshesOnSelection)
        refreshRows(true);
}

void DynamicList::onCollectionSize(std::int32_t size)
{
    (void)size;
    refreshFromCollection();
}

void DynamicList::refreshFromCollection()
{
    DynamicListSource* source = collection.get();
    if (source == nullptr)
        return;
    // Filling the list scrolls it back to 0, so the position is saved and set again afterwards.
    // The selection does not survive, since filling writes stamp 0 to the entries.
    const float x = getScrollX();
    const float y = getScrollY();
    setEntries(source->getItems());
    List::scrollToPosition(x, y, 0.0f, 0.0f);
}

// ---- Row events ----

DynamicListRow* DynamicList::rowOfEvent(const Event* event) const
{
    if (event == nullptr)
        return nullptr;
    for (const WeakPointer<DynamicListRow>& slot : rowList) {
        DynamicListRow* row = slot.get();
        if (row == nullptr)
            continue;
        // Toggles and buttons send themselves, components their dispatcher part.
        if (event->data == static_cast<void*>(static_cast<Button*>(row))
            || event->data == static_cast<void*>(static_cast<ToggleButton*>(row))
            || event->data == static_cast<void*>(static_cast<EventDispatcher*>(row)))
            return row;
    }
    return nullptr;
}

bool DynamicList::isHiddenRow(const DynamicListRow* row) const
{
    // Null counts as hidden, so the event handlers can pass the result of rowOfEvent() without a
    // test of their own.
    return row == nullptr || row->cullMode == cullHidden;
}

void DynamicList::onRowToggled(Event* event)
{
    DynamicListRow* row = rowOfEvent(event);
    if (isHiddenRow(row))
        return;
    Object* entry = row->entry.get();
    // With pressSelects a press selects in either state and renews the stamp. Otherwise the row
    // has already toggled itself, and its new state decides between a stamp and 0.
    if (pressSelects || row->isSelected())
        writeStamp(entry, nextSelectionStamp(), false);
    else
        writeStamp(entry, 0, false);
    // The limit is applied before the event goes out, so listeners see the final selection.
    enforceSelectionLimit();
    dispatch(DynamicListEvent::selectionChanged, row);
}

void DynamicList::onRowActivated(Event* event)
{
    if (DynamicListRow* row = rowOfEvent(event); !isHiddenRow(row))
        dispatch(DynamicListEvent::rowActivated, row);
}

void DynamicList::onRowLongPressed(Event* event)
{
    if (DynamicListRow* row = rowOfEvent(event); !isHiddenRow(row))
        dispatch(DynamicListEvent::rowLongPressed, row);
}

void DynamicList::onRowDoubleTapped(Event* event)
{
    if (DynamicListRow* row = rowOfEvent(event); !isHiddenRow(row))
        dispatch(DynamicListEvent::rowDoubleTapped, row);
}

// Called once, when a row is made. A reused row keeps these listeners, so calling this again on
// reuse would make it answer twice.
void DynamicList::listenToRow(DynamicListRow& row)
{
    row.addEventListener(ToggleEvent::toggled, Functor(this, &DynamicList::onRowToggled));
    row.addEventListener(UIComponentEvent::activated, Functor(this, &DynamicList::onRowActivated));
    row.addEventListener(ButtonEventType::longPress, Functor(this, &DynamicList::onRowLongPressed));
    row.addEventListener(ButtonEventType::doubleTap, Functor(this, &DynamicList::onRowDoubleTapped));
}

// ---- Cells ----

float DynamicList::cellSpacingX() const
{
    // A value of 0 counts as not set and falls back to the common spacing.
    return spacingX != 0.0f ? spacingX : spacing;
}

float DynamicList::cellSpacingY() const
{
    return spacingY != 0.0f ? spacingY : spacing;
}

std::array<float, 2> DynamicList::getCellOfIndex(std::int32_t index) const
{
    if (isHorizontal()) {
        const std::int32_t r = effectiveRows();
        const std::int32_t count = getItemCount();
        return { static_cast<float>(index / r), static_cast<float>((count - index) % r) };
    }
    const std::int32_t c = effectiveCols();
    // Lines are counted from the bottom, as y grows upwards. With 7 entries in 3 columns lineCount
    // is 3, so index 0 is cell (0, 2), index 4 is (1, 1) and index 6 is (0, 0). lineCount comes
    // from updateContentSize(), which has to run after the number of entries changes.
    return { static_cast<float>(index % c), static_cast<float>(lineCount - 1 - index / c) };
}

// The template's scaled size holds for every index, which lets positions be computed without a
// row. Without a template the size is 0 by 0.
std::array<float, 2> DynamicList::getItemSize(std::int32_t index) const
{
    (void)index;
    const DynamicListRow* row = rowTemplate.get();
    if (row == nullptr)
        return { 0.0f, 0.0f };
    return { row->width * row->scaleX, row->height * row->scaleY };
}

std::array<float, 2> DynamicList::getItemPosition(std::int32_t index) const
{
    if (index < 0 || index >= getItemCount()) {
        logMessage("DynamicList::getItemPosition - index %d is outside the %d entries", index, getItemCount());
        return { 0.0f, 0.0f };
    }
    const std::array<float, 2> cell = getCellOfIndex(index);
    const std::array<float, 2> size = getItemSize(index);
    // The step from cell to cell is size plus spacing. In a vertical list with margin 5, spacing
    // 2, no end gap and rows of 100 by 20, cell (1, 1) lies at 5 + 102 = 107 and 5 + 22 = 27.
    const float a = cellSpacingX() + size[0];
    const float b = cellSpacingY() + size[1];
    if (isHorizontal())
        return { margin + startGap + cell[0] * a, margin + cell[1] * b };
    return { margin + cell[0] * a, margin + endGap + cell[1] * b };
}

float DynamicList::getColumnWidth(std::int32_t columns) const
{
    // Below 1 the list's own column count is used. A width of 330 with margin 10 and spacing 5
    // gives three columns (330 - 20 - 10) / 3 = 100 each, as three columns have two gaps.
    const std::int32_t n = columns < 1 ? effectiveCols() : columns;
    if (n == 1)
        return width - 2.0f * margin;
    return (width - 2.0f * margin - spacing * static_cast<float>(n - 1)) / static_cast<float>(n);
}

float DynamicList::getRowHeight(std::int32_t rowCount) const
{
    // Works like the column width: a height of 225 with margin 10 and spacing 5 gives two rows
    // (225 - 20 - 5) / 2 = 100 each.
    const std::int32_t n = rowCount < 1 ? effectiveRows() : rowCount;
    if (n == 1)
        return height - 2.0f * margin;
    return (height - 2.0f * margin - spacing * static_cast<float>(n - 1)) / static_cast<float>(n);
}

void DynamicList::updateContentSize()
{
    DisplayObject* holder = getContent();
    if (holder == nullptr)
        return;
    const std::array<float, 2> size = getItemSize(0);
    const float sx = cellSpacingX();
    const float sy = cellSpacingY();
    const std::int32_t count = getItemCount();
    float contentWidth = 0.0f;
    float contentHeight = 0.0f;
    if (isHorizontal()) {
        const std::int32_t r = effectiveRows();
        // Rounds up, so a partly filled last column still counts: 7 entries in 3 rows need 3
        // columns.
        const std::int32_t k = (count + r - 1) / r;
        contentWidth = 2.0f * margin + startGap + endGap + static_cast<float>(k) * (size[0] + sx) - sx;
        contentHeight = 2.0f * margin + static_cast<float>(r) * (size[1] + sy) - sy;
    } else {
        const std::int32_t c = effectiveCols();
        // Stored because the cell positions depend on it. The trailing spacing is taken off again
        // below: 3 lines of height 20 with spacing 2 and margin 5 make 10 + 66 - 2 = 74 without
        // gaps at the ends.
        lineCount = (count + c - 1) / c;
        contentWidth = 2.0f * margin + static_cast<float>(c) * (size[0] + sx) - sx;
        contentHeight = 2.0f * margin + startGap + endGap + static_cast<float>(lineCount) * (size[1] + sy) - sy;
    }
    // An empty list with spacing would come out below zero.
    holder->setWidth(std::max(0.0f, contentWidth));
    holder->setHeight(std::max(0.0f, contentHeight));
}

// ---- Visibility ----

std::array<float, 2> DynamicList::LayerMap::apply(float px, float py) const
{
    return { origin[0] + axisX[0] * px + axisY[0] * py, origin[1] + axisX[1] * px + axisY[1] * py };
}

DynamicList::LayerMap DynamicList::layerMap()
{
    LayerMap map;
    // Three converted points describe the whole mapping: where the origin lands and how far one
    // unit along x and y moves. Cells are then mapped by simple arithmetic instead of a walk
    // through the tree. With the origin at (100, 50) and a scale of 2, the point (10, 5) lands at
    // (120, 60).
    map.origin = localToGlobal(false, 0.0f, 0.0f);
    const std::array<float, 2> unitX = localToGlobal(false, 1.0f, 0.0f);
    const std::array<float, 2> unitY = localToGlobal(false, 0.0f, 1.0f);
    map.axisX = { unitX[0] - map.origin[0], unitX[1] - map.origin[1] };
    map.axisY = { unitY[0] - map.origin[0], unitY[1] - map.origin[1] };
    return map;
}

DynamicList::ClipEdges DynamicList::clipEdges() const
{
    const DisplayObject* holder = getContent();
    ClipEdges edges;
    if (holder == nullptr)
        return edges;
    const PointRect& rect = holder->clipRect;
    // Starts from a rectangle whose x is the right edge and y the top, then corrects the axes for
    // the other kinds. For x 10 and width 100 the sides are -90 and 10 here, 10 and 110 for the
    // left kinds, and -40 and 60 for the centred one.
    edges.left = rect.x - rect.width;
    edges.right = rect.x;
    edges.bottom = rect.y - rect.height;
    edges.top = rect.y;
    if (rect.kind == clipLeftTop || rect.kind == clipLeftBottom) {
        edges.left = rect.x;
        edges.right = rect.x + rect.width;
    } else if (rect.kind == clipCentre) {
        edges.left = rect.x - rect.width / 2.0f;
        edges.right = rect.x + rect.width / 2.0f;
    }
    if (rect.kind == clipLeftBottom || rect.kind == clipRightBottom) {
        edges.bottom = rect.y;
        edges.top = rect.y + rect.height;
    } else if (rect.kind == clipCentre) {
        edges.bottom = rect.y - rect.height / 2.0f;
        edges.top = rect.y + rect.height / 2.0f;
    }
    return edges;
}

bool DynamicList::cellInView(std::int32_t index, const LayerMap& map, const ClipEdges& edges) const
{
    const DisplayObject* holder = getContent();
    if (holder == nullptr || index < 0 || index >= getItemCount())
        return false;
    const std::array<float, 2> cell = getItemPosition(index);
    const std::array<float, 2> size = getItemSize(index);
    // Adding the content's position turns a cell in the content into a point of the list's space,
    // which is where the map starts from.
    const float lx = holder->x + cell[0];
    const float ly = holder->y + cell[1];
    const std::array<std::array<float, 2>, 5> points { { { lx, ly }, { lx + size[0], ly }, { lx, ly + size[1] },
        { lx + size[0], ly + size[1] }, { lx + size[0] / 2.0f, ly + size[1] / 2.0f } } };
    return std::any_of(points.begin(), points.end(), [&](const std::array<float, 2>& local) {
        const std::array<float, 2> p = map.apply(local[0], local[1]);
        // A pixel rectangle: the left and lower edges belong to it, the right and upper ones
        // do not, so a full-width row has its left corners in it and a row that only touches
        // the upper edge is out.
        return p[0] >= edges.left && p[0] < edges.right && p[1] >= edges.bottom && p[1] < edges.top;
    });
}

bool DynamicList::isIndexInView(std::int32_t index)
{
    // Within a placement pass the map and edges are fixed, so the stored ones are used. Outside a
    // pass they are computed anew for the call.
    if (inPass)
        return cellInView(index, passMap, passEdges);
    return cellInView(index, layerMap(), clipEdges());
}

bool DynamicList::isEntryInView(Object* entry)
{
    if (entry == nullptr)
        return false;
    return isIndexInView(entryIndexOf(entry));
}

// The test used with cullItems: it compares with the list's own size along the scroll axis and
// ignores the clip rectangle. A cell that shows in part is in; one that only touches the edge is
// out, such as a start of -20 with a height of 20.
bool DynamicList::cellOverlapsView(std::int32_t index) const
{
    const DisplayObject* holder = getContent();
    if (holder == nullptr)
        return false;
    const std::array<float, 2> cell = getItemPosition(index);
    const std::array<float, 2> size = getItemSize(index);
    if (isHorizontal())
        return cell[0] + holder->x < width && cell[0] + holder->x + size[0] > 0.0f;
    return cell[1] + holder->y < height && cell[1] + holder->y + size[1] > 0.0f;
}

// ---- Placing rows ----

std::array<std::int32_t, 2> DynamicList::lineRange(bool culling, const LayerMap& map, const ClipEdges& edges) const
{
    // Gives the first line in view and the one after the last. The content is used without a test,
    // so the caller must have checked it, as candidateRange() does.
    const DisplayObject* holder = getContent();
    const std::int32_t count = getItemCount();
    const std::int32_t perLine = isHorizontal() ? effectiveRows() : effectiveCols();
    const std::int32_t lines = (count + perLine - 1) / perLine;
    const std::array<float, 2> size = getItemSize(0);
    const bool horizontal = isHorizontal();
    // Where the line's cells start along the scroll axis, in the list's space.
    auto lineStart = [&](std::int32_t line) {
        const std::array<float, 2> cell = getItemPosition(line * perLine);
        return horizontal ? holder->x + cell[0] : holder->y + cell[1];
    };
    const float extent = horizontal ? size[0] : size[1];
    // Along x the lines advance, along y they come down from the top.
    std::function<bool(std::int32_t)> beforeEnd;
    std::function<bool(std::int32_t)> afterStart;
    if (culling) {
        // Copied into the lambda by name, because it ends with this block while the stored test is
        // called further down. The toLayer helpers are copied for the same reason.
        const float view = horizontal ? width : height;
        beforeEnd = [&, view](std::int32_t line) { return lineStart(line) < view; };
        afterStart = [&](std::int32_t line) { return lineStart(line) + extent > 0.0f; };
    } else if (horizontal) {
        auto toLayer = [&map](float lx) { return map.apply(lx, 0.0f)[0]; };
        // The layer tests include the edges, so the range may be slightly too wide. That does no
        // harm, as updateRows() tests the single cells again.
        beforeEnd = [&, toLayer](std::int32_t line) { return toLayer(lineStart(line)) <= edges.right; };
        afterStart = [&, toLayer](std::int32_t line) { return toLayer(lineStart(line) + extent) >= edges.left; };
    } else {
        auto toLayer = [&map](float ly) { return map.apply(0.0f, ly)[1]; };
        beforeEnd = [&, toLayer](std::int32_t line) { return toLayer(lineStart(line)) <= edges.top; };
        afterStart = [&, toLayer](std::int32_t line) { return toLayer(lineStart(line) + extent) >= edges.bottom; };
    }
    // The first line for which `test` is false, for a test that holds on a prefix of the lines.
    auto firstFalse = [lines](const std::function<bool(std::int32_t)>& test) {
        // Halves the range until one line is left, so 1000 lines take about ten tests. The result
        // is lines if the test holds throughout, and 0 if there are none.
        std::int32_t low = 0;
        std::int32_t high = lines;
        while (low < high) {
            const std::int32_t middle = low + (high - low) / 2;
            if (test(middle))
                low = middle + 1;
            else
                high = middle;
        }
        return low;
    };
    // Horizontal lines move right with the line, vertical ones down.
    if (horizontal) {
        // Skips the lines that end left of the view, then stops at the first that starts beyond
        // its right side.
        const std::int32_t first = firstFalse([&](std::int32_t line) { return !afterStart(line); });
        return { first, firstFalse(beforeEnd) };
    }
    const std::int32_t first = firstFalse([&](std::int32_t line) { return !beforeEnd(line); });
    return { first, firstFalse(afterStart) };
}

std::array<std::int32_t, 2> DynamicList::candidateRange(const LayerMap& map, const ClipEdges& edges) const
{
    const std::int32_t count = getItemCount();
    const std::array<float, 2> size = getItemSize(0);
    const float advance = isHorizontal() ? size[0] + cellSpacingX() : size[1] + cellSpacingY();
    const float extent = isHorizontal() ? size[0] : size[1];
    // The lines can be searched when their place along the scroll axis is monotonic in the line
    // and, in layer space, does not depend on the other axis; otherwise every entry is tested.
    bool searchable = getContent() != nullptr && advance >= 0.0f && extent >= 0.0f;
    if (searchable && !cullItems) {
        // The zero means that moving along the other axis does not shift the line, and the
        // positive factor keeps the order of the lines. A rotated or mirrored list fails this and
        // takes the full range.
        if (isHorizontal())
            searchable = map.axisY[0] == 0.0f && map.axisX[0] > 0.0f;
        else
            searchable = map.axisX[1] == 0.0f && map.axisY[1] > 0.0f;
    }
    if (!searchable)
        return { 0, count };
    const std::array<std::int32_t, 2> lines = lineRange(cullItems, map, edges);
    const std::int32_t perLine = isHorizontal() ? effectiveRows() : effectiveCols();
    const std::int64_t first = static_cast<std::int64_t>(lines[0]) * perLine;
    const std::int64_t last = static_cast<std::int64_t>(lines[1]) * perLine;
    return { static_cast<std::int32_t>(std::min<std::int64_t>(first, count)),
        static_cast<std::int32_t>(std::min<std::int64_t>(last, count)) };
}

void DynamicList::updateRows()
{
    // The pass number marks the rows handed out this time, so no flag has to be reset on the
    // others. 0 is skipped and is not the number of a pass.
    ++placementPass;
    if (placementPass == 0)
        placementPass = 1;
    passMap = layerMap();
    passEdges = clipEdges();
    // Takes down which index each living row shows before the rows change hands. The -1 means that
    // the view test of its entry has not been made yet.
    passRows.clear();
    for (const WeakPointer<DynamicListRow>& slot : rowList)
        if (DynamicListRow* row = slot.get(); row != nullptr)
            passRows.push_back({ WeakPointer<DynamicListRow>(row), row->getShownIndex(*this), -1 });
    // From here on getRowFor() and isIndexInView() use the stored data, so the map, the edges and
    // passRows must be complete by now.
    inPass = true;
    const std::array<std::int32_t, 2> range = candidateRange(passMap, passEdges);
    for (std::int32_t i = range[0]; i < range[1]; ++i) {
        Object* entry = entries[static_cast<std::size_t>(i)].get();
        // A dead entry gets no row.
        if (entry == nullptr)
            continue;
        // The range may hold entries out of view, so the exact test for the mode in use decides on
        // each one.
        const bool gets = cullItems ? cellOverlapsView(i) : cellInView(i, passMap, passEdges);
        if (!gets)
            continue;
        if (DynamicListRow* row = getRowFor(entry); row != nullptr)
            placeRow(*row, entry, i);
    }
    inPass = false;
    passRows.clear();
    // Rows that no entry took this pass are hidden.
    for (const WeakPointer<DynamicListRow>& slot : rowList) {
        DynamicListRow* row = slot.get();
        if (row == nullptr || row->placementPass == placementPass)
            continue;
        row->setCullMode(cullHidden, subtreeFlag);
        row->setVisible(false);
    }
}

DynamicListRow* DynamicList::getRowFor(Object* entry)
{
    // Looks first for a row that already shows this index, then for one whose entry is out of
    // view, and makes a new row as the last resort. So the pool grows only to what is needed at
    // one time.
    const std::int32_t index = entryIndexOf(entry);
    DynamicListRow* free = nullptr;
    if (inPass) {
        // The pass knows each row's shown index and whether its entry is in view.
        for (PassRow& slot : passRows) {
            DynamicListRow* row = slot.row.get();
            // A row handed out earlier in this pass shows another entry in view.
            if (row == nullptr || row->placementPass == placementPass)
                continue;
            if (slot.shownIndex == index)
                return row;
            // The first usable row is remembered while the search for an exact match goes on. A
            // row whose entry is in view is not taken, as that entry may still want it in this
            // pass. The view test is made when needed and its result kept.
            if (free == nullptr) {
                if (slot.entryInView < 0)
                    slot.entryInView = isEntryInView(row->entry.get()) ? 1 : 0;
                if (slot.entryInView == 0)
                    free = row;
            }
        }
    } else {
        for (const WeakPointer<DynamicListRow>& slot : rowList) {
            DynamicListRow* row = slot.get();
            if (row == nullptr)
                continue;
            if (row->getShownIndex(*this) == index)
                return row;
            // Outside a pass the view test is made directly. A row whose entry has died is free
            // too, because null is not in view.
            if (free == nullptr && !isEntryInView(row->entry.get()))
                free = row;
        }
    }
    const DynamicListRow* model = rowTemplate.get();
    if (free != nullptr) {
        // A reused row takes over this one setting from the present template, which may have been
        // replaced since the row was made.
        if (model != nullptr)
            free->togglesOnPress = model->togglesOnPress;
        return free;
    }
    if (model == nullptr)
        return nullptr;
    std::unique_ptr<DynamicListRow> made = model->cloneForEntry(entry);
    if (made == nullptr)
        return nullptr;
    // The row list holds the row weakly, so from here the content's tree has it. Without content
    // it stays parentless until the destructor destroys it.
    DynamicListRow* row = made.release();
    row->togglesOnPress = model->togglesOnPress;
    listenToRow(*row);
    rowList.emplace_back(row);
    if (DisplayObject* holder = getContent(); holder != nullptr)
        holder->addChild(row);
    return row;
}

void DynamicList::placeRow(DynamicListRow& row, Object* entry, std::int32_t index)
{
    const std::array<float, 2> cell = getItemPosition(index);
    float px = cell[0] + row.pivot.x;
    float py = cell[1] + row.pivot.y;
    const float rowWidth = row.getScaledWidth();
    const float rowHeight = row.getScaledHeight();
    if (isHorizontal()) {
        // The cell position already includes the margin, so it is taken off before the aligned
        // start is added. In the vertical case, margin 10, width 300 and a row 100 wide move px
        // from 10 to 190 for right, which keeps 10 free at the edge, and to 100 for centre.
        if (align == DynamicListAlign::top)
            py = py - margin + (height - rowHeight - margin);
        else if (align == DynamicListAlign::centre)
            py = (height - rowHeight) / 2.0f + (py - margin);
    } else {
        if (align == DynamicListAlign::right)
            px = px - margin + (width - rowWidth - margin);
        else if (align == DynamicListAlign::centre)
            px = (width - rowWidth) / 2.0f + (px - margin);
    }
    const bool stamped = stampOf(entry) != 0;
    // Worked out before the selection is set below, which would make the two states equal and hide
    // the need to refill.
    const bool refill = row.entry.get() != entry || row.isSelected() != stamped;
    // Claims the row for this pass: getRowFor() will not hand it out again, and the hiding step at
    // the end leaves it alone.
    row.placementPass = placementPass;
    row.setCullMode(cullTested, subtreeFlag);
    // Selecting again what is already shown would only redo the same look.
    const bool wantVisible = !(pressSelects && hidesSelectedRows && stamped);
    // Visibility is compared too, because a row left over by an earlier pass was made invisible
    // and has to come back even if its selection is unchanged.
    if (row.isSelected() != stamped || row.visible != wantVisible)
        setRowSelected(&row, stamped);
    if (refill)
        row.showEntry(entry);
    row.setPosition(px, py, row.z);
    const std::array<float, 2> grid = getCellOfIndex(index);
    rowFocusManager->addItem(
        &row, static_cast<std::int32_t>(grid[0]), lineCount - 1 - static_cast<std::int32_t>(grid[1]));
}

// ---- Layout, clipping and frames ----

void DynamicList::updateLayout()
{
    // Comes first, because it sets the content size and the line count that the row positions
    // need.
    updateContentSize();
    if (lockCrossAxis) {
        // A vertical list is locked along x and a horizontal one along y, so it scrolls in its own
        // direction only.
        lockX = !isHorizontal();
        lockY = isHorizontal();
    } else {
        lockX = false;
        lockY = false;
    }
    // Calls the scroll pane's version directly and so passes over the one of List.
    ScrollPane::updateLayout();
    updateRows();
    if (cullItems || edgeFade)
        updateItemVisibility();
}

void DynamicList::updateClipRect()
{
    // The fade at the edges needs a clip rectangle even in a list that does not clip, so clipping
    // is switched on for this one computation and then set back.
    const bool clips = clipsContent;
    if (edgeFade)
        clipsContent = true;
    ScrollPane::updateClipRect();
    clipsContent = clips;
}

void DynamicList::recordPlacement()
{
    DisplayObject* holder = getContent();
    if (holder == nullptr)
        return;
    // Must store the same values that placementChanged() compares, or the rows would be placed
    // again without need, or not at all.
    lastContentX = holder->localToGlobal(false, 0.0f, 0.0f)[0];
    lastContentY = holder->y;
    lastClipRect = holder->clipRect;
}

bool DynamicList::placementChanged()
{
    DisplayObject* holder = getContent();
    if (holder == nullptr)
        return false;
    if (holder->localToGlobal(false, 0.0f, 0.0f)[0] != lastContentX || holder->y != lastContentY)
        return true;
    // With cullItems the clip rectangle plays no part in the choice of rows, so a change of it is
    // no reason for a new pass.
    return !cullItems && !sameRect(holder->clipRect, lastClipRect);
}

void DynamicList::onFrameUpdate(Event* event)
{
    // The base goes first, so a scroll step it makes is seen by the check in the same frame.
    List::onFrameUpdate(event);
    if (!placementChanged())
        return;
    updateRows();
    if (cullItems || edgeFade)
        updateItemVisibility();
    // Recorded after the rows are placed, so the next frame compares with the position they were
    // placed for, and a list at rest does no row work.
    recordPlacement();
}

// ---- Scrolling and focus ----

void DynamicList::scrollToEntryAt(std::int32_t index, std::int32_t alignment, float duration)
{
    if (index >= 0 && index < getItemCount())
        scrollToEntry(entries[static_cast<std::size_t>(index)].get(), alignment, duration);
}

void DynamicList::scrollToEntry(Object* entry, std::int32_t alignment, float duration)
{
    // The index is the one stored on the entry. The range check turns away an entry without an
    // index here, which reads -1, or with one past the end.
    const std::int32_t index = entryIndexOf(entry);
    if (entry == nullptr || index < 0 || index >= getItemCount())
        return;
    const DisplayObject* holder = getContent();
    const float contentHeight = holder != nullptr ? holder->height : 0.0f;
    const std::array<float, 2> cell = getItemPosition(index);
    const std::array<float, 2> size = getItemSize(index);
    const float mx = cellSpacingX();
    const float my = cellSpacingY();
    float x = 0.0f;
    float y = 0.0f;
    if (isHorizontal()) {
        const std::int32_t code = alignment == alignStart ? DynamicListAlign::left : alignment;
        x = cell[0] - mx;
        y = contentHeight - cell[1] - size[1];
        if (code == DynamicListAlign::centre)
            x -= (width - 2.0f * mx - size[0]) / 2.0f;
        else if (code == DynamicListAlign::right)
            x -= width - 2.0f * mx - size[0];
    } else {
        const std::int32_t code = alignment == alignStart ? DynamicListAlign::top : alignment;
        x = cell[0];
        // Scrolling counts from the top while cells count from the bottom. With content 1000 high,
        // a cell at 800 of height 20 and spacing 4, y is 176. In a view 200 high, bottom takes off
        // 172 and gives 4, and centre takes off 86 and gives 90.
        y = contentHeight - cell[1] - size[1] - my;
        if (code == DynamicListAlign::bottom)
            y -= height - 2.0f * my - size[1];
        else if (code == DynamicListAlign::centre)
            y -= (height - 2.0f * my - size[1]) / 2.0f;
    }
    List::scrollToPosition(x, y, duration, 0.0f);
    // Speed left from an earlier drag would carry the list away from the target.
    velocityX = 0.0f;
    velocityY = 0.0f;
}

void DynamicList::onItemFocused(Event* event)
{
    (void)event;
    // Null when the focus is on no row; then the list stays where it is.
    auto* row = dynamic_cast<DynamicListRow*>(rowFocusManager->getFocusedItem());
    if (row != nullptr)
        scrollToEntry(row->entry.get(), DynamicListAlign::centre, focusScrollSeconds);
}

void DynamicList::setFocused(bool on)
{
    if (on == isFocused())
        return;
    List::setFocused(on);
    if (!on) {
        rowFocusManager->deactivate();
        return;
    }
    rowFocusManager->activate(false, false);
    // A focused row needs no help. Otherwise the list scrolls to the entry at the remembered cell.
    if (rowFocusManager->getFocusedItem() != nullptr || entries.empty())
        return;
    const auto column = static_cast<std::int32_t>(rowFocusManager->currentColumn);
    const auto row = static_cast<std::int32_t>(rowFocusManager->currentRow);
    std::int32_t index = 0;
    if (orientation == ListOrientation::vertical) {
        // Turns the cell back into an index: row 2, column 1 with 3 columns is 7. An index beyond
        // the entries is ignored by scrollToEntryAt().
        index = row * effectiveCols() + column;
    } else if (orientation == ListOrientation::horizontal) {
        index = column * effectiveRows() + row;
    } else {
        rowFocusManager->currentColumn = 0.0f;
        rowFocusManager->currentRow = 0.0f;
    }
    scrollToEntryAt(index, DynamicListAlign::centre, focusScrollSeconds);
}

// ---- Definition keys ----

std::int32_t DynamicList::readCount(const Data& node, const char* key, std::int32_t fallback) const
{
    const Data* child = node.findChild(key);
    if (child == nullptr)
        return fallback;
    const double value = child->number;
    // Checked before the cast, since converting a double that is not finite or does not fit into
    // an integer is undefined. Such a value keeps the present count.
    if (!std::isfinite(value) || std::fabs(value) > static_cast<double>(maxGridLines)) {
        logMessage("DynamicList::applyData - \"%s\" is not a count up to %d; kept", key, maxGridLines);
        return fallback;
    }
    // The cast cuts off the fraction: 2.7 becomes 2, while 0.5 becomes 0 and is then raised to 1.
    // The count is a divisor in the grid arithmetic, so it must not be 0.
    const auto count = static_cast<std::int32_t>(value);
    if (count < 1) {
        logMessage("DynamicList::applyData - \"%s\" of %d is below 1; 1 used", key, count);
        return 1;
    }
    return count;
}

void DynamicList::applyData(Data* node)
{
    if (node != nullptr) {
        // The grid keys are read first, so they are already set when the base reads the node. A
        // missing key keeps the present value, and a null node is still passed on.
        rows = readCount(*node, "rows", rows);
        cols = readCount(*node, "cols", cols);
        if (const std::string* text = node->findChildText("align"); text != nullptr)
            align = alignmentFromText(*text, align);
    }
    List::applyData(node);
}
