#include "game/hud/UnitEditorPanel.h"

#include "engine/core/Event.h"
#include "engine/ui/Button.h"

#include <memory>

UnitEditorPanel::UnitEditorPanel()
{
    className = "UnitEditorPanel";
    width = panelWidth;
    height = panelHeight;
    auto area = std::make_unique<Button>();
    area->setSize(panelWidth, panelHeight);
    area->addEventListener(ButtonEventType::click, Functor(this, &UnitEditorPanel::onTapAreaClicked));
    tapArea = area.get();
    addChild(area.release());
}

UnitEditorPanel::~UnitEditorPanel() = default;

void UnitEditorPanel::setUnitType(NPCUnitType* type)
{
    unitType = type;
}

void UnitEditorPanel::onTapAreaClicked(Event* event)
{
    (void)event;
    dispatch(TAPPED);
}
