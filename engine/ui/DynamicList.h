// DynamicList: a list whose rows are recycled views of entry objects laid out in a grid of
// cells, with selection stamps kept on the entries and an optional limit on the selection.
#pragma once

#include "engine/core/WeakReference.h"
#include "engine/ui/List.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class Data;
class DynamicListRow;
class DynamicListSource;
class Event;
class FocusManager;
class Object;

// Events a dynamic list dispatches on itself, with the row (DynamicListRow*) as data.
namespace DynamicListEvent {
// A row's toggle changed the selection.
inline constexpr std::int32_t selectionChanged = 12783;
// A row was confirmed with a pad button or a key.
inline constexpr std::int32_t rowActivated = 12784;
inline constexpr std::int32_t rowLongPressed = 12785;
inline constexpr std::int32_t rowDoubleTapped = 12786;
} // namespace DynamicListEvent

// Cross-axis alignment codes of a row in its cell.
namespace DynamicListAlign {
inline constexpr std::int32_t top = 0;
inline constexpr std::int32_t bottom = 1;
inline constexpr std::int32_t left = 2;
inline constexpr std::int32_t right = 3;
inline constexpr std::int32_t centre = 6;
} // namespace DynamicListAlign

// Entries are held weakly, in index order; each entry object carries two int properties named
// after the list's id: "listIndex<id>" (its index) and "listSelected<id>" (its selection stamp,
// 0 when not selected; a larger stamp is a more recent selection). Stamps come from a counter
// of the toolkit's own, never from the object ids, so UI choices leave simulation ids alone.
// Rows are created lazily and handed from entries that left the view to entries that came
// into it; only entries whose cells are in view have a row. Game thread only.
class DynamicList : public List {
public:
    static constexpr std::int32_t displayKind = 7;
    // The recorded content position before the rows were first placed.
    static constexpr float unplacedPosition = -999999.0f;
    static constexpr const char* indexPropertyPrefix = "listIndex";
    static constexpr const char* selectedPropertyPrefix = "listSelected";
    // The focus scroll of a focused row or cell: centred over this many seconds.
    static constexpr float focusScrollSeconds = 0.25f;

    // Without a template no row is ever created (the factory's list has none until a caller
    // gives one).
    DynamicList(std::unique_ptr<DynamicListRow> templateRow, bool horizontal, float viewWidth, float viewHeight);
    ~DynamicList() override;
    DynamicList(const DynamicList&) = delete;
    DynamicList& operator=(const DynamicList&) = delete;

    // ---- Own operations ----
    virtual void updateContentSize();
    virtual void enforceSelectionLimit();
    virtual DynamicListRow* getRowFor(Object* entry);
    // (column, row) of the entry index's cell.
    virtual std::array<float, 2> getCellOfIndex(std::int32_t index) const;
    virtual bool isEntryInView(Object* entry);
    virtual bool isIndexInView(std::int32_t index);
    virtual void onRowToggled(Event* event);
    virtual void onRowActivated(Event* event);
    virtual void onRowLongPressed(Event* event);
    virtual void onRowDoubleTapped(Event* event);
    virtual void setRowSelected(DynamicListRow* row, bool on);
    virtual void clearEntries();
    virtual bool removeEntryNotify(Object* entry);
    virtual void bindCollection(DynamicListSource* source);
    // A null object in the vector is left out, with a logged error.
    virtual void setEntries(const std::vector<Object*>& objects);
    virtual void appendEntry(Object* entry, bool relayout);
    virtual void insertEntryAt(Object* entry, std::int32_t index, bool relayout);
    virtual void setEntryList(const std::vector<Object*>& objects);
    virtual void addEntry(Object* entry, bool relayout);
    // An index outside 0..count inserts nothing, with a logged error.
    virtual void insertEntry(Object* entry, std::int32_t index, bool relayout);
    virtual void removeEntry(Object* entry, bool notify);
    virtual DynamicListSource* getCollection() const;
    virtual std::vector<Object*> getEntries() const;
    virtual Object* getFirstSelectedEntry() const;
    // Oldest selection first; equal stamps by index. Dead entries are skipped.
    virtual std::vector<Object*> getSelectedEntries() const;
    virtual std::vector<std::int32_t> getSelectedIndices() const;
    virtual std::int32_t getSelectedCount() const;
    // The entry at min(index, count - 1); null when empty, and for an index below 0 (logged).
    virtual Object* getEntryAt(std::int32_t index) const;
    virtual void scrollToEntryAt(std::int32_t index, std::int32_t alignment, float duration);
    virtual void scrollToEntry(Object* entry, std::int32_t alignment, float duration);
    virtual void updateRows();
    virtual void resetSelection();
    virtual void clearSelection();
    // An index below 0 selects nothing, with a logged error.
    virtual void selectIndexClamped(std::int32_t index);
    virtual void markEntrySelected(Object* entry);
    virtual void onCollectionChanged();
    virtual void refreshFromCollection();
    virtual void refreshRows(bool relayout);
    virtual void refreshRowOf(Object* entry, bool relayout);
    virtual DynamicListRow* findRowOfEntry(const Object* entry) const;
    // Null outside the row list, with a logged error.
    virtual DynamicListRow* getRowAt(std::int32_t index) const;
    virtual std::int32_t getRowCount() const;
    virtual const std::string& getIndexPropertyName() const { return indexPropertyName; }
    virtual const std::string& getSelectedPropertyName() const { return selectedPropertyName; }
    // Hooks for row kinds; the list itself never calls them.
    virtual std::int32_t getRowKind() const { return 0; }
    virtual void onRowsUpdated() { }

