// The unit info panel drawn on llvmpipe and compared with its golden image: a unit type's
// panel comparing an item, the values it raises in green and those it lowers in orange-red.
#include "engine/text/TextStyle.h"
#include "engine/ui/Layout.h"
#include "game/units/UnitInfoPanel.h"
#include "tests/engine/ui/UIPictureTest.h"

namespace {

class UnitInfoPanelGl : public uipicture::UIPictureTest { };

TEST_P(UnitInfoPanelGl, APanelComparingAnItemColoursTheLinesItChanges)
{
    TextStyleRegistry::instance().registerTextStyle(
        "tinyText", "CharriotDeluxe.ttf", 6, 0xFFFFFF, -1, false, 0, 0, 0, 0.5f, -1, -1);
    DisplayObject& top = root(240.0f);
    // With the item: more hit points and range, less speed; the rest as without it.
    const UnitPanelValues without { 120, 2.5f, 14, 2, 300, 3, 5, 10, 4 };
    UnitPanelValues with = without;
    with[UnitPanelRow::hp] = 150;
    with[UnitPanelRow::range] = 350;
    with[UnitPanelRow::speed] = 2.0f;
    std::unique_ptr<Layout> panel = buildUnitInfoPanel(with, &without, true);
    panel->setPosition(20.0f, 20.0f, 0.0f);
    Layout* shown = panel.get();
    top.addChild(panel.release());
    shown->arrange();
    step(2);
    expectPicture("unit_info_panel_comparison");
}

INSTANTIATE_TEST_SUITE_P(Contexts, UnitInfoPanelGl, testing::Values(GlVersion::Es3, GlVersion::Es2), glVersionName);

} // namespace
