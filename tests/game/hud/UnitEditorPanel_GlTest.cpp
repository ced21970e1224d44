// The unit equipment cards drawn on llvmpipe: one card in each mode - normal, equipping with
// the item that would be replaced struck through, and level too low - side by side.
#include "tests/engine/ui/UIPictureTest.h"

#include "engine/display/Fill.h"
#include "engine/graphics/ScreenMetrics.h"
#include "engine/platform/Device.h"
#include "engine/text/TextField.h"
#include "engine/text/TextStyle.h"
#include "engine/ui/Window.h"
#include "game/data/CharacterEquipmentObject.h"
#include "game/data/EquipmentCatalogue.h"
#include "game/data/NPCUnitType.h"
#include "game/flow/CommanderList.h"
#include "game/flow/GameState.h"
#include "game/hud/UnitEditorPanel.h"
#include "game/units/PlayerCommander.h"

#include <vector>

namespace {

constexpr float unitsWide = 480.0f;
constexpr float unitsHigh = 320.0f;
// Used before the first card and between neighbours: the cards start at 10 and then at every
// further panel width plus 10.
constexpr float cardGap = 10.0f;
constexpr float cardY = 50.0f;

using CardPictureBase = uipicture::PictureTest<480, 320, 24, 160>;

// The game's text styles of the card's texts and flat buttons.
void registerCardStyles()
{
    for (const char* style : { "tinyText", "tinyButtonText" })
        TextStyleRegistry::instance().registerTextStyle(
            style, "CharriotDeluxe.ttf", 6, 0xFFFFFF, -1, false, 0, 0, 0, 0.5f, -1, -1);
}

class UnitEditorPanelGl : public CardPictureBase {
protected:
    void SetUp() override
    {
        CardPictureBase::SetUp();
        // Leaves before the game's state is touched when the base could not set up its context;
        // the test body does not run then either.
        if (IsSkipped() || HasFatalFailure())
            return;
        Window::resetWindowStatics();
        screenMetrics().stageWidth = unitsWide;
        screenMetrics().stageHeight = unitsHigh;
        Device::setDeviceType(Device::DEVICE_TYPE_POINTER);
        registerCardStyles();
        buildEquipmentCatalogue();
    }
    void TearDown() override
    {
        if (!IsSkipped()) {
            // The cards go first, deferred deletions included, since they show unit types held by
            // the commander, whose equipment in turn points into the catalogue.
            root_.reset();
            Object::runPendingDeletions();
            resetCommandersForTests();
            releaseEquipmentCatalogue();
            resetGameStateForTests();
            Device::setDeviceType(-1);
            Window::resetWindowStatics();
        }
        CardPictureBase::TearDown();
    }
    // The first equipment entries of the catalogue, named for the picture.
    static std::vector<CharacterEquipmentObject*> items(std::size_t count)
    {
        std::vector<CharacterEquipmentObject*> found;
        // Stops at the wanted count or the last id, so the result can be shorter than asked for;
        // the caller asserts its size before indexing.
        for (std::int32_t id = 0; id <= 128 && found.size() < count; ++id) {
            CharacterEquipmentObject* entry = getCharacterEquipment(id);
            if (entry != nullptr && entry->kind == BUILDABLE_EQUIPMENT)
                found.push_back(entry);
        }
        return found;
    }
};

TEST_P(UnitEditorPanelGl, ACardInEachModeWithTheReplacedItemStruckThrough)
{
    DisplayObject& top = root(unitsWide);
    top.addChild(new Fill(0x20303a, unitsWide, unitsHigh, 1.0f, 0.0f, 0.0f));
    std::vector<CharacterEquipmentObject*> gear = items(3);
    ASSERT_EQ(gear.size(), 3u);
    // The rifle and the shotgun share the right hand, so with the shotgun pending the rifle is
    // struck through and the vest stays. The names are set before any card is made, so that the
    // labels show them.
    const char* names[] = { "Rifle", "Vest", "Shotgun" };
    const std::int32_t slots[] = { SLOT_RIGHT_HAND, SLOT_BODY, SLOT_RIGHT_HAND };
    for (std::size_t i = 0; i < gear.size(); ++i) {
        gear[i]->name = names[i];
        gear[i]->slot = slots[i];
        gear[i]->exclusive = 1;
    }
    auto* commander = new PlayerCommander(1);
    commander->techLevel = 1;
    // One type for each mode below, in the same order. With the commander at level 1 only the
    // third type, which needs level 2, is out of reach, matching its mode.
    for (std::int32_t level : { 1, 1, 2 }) {
        auto type = std::make_unique<NPCUnitType>(7 + static_cast<std::int32_t>(commander->unitTypes.size()));
        type->slotCount = 3;
        type->requiredLevel = level;
        type->spawnTime = 20.0f;
        // Two items in three slots leave one empty, which the equipping card needs to show its tap
        // area instead of the message about no empty slots.
        type->equipment = { gear[0], gear[1] };
        commander->unitTypes.push_back(std::move(type));
    }
    // Set before any card gets its type, as the barracks text depends on the local commander's
    // level.
    setLocalCommander(commander);

    const std::int16_t modes[] = { UnitEditorPanel::MODE_NORMAL, UnitEditorPanel::MODE_EQUIPPING,
        UnitEditorPanel::MODE_LEVEL_TOO_LOW };
    for (std::size_t i = 0; i < 3; ++i) {
        auto* card = new UnitEditorPanel();
        card->setPosition(cardGap + (UnitEditorPanel::panelWidth + cardGap) * static_cast<float>(i), cardY, 0.0f);
        top.addChild(card);
        card->setUnitType(commander->unitTypes[i].get());
        // All three cards get the pending item, always before the mode, because setState() reads
        // it. Only the equipping card makes use of it; the other modes clear it.
        card->pendingEquipment = gear[2]->id;
        card->setState(modes[i]);
        // The texts' typewriter runs on the frame clock the picture does not have.
        card->getSpawnText()->completeTypewriter();
        card->getMessageText()->completeTypewriter();
    }
    step(60);
    expectPicture("hud_unit_cards_modes");
}

// Runs the test once with an ES3 and once with an ES2 context, both against the same picture name.
INSTANTIATE_TEST_SUITE_P(Contexts, UnitEditorPanelGl, testing::Values(GlVersion::Es3, GlVersion::Es2), glVersionName);

} // namespace
