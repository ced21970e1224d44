// Every button kind drawn on llvmpipe, normal, pressed and selected, with a shown tooltip, a
// badge and a highlight: the control images are flat regions of an atlas the test paints
// under the names the controls use, the texts an installed Debian font.
#include "GameButtonTestSupport.h"
#include "UIPictureTest.h"
#include "engine/display/Fill.h"
#include "engine/display/Sprite.h"
#include "engine/resources/Data.h"
#include "engine/resources/PngEncoder.h"
#include "engine/text/TextField.h"
#include "engine/text/TextStyle.h"
#include "engine/ui/AbilityButton.h"
#include "engine/ui/BuildableActionToggle.h"
#include "engine/ui/Button.h"
#include "engine/ui/ButtonServices.h"
#include "engine/ui/LabelBox.h"
#include "engine/ui/LabelButton.h"
#include "engine/ui/LabelToggle.h"
#include "engine/ui/ListLabelButton.h"
#include "engine/ui/SolidButton.h"
#include "engine/ui/SolidToggleButton.h"
#include "engine/ui/ToggleButton.h"
#include "engine/ui/UsableItemButton.h"

#include <array>
#include <cstdint>
#include <vector>

namespace {

constexpr const char* atlasName = "buttons_test_atlas.png";
constexpr int atlasSize = 64;
constexpr const char* font = "Arial.ttf";
constexpr std::int32_t fontSize = 11;

// A region of the painted atlas: a flat fill with an edge of another colour (alpha 0 leaves
// the inside clear), or the downward triangle of the callout arrow.
struct Region {
    const char* name;
    int x, y, width, height;
    std::uint32_t fill;
    std::uint8_t fillAlpha;
    std::uint32_t edge;
    int edgeWidth;
    bool triangle;
};

constexpr std::array<Region, 6> regions { {
    { "ui_controls_slot_bg", 0, 0, 32, 32, 0x2A3A4A, 255, 0x8090A0, 2, false },
    { "ui_controls_slot_hightlight", 32, 0, 32, 32, 0x000000, 0, 0xF0D020, 3, false },
    { "ui_controls_callout_arrow", 0, 32, 16, 16, 0xFFFFFF, 255, 0xFFFFFF, 0, true },
    { "block_face7", 16, 32, 16, 16, 0x9A6030, 255, 0x5A3010, 1, false },
    // Two 16 x 16 frames side by side: the released and the pressed look.
    { "buttons_test_sheet_a", 32, 32, 16, 16, 0x3060C0, 255, 0x103070, 1, false },
    { "buttons_test_sheet_b", 48, 32, 16, 16, 0x80B0F0, 255, 0x103070, 1, false },
} };
constexpr const char* sheetName = "buttons_test_sheet";

std::vector<std::uint8_t> paintAtlas()
{
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(atlasSize * atlasSize * 4), 0);
    for (const Region& r : regions) {
        for (int py = 0; py < r.height; ++py) {
            for (int px = 0; px < r.width; ++px) {
                const bool onEdge = px < r.edgeWidth || py < r.edgeWidth || px >= r.width - r.edgeWidth
                    || py >= r.height - r.edgeWidth;
                // The arrow narrows from the full width at the top row to a point at the bottom.
                const int half = r.width / 2;
                const bool inTriangle = std::abs(px - half) * r.height <= (r.height - py) * half;
                if (r.triangle && !inTriangle)
                    continue;
                const std::uint32_t rgb = onEdge ? r.edge : r.fill;
                const std::uint8_t a = onEdge ? 255 : r.fillAlpha;
                std::uint8_t* p = &rgba[static_cast<std::size_t>(((r.y + py) * atlasSize + r.x + px) * 4)];
                p[0] = static_cast<std::uint8_t>(rgb >> 16);
                p[1] = static_cast<std::uint8_t>(rgb >> 8);
                p[2] = static_cast<std::uint8_t>(rgb);
                p[3] = a;
            }
        }
    }
    return rgba;
}

void loadAtlas()
{
    const std::vector<std::uint8_t> png = PngEncoder::encodeRgba(paintAtlas(), atlasSize, atlasSize);
    std::vector<std::uint8_t> bytes = png;
    TextureData::getOrCreate(atlasName)->setImageData(
        bytes.data(), static_cast<std::int32_t>(bytes.size()), TEXTURE_FORMAT_RGBA8, atlasSize, atlasSize);
    for (const Region& r : regions)
        registerTextureRegion(r.name, atlasName, static_cast<float>(r.width), static_cast<float>(r.height),
            static_cast<float>(r.x), static_cast<float>(r.y), 1.0f);
    // The sheet spans both frames; the button shows one at a time.
    TextureRegion* sheet = registerTextureRegion(sheetName, atlasName, 32.0f, 16.0f, 32.0f, 32.0f, 1.0f);
    sheet->frameCount = 2;
    sheet->frameRows = 1;
    sheet->frameColumns = 2;
}

Data node(std::initializer_list<std::pair<const char*, std::string>> keys)
{
    Data data;
    for (const auto& [key, value] : keys)
        data.child(key).setText(value);
    return data;
}

