// UnitManagerWindow: the dialog behind the lobby's "Create/View Units" button, in which the
// player composes a custom unit type: starting from a fresh copy of the race's leader unit,
// the player picks a rank (1 to 3) and items of the race's equipment, sees the unit turning in
// a model viewer with its statistics, and saves the combination under a name. The window also
// lists the equipment of an existing unit type.
//
// Every show starts from a fresh working copy and every hide destroys it, so an unsaved
// composition is lost. Saving asks for confirmation and a name (at most 12 characters); the
// type takes the id the catalogue hands out for custom types and the custom-type store is
// asked to keep it. An id that names no catalogue place never indexes the catalogue: such a
// save fails like a refused one ("There was an error saving this unit!"). No id is handed out
// and the store refuses every save, so no custom type is stored and the type list holds only
// "Create New". Deleting asks and changes nothing.
//
// The viewer's unit is a preview made without a terrain: it draws nothing from the
// synchronised generator and takes no simulation serial number. Game thread only.
#pragma once

#include "engine/core/WeakReference.h"
#include "engine/ui/ToggleManager.h"
#include "engine/ui/Window.h"

#include <cstdint>
#include <memory>
#include <string>

class Layout;
class LabelToggle;
class List;
class ModelViewer;
class NPCUnit;
class NPCUnitType;
class SolidButton;
class TextField;

class UnitManagerWindow : public Window {
public:
    static constexpr const char* windowClassName = "UnitManagerWindow";
    static constexpr std::int32_t createToggleId = -1;
    static constexpr std::int32_t nameMaxLength = 12;
    static constexpr std::int32_t lastEquipmentId = 128;
    static constexpr float listWidth = 120.0f;
    static constexpr float listInset = 20.0f;
    static constexpr float listSpacing = 5.0f;
    static constexpr float listMargin = 5.0f;
    static constexpr float toggleHeight = 30.0f;
    static constexpr const char* createText = "Create New";
    static constexpr const char* newUnitName = "New Unit";
    static constexpr const char* saveQuestion = "Save this combination as a new unit type?";
    static constexpr const char* nameTitle = "Name this unit type:";
    static constexpr const char* noNameText = "You must specify a name for your unit.";
    static constexpr const char* saveErrorText = "There was an error saving this unit!";
    static constexpr const char* deleteQuestion = "Are you sure you want to delete this unit type?";
    static constexpr const char* levelFormat = "L.%d";
    static constexpr const char* lockImage = "ui_icon_lock";
    static constexpr const char* lockName = "lock";

    UnitManagerWindow();
    ~UnitManagerWindow() override;

    void onShow() override;
    void onHide() override;

    virtual void rebuildList();
    virtual void showUnit();
    virtual void rebuildEquipmentList();
    virtual void onEquipmentToggled(Event* event);
    virtual void onRankChanged();
    virtual void confirmSave();
    virtual void askName();
    virtual void onNameEntered(Event* event);
    virtual void confirmDelete();
    virtual void onDeleteConfirmed();

    // The saved message of a unit of that name.
    static std::string savedText(const std::string& name);
    // The statistics text of the type and its preview unit.
    static std::string statsText(NPCUnitType& type, NPCUnit& unit, bool catalogueType);

    NPCUnitType* getWorkingCopy() const { return workingCopy.get(); }
    ModelViewer* getViewer() const { return viewer.get(); }
    List* getTypeList() const { return typeList.get(); }
    List* getEquipmentList() const { return equipmentList.get(); }
    LabelToggle* getCreateToggle() const { return createToggle.get(); }
    SolidButton* getSaveButton() const { return saveButton.get(); }
    SolidButton* getDeleteButton() const { return deleteButton.get(); }
    Layout* getRankLayout() const { return rankLayout.get(); }
    TextField* getNameText() const { return nameText.get(); }
    TextField* getStatsText() const { return statsField.get(); }
    ToggleManager& getTypeToggles() { return typeToggles; }
    ToggleManager& getEquipmentToggles() { return equipmentToggles; }
    ToggleManager& getRankToggles() { return rankToggles; }

private:
    void makeWorkingCopy();
    NPCUnitType* shownType() const;
    bool isCreating() const;
    void placeTexts();
    void onRankEvent(Event* event);
    void onTypeEvent(Event* event);
    void onSaveClicked(Event* event);
    void onDeleteClicked(Event* event);
    void onSaveAnswer(Event* event);
    void onDeleteAnswer(Event* event);
    LabelToggle* makeListToggle(std::int32_t id, const std::string& text, float labelX, float labelY, float toggleWidth);

    std::unique_ptr<NPCUnitType> workingCopy;
    WeakPointer<ModelViewer> viewer;
    WeakPointer<List> typeList;
    WeakPointer<List> equipmentList;
    WeakPointer<LabelToggle> createToggle;
    WeakPointer<SolidButton> saveButton;
    WeakPointer<SolidButton> deleteButton;
    WeakPointer<Layout> rankLayout;
    WeakPointer<TextField> nameText;
    WeakPointer<TextField> statsField;
    ToggleManager typeToggles;
    ToggleManager equipmentToggles;
    ToggleManager rankToggles;
};