    // ---- Overrides of the list ----
    std::array<float, 2> getItemPosition(std::int32_t index) const override;
    std::array<float, 2> getItemSize(std::int32_t index) const override;
    void removeAllItems() override;
    // The item operations of the list are off: rows come from the entries.
    void setItems(const std::vector<DisplayObject*>& newItems) override;
    DisplayObject* addItem(DisplayObject* item, bool relayout) override;
    DisplayObject* insertItem(DisplayObject* item, std::int32_t index, bool relayout) override;
    std::int32_t getItemCount() const override;
    Layout* getContentLayout() const override { return nullptr; }
    float getColumnWidth(std::int32_t columns) const override;
    float getRowHeight(std::int32_t rowCount) const override;
    void onItemFocused(Event* event) override;
    FocusManager* getFocusManager() const override { return rowFocusManager.get(); }
    void applyData(Data* node) override;
    void setFocused(bool on) override;
    void updateLayout() override;
    void updateClipRect() override;
    void onFrameUpdate(Event* event) override;

    // The template rows are cloned from (replacing and destroying any earlier one).
    void setRowTemplate(std::unique_ptr<DynamicListRow> templateRow);
    DynamicListRow* getRowTemplate() const { return rowTemplate.get(); }
    // "rows" and "cols" below 1 count as 1.
    std::int32_t effectiveRows() const { return rows < 1 ? 1 : rows; }
    std::int32_t effectiveCols() const { return cols < 1 ? 1 : cols; }

    // The next selection stamp of the toolkit's own counter (1, 2, ...; it stops at the
    // largest int rather than wrapping).
    static std::int32_t nextSelectionStamp();
    // Restarts the counter. For tests.
    static void resetSelectionStampsForTests();

    // Fields. `lastContentX`, `lastContentY` hide the list's records of the same name: these
    // say where the content was when the rows were last placed.
    std::int32_t lineCount = 1;
    PointRect lastClipRect { 0.0f, 0.0f, 0.0f, 0.0f, 0 };
    float lastContentX = unplacedPosition;
    float lastContentY = unplacedPosition;
    bool pressSelects = false;
    bool hidesSelectedRows = true;
    bool refreshesOnSelection = true;
    std::int32_t selectionLimit = 0;
    std::int32_t rows = 1;
    std::int32_t cols = 1;
    std::int32_t align = DynamicListAlign::left;
    float startGap = 0.0f;
    float endGap = 0.0f;
    float spacingX = 0.0f;
    float spacingY = 0.0f;

private:
    // The affine map from the list's space into layer coordinates, sampled once per use.
    struct LayerMap {
        std::array<float, 2> origin {};
        std::array<float, 2> axisX {};
        std::array<float, 2> axisY {};
        std::array<float, 2> apply(float px, float py) const;
    };
    // The clip rectangle's edges.
    struct ClipEdges {
        float left = 0.0f;
        float right = 0.0f;
        float bottom = 0.0f;
        float top = 0.0f;
    };

    // The collection's "size" listener.
    void onCollectionSize(std::int32_t size);
    float cellSpacingX() const;
    float cellSpacingY() const;
    std::int32_t entryIndexOf(const Object* entry) const;
    void writeEntryIndex(Object* entry, std::int32_t index);
    void writeStamp(Object* entry, std::int32_t stamp, bool force);
    std::int32_t stampOf(const Object* entry) const;
    void listenToRow(DynamicListRow& row);
    DynamicListRow* rowOfEvent(const Event* event) const;
    bool isHiddenRow(const DynamicListRow* row) const;
    LayerMap layerMap();
    ClipEdges clipEdges() const;
    bool cellInView(std::int32_t index, const LayerMap& map, const ClipEdges& edges) const;
    bool cellOverlapsView(std::int32_t index) const;
    // The first and one-past-last entry index that can get a row in this pass.
    std::array<std::int32_t, 2> candidateRange(const LayerMap& map, const ClipEdges& edges) const;
    std::array<std::int32_t, 2> lineRange(bool culling, const LayerMap& map, const ClipEdges& edges) const;
    void placeRow(DynamicListRow& row, Object* entry, std::int32_t index);
    void recordPlacement();
    bool placementChanged();
    void destroyContentChildren();
    // (stamp, index) of the selected live entries, by index.
    std::vector<std::pair<std::int32_t, std::int32_t>> selectedByIndex() const;
    std::int32_t readCount(const Data& node, const char* key, std::int32_t fallback) const;

    WeakPointer<DynamicListSource> collection;
    std::vector<WeakPointer<Object>> entries;
    std::vector<WeakPointer<DynamicListRow>> rowList;
    std::unique_ptr<DynamicListRow> rowTemplate;
    std::unique_ptr<FocusManager> rowFocusManager;
    std::string indexPropertyName;
    std::string selectedPropertyName;
    // Counts row placement passes; a row handed out in the current pass is not handed again.
    std::uint32_t placementPass = 0;
    // A row as the current pass found it: the index it showed, and whether its entry is in
    // view (-1: not asked yet).
    struct PassRow {
        WeakPointer<DynamicListRow> row;
        std::int32_t shownIndex = -1;
        std::int32_t entryInView = -1;
    };
    // While rows are placed, the pass's layer map and clip edges serve every view test.
    bool inPass = false;
    std::vector<PassRow> passRows;
    LayerMap passMap;
    ClipEdges passEdges;

    inline static std::int32_t selectionStampCounter_ = 0;
};