constexpr float unitsWide = 360.0f;
constexpr float unitsHigh = 240.0f;

class ButtonsGl : public uipicture::PictureTest<360, 240, 24, 220> {
protected:
    using Base = uipicture::PictureTest<360, 240, 24, 220>;
    void SetUp() override
    {
        Base::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // The UI area is the picture, so that the tooltip's clamps have room to work in.
        screenMetrics().stageWidth = unitsWide;
        screenMetrics().stageHeight = unitsHigh;
        corvane::uiBounds().publishInsetRect();
        loadAtlas();
        for (const char* style : { "tinyText", "tinyButtonText" })
            TextStyleRegistry::instance().registerTextStyle(
                style, font, fontSize - 2, 0xFFFFFF, 6, false, 0, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
        top_ = &root(unitsWide);
        buttonServices().topLayer = [this] { return top_; };
    }
    void TearDown() override
    {
        resetButtonServicesForTests();
        Base::TearDown();
    }
    template <typename Kind> Kind* place(Kind* made, float px, float py)
    {
        made->setPosition(px, py, 0.0f);
        top_->addChild(made);
        return made;
    }
    static void useFont(TextField* field)
    {
        field->setFont(font, fontSize);
        field->setTextColor(0xFFFFFF);
    }
    // A plain button on the two-frame sheet with a block icon; pressed shows the second frame.
    Button* plainButton(float px, float py)
    {
        auto* made = place(new Button(), px, py);
        Sprite* background = made->getBackground();
        background->setImage(sheetName, 16.0f, 16.0f);
        background->setFrameGrid(2, 1, 2);
        background->frameCount = 2;
        background->lastFrameIndex = 1;
        background->setWidth(48.0f);
        background->setHeight(32.0f);
        made->setIconTexture("block_face7");
        made->updateLayout();
        return made;
    }
    LabelButton* labelButton(float px, float py, const std::string& text)
    {
        auto* made = place(new LabelButton(), px, py);
        Data data = node({ { "texture", "ui_controls_slot_bg" }, { "w", "80" }, { "h", "30" } });
        made->applyData(&data);
        useFont(made->getLabel());
        made->setLabelText(text);
        made->setPressedDarken(0.5f);
        made->setPosition(px, py, 0.0f);
        return made;
    }
    // A toggle that turns green with the callout arrow over it when on.
    ToggleButton* toggleButton(float px, float py)
    {
        auto* made = place(new ToggleButton(), px, py);
        made->setChildTexture(Button::backgroundId, "ui_controls_slot_bg");
        made->getBackground()->setWidth(36.0f);
        made->getBackground()->setHeight(36.0f);
        auto* arrow = new Sprite("ui_controls_callout_arrow", 0.0f, 0.0f);
        made->setOverlay(arrow, false, 10.0f, 10.0f);
        made->setOnOffColor(0x60E060, -1);
        made->updateLayout();
        made->updateAppearance();
        return made;
    }
    LabelToggle* labelToggle(float px, float py)
    {
        auto* made = place(new LabelToggle(), px, py);
        Data data = node({ { "texture", "ui_controls_slot_bg" }, { "w", "70" }, { "h", "28" }, { "a", "1,0.6" } });
        made->applyData(&data);
        useFont(made->getOnLabel());
        useFont(made->getOffLabel());
        made->getOnLabel()->setTextColor(0xF0D020);
        made->setOnLabelText("ON");
        made->setOffLabelText("OFF");
        made->setPosition(px, py, 0.0f);
        return made;
    }

    DisplayObject* top_ = nullptr;
};

TEST_P(ButtonsGl, EveryKindNormalPressedAndSelectedWithATooltipABadgeAndAHighlight)
{
    // Top row: plain buttons, the first with a badge, the second pressed.
    Button* badged = plainButton(10.0f, 190.0f);
    badged->setBadgeTexture("block_face7");
    useFont(badged->setBadgeText("3", "tinyText"));
    plainButton(80.0f, 190.0f)->setPressed(true);

    // Label buttons: one with its highlight over it, one pressed, one showing its tooltip.
    LabelButton* highlighted = labelButton(10.0f, 130.0f, "PLAY");
    highlighted->setHighlight(new Sprite("ui_controls_slot_hightlight", 0.0f, 0.0f), Button::sideRight,
        Button::sideCentre, true, 0.0f, 0.0f, 0.0f);
    labelButton(135.0f, 130.0f, "PLAY")->setPressed(true);
    LabelButton* explained = labelButton(260.0f, 130.0f, "BUILD");
    explained->setTooltip("Builds a wall", "tinyText");
    if (TextField* tip = explained->tooltip.get()->label(); tip != nullptr)
        useFont(tip);
    explained->tooltip.get()->setChildText(LabelBoxChild::label, "Builds a wall", font, fontSize, 0xFFFFFF);
    explained->showTooltip(0.0f, 0.0f);

    // Toggles: off, held (the look a click would give) and on.
    toggleButton(10.0f, 80.0f);
    toggleButton(60.0f, 80.0f)->setPressed(true);
    toggleButton(110.0f, 80.0f)->setSelected(true);
    labelToggle(170.0f, 84.0f);
    labelToggle(250.0f, 84.0f)->setSelected(true);

    // Flat buttons, released and pressed, and a list row with its three actions.
    auto* solid = place(new SolidButton("OK", 0xBBFFF7, 60.0f, 25.0f, 0.3f), 10.0f, 45.0f);
    useFont(solid->getLabel());
    solid->setLabelText("OK");
    auto* held = place(new SolidButton("OK", 0xBBFFF7, 60.0f, 25.0f, 0.3f), 80.0f, 45.0f);
    useFont(held->getLabel());
    held->setLabelText("OK");
    held->setPressed(true);
    auto* row = place(new ListLabelButton(), 10.0f, 5.0f);
    row->setChildColorAlpha(Button::backgroundId, 0x404850, 1.0f, 300.0f, 32.0f);
    useFont(row->getLabel());
    for (const std::int32_t id : { 0, 1, 2 })
        row->setChildTexture(id, "block_face7");
    row->setLabelText("Saved base 1");
    row->updateLayout();

    step(3);
    expectPicture("ui_buttons_every_kind");
}

TEST_P(ButtonsGl, TheInMatchKindsNormalPressedSelectedLockedAndNotReady)
{
    FakeCommander commander;
    commander.tech = 2;
    commander.heroUnit.levelValue = 2;
    commander.heroUnit.points = 20.0f;
    uiGameHooks().localCommander = [&commander] { return &commander; };

    // Usable items: three uses left, and one pressed with unlimited uses.
    FakeBuildable item;
    item.icon = "block_face7";
    item.usable.uses = 3.0f;
    auto* items = place(new UsableItemButton(&item), 10.0f, 180.0f);
    useFont(items->getCountLabel());
    items->updateCount();
    FakeBuildable endless = item;
    endless.usable.uses = -1.0f;
    auto* held = place(new UsableItemButton(&endless), 60.0f, 180.0f);
    useFont(held->getCountLabel());
    held->updateCount();
    held->setPressed(true);

    // Solid toggles off and on, the first with its help button.
    auto* map = place(new SolidToggleButton("MAP", 6, 0x3366CC, 100.0f, 24.0f, 0.5f), 120.0f, 196.0f);
    map->addHelpButton(-1.0f, -1.0f);
    auto* chosen = place(new SolidToggleButton("TEAM", 6, 0x3366CC, 90.0f, 24.0f, 0.5f), 240.0f, 196.0f);
    chosen->setSelected(true);
    for (SolidToggleButton* toggle : { map, chosen })
        for (TextField* label : { toggle->getOnLabel(), toggle->getOffLabel() })
            useFont(label);
    map->setLabelText("MAP", "");
    chosen->setLabelText("TEAM", "");

    // Build-list toggles of block 7: ready, selected with its callout open, an equipment item
    // cooling down (a bar of (1 + 1 - 0.5) / 2 = 0.75 in yellow), and one locked above the tech
    // level.
    FakeBuildable block;
    block.block = 7;
    block.levelValue = 1;
    auto* ready = place(new BuildableActionToggle(&block), 10.0f, 110.0f);
    auto* open = place(new BuildableActionToggle(&block), 60.0f, 110.0f);
    open->setSelected(true);
    open->setCalloutState(BuildableActionToggle::calloutOpen);
    FakeBuildable cooling = block;
    cooling.kindCode = UIBuildable::kindEquipment;
    cooling.usable.coolDownSeconds = 4.0f;
    cooling.usable.groupSizeValue = 2.0f;
    cooling.usable.groupUsesValue = 1.0f;
    cooling.usable.coolingDown = true;
    cooling.usable.coolDownElapsed = 0.5f;
    auto* waiting = place(new BuildableActionToggle(&cooling), 110.0f, 110.0f);
    FakeBuildable far = block;
    far.levelValue = 5;
    auto* locked = place(new BuildableActionToggle(&far), 160.0f, 110.0f);
    for (BuildableActionToggle* toggle : { ready, open, waiting, locked }) {
        if (TextField* level = toggle->getLevelLabel(); level != nullptr)
            useFont(level);
        toggle->updateAffordability();
    }

    // Ability buttons: ready, pressed, and one the hero's points cannot pay for.
    FakeAbility rally;
    rally.icon = "block_face7";
    rally.levelValue = 1;
    rally.costValue = 10.0f;
    FakeAbility costly = rally;
    costly.costValue = 50.0f;
    const FakeAbility* abilities[] = { &rally, &rally, &costly };
    for (int i = 0; i < 3; ++i) {
        auto* button = place(new AbilityButton(), 10.0f + 50.0f * static_cast<float>(i), 40.0f);
        button->setAbility(abilities[i]);
        if (i == 1)
            button->setPressed(true);
    }

    step(10);
    expectPicture("ui_buttons_in_match_kinds");
    uiGameHooks() = {};
}

INSTANTIATE_TEST_SUITE_P(Contexts, ButtonsGl, testing::Values(GlVersion::Es3, GlVersion::Es2), glVersionName);

} // namespace
