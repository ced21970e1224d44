// What the HUD does with the characters of the battle's terrain and the camera: the stick by
// the move scheme, the Show Teams rings, the unit markers and their fade distance, and the
// sandbox's attack icon and items tutorial that follow the play sub-state.
#include "engine/display/Camera.h"
#include "engine/ui/AnalogStick.h"
#include "engine/ui/ToggleButton.h"
#include "engine/ui/UsableItemButton.h"
#include "game/data/Player.h"
#include "game/world/Terrain.h"
#include "tests/game/hud/FakeHudCharacter.h"
#include "tests/game/hud/HudFixture.h"

#include <memory>
#include <vector>

namespace {

// A scene that records the camera moves it is asked for.
class RecordingEnvironment : public Environment {
public:
    // Index 0 of an entry is forward and index 1 sideways, the order in which the expectations
    // read them.
    void moveCameraRelative(float forward, float sideways) override { moves.push_back({ forward, sideways }); }
    std::vector<std::array<float, 2>> moves;
};

// The two axes differ in size and in sign, so swapped axes or a lost sign would show in the
// recorded move.
class HeldStick : public GameMoveStick {
public:
    float getAxisX() const override { return 0.25f; }
    float getAxisY() const override { return -0.5f; }
};

// Adds to the HUD fixture what the unit tests need: an effects layer for the markers and a terrain
// whose character list the tests fill.
class ControlsUnitsTest : public HudFixture {
protected:
    void SetUp() override
    {
        // The base set-up comes first because the lines after it use the controls and the scene it
        // makes.
        HudFixture::SetUp();
        effects = adopt(std::make_unique<ControlsEffects>(480.0f, 320.0f));
        controls->effects = effects;
        environment->adoptTerrain(new Terrain(4, 4, 4));
    }
    void TearDown() override
    {
        // The terrain holds plain pointers to characters this fixture owns. They leave its list
        // before they are freed, and both steps come before the base tear-down, while the scene
        // can still be reached.
        environment->terrain->characters.clear();
        characters.clear();
        HudFixture::TearDown();
    }
    // Puts a character on the camera's line of sight, at eye + view x distanceAhead, so the
    // distance given is its distance from the camera for a view direction of length one. The id is
    // the number of characters added before it. The returned reference stays valid when more are
    // added, because the vector moves only the owning pointers.
    FakeHudCharacter& addCharacter(std::int32_t team, float distanceAhead)
    {
        Camera* camera = environment->getCamera();
        const Vector3 eye = camera->getPosition();
        const Vector3 view = camera->getViewDirection();
        const std::array<float, 3> centre { eye.x + view.x * distanceAhead, eye.y + view.y * distanceAhead,
            eye.z + view.z * distanceAhead };
        characters.push_back(
            std::make_unique<FakeHudCharacter>(static_cast<std::int32_t>(characters.size()), team, centre));
        environment->terrain->characters.push_back(characters.back().get());
        return *characters.back();
    }

    ControlsEffects* effects = nullptr;
    std::vector<std::unique_ptr<FakeHudCharacter>> characters;
};

TEST_F(ControlsUnitsTest, TheStickMovesTheCameraWithTheStickSchemeOrOnAPointerDevice)
{
    struct Case {
        const char* name;
        std::int32_t scheme;
        std::int32_t device;
        bool moves;
    };
    // The two tablet rows differ only in the scheme and the last two only in the device, so each
    // half of the condition is tested alone.
    const Case cases[] = {
        { "stick scheme on a tablet", 1, Device::DEVICE_TYPE_TABLET, true },
        { "touch scheme on a tablet", 0, Device::DEVICE_TYPE_TABLET, false },
        { "touch scheme on a phone", 0, Device::DEVICE_TYPE_PHONE, false },
        { "touch scheme on a pointer device", 0, Device::DEVICE_TYPE_POINTER, true },
    };
    // Neither this scene nor the player below is handed to the controls, which have to find both
    // by themselves.
    auto scene = std::make_unique<RecordingEnvironment>();
    HeldStick* stick = adopt(std::make_unique<HeldStick>());
    controls->moveStick = stick;
    Player player;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        scene->moves.clear();
        player.moveScheme = c.scheme;
        Device::setDeviceType(c.device);
        controls->updateCameraByStick();
        // This must stop the test on a wrong count, because moves[0] is read next.
        ASSERT_EQ(scene->moves.size(), c.moves ? 1u : 0u);
        if (c.moves) {
            EXPECT_EQ(scene->moves[0][0], -0.5f) << "forward is the stick's vertical value";
            EXPECT_EQ(scene->moves[0][1], 0.25f);
        }
    }
}

// The rings show while the key is held and go in the frame it is released.
TEST_F(ControlsUnitsTest, TheShowTeamsRingsFollowTheKey)
{
    Device::setDeviceType(Device::DEVICE_TYPE_POINTER);
    KeyTable::setKeyboardAttached(true);
    enterInputAction(Controls::showTeamsActionName).keyboardKey = KeyTable::SHIFT;
    FakeHudCharacter& friendUnit = addCharacter(2, 100.0f);
    FakeHudCharacter& enemy = addCharacter(1, 150.0f);
    KeyTable::writeKey(KeyTable::SHIFT, true);
    KeyTable::swap();
    controls->updateShowTeams();
    // The second call stands for another frame with the key still down. It must add no second
    // icon, which is why the lists below hold exactly one entry.
    controls->updateShowTeams();
    EXPECT_TRUE(controls->showingTeams);
    EXPECT_EQ(friendUnit.shown, std::vector<std::int32_t> { Controls::teamRingIcon }) << "once while held";
    EXPECT_EQ(enemy.shown, std::vector<std::int32_t> { Controls::teamRingIcon });
    KeyTable::writeKey(KeyTable::SHIFT, false);
    // The release is seen only after the swap, and the next update then has to take the rings off
    // both teams.
    KeyTable::swap();
    controls->updateShowTeams();
    EXPECT_FALSE(controls->showingTeams);
    EXPECT_EQ(friendUnit.hidden, std::vector<std::int32_t> { Controls::teamRingIcon });
    EXPECT_EQ(enemy.hidden, std::vector<std::int32_t> { Controls::teamRingIcon });
    KeyTable::resetForTests();
}

TEST_F(ControlsUnitsTest, MarkUnitsMarksTheTeamWithinTheDistanceWithFramesAndTint)
{
    GameWeapon melee;
    // This flag makes the near unit's marker a melee one. The attacking unit has no weapon at all
    // and is expected to get the ranged frame, so a null weapon must be accepted.
    melee.flags[1] = 1;
    FakeHudCharacter& near = addCharacter(1, 250.0f);
    near.weapon = &melee;
    FakeHudCharacter& attacking = addCharacter(1, 400.0f);
    attacking.state = Controls::attackingState;
    addCharacter(1, 1000.0f);
    addCharacter(2, 300.0f);
    // Of the four characters, two of team 1 are marked, at 250 and 400. The one at 1000 fails
    // because the limit itself is excluded, and the one at 300 is of team 2.
    controls->markUnits(1, false, true, true, 0.9f, 1000.0f);
    ASSERT_EQ(controls->markerCount, 2) << "the unit at exactly the distance and the other team get none";
    // Markers follow the order of the terrain's character list, so the first belongs to the near
    // unit.
    const Particle* first = controls->markers[0];
    const Particle* second = controls->markers[1];
    EXPECT_EQ(first->textureFrame, Controls::meleeMarkerFrame);
    EXPECT_EQ(second->textureFrame, Controls::rangedMarkerFrame);
    EXPECT_EQ(first->blue, 255);
    EXPECT_EQ(second->red, 255);
    EXPECT_EQ(second->blue, 0) << "an attacking unit is tinted yellow";
    // At 250 of 1000 the scale is 1 - 250 / 1000 = 0.75. The tolerance allows for the position
    // being computed from the camera's floats.
    EXPECT_NEAR(first->scaleX, 0.75f, 1e-4f);
    // The next frame marks only the near one: the other pooled marker goes.
    controls->recycleMarkers();
    // Changing the team leaves one match out of the two pooled markers, so the pool itself must
    // shrink to one and not only the count.
    attacking.team = 3;
    controls->markUnits(1, false, false, false, 0.9f, 1000.0f);
    EXPECT_EQ(controls->markerCount, 1);
    EXPECT_EQ(controls->markers.size(), 1u);
}

TEST_F(ControlsUnitsTest, TheSandboxAttackIconFollowsTheSubState)
{
    Button* attack = adopt(iconButton(Controls::swordIcon));
    controls->attackButton = attack;
    play(GAME_TYPE_SANDBOX);
    setPlaySubState(PLAY_ATTACKS_RUNNING);
    // The button began with the sword, so the hand can come only from this call. The second half
    // then proves the way back.
    controls->onPlaySubStateChanged(nullptr);
    EXPECT_EQ(attack->getChildByName(Controls::namedIcon)->getImageName(), Controls::handIcon);
    setPlaySubState(PLAY_ATTACKS_STOPPED);
    controls->onPlaySubStateChanged(nullptr);
    EXPECT_EQ(attack->getChildByName(Controls::namedIcon)->getImageName(), Controls::swordIcon);
}

TEST_F(ControlsUnitsTest, TheItemsTutorialShowsOnceAndOnlyWithItems)
{
    Player player;
    controls->dialogueWindow = addListedWindow<DialogueWindow>();
    play(GAME_TYPE_CAMPAIGN);
    setPlaySubState(PLAY_ATTACKS_RUNNING);
    // This call must not mark the tip as done, or the later call with an item would show nothing.
    controls->onPlaySubStateChanged(nullptr);
    EXPECT_TRUE(controls->dialogueWindow->getEntries().empty()) << "no items, no tutorial";
    UsableItemButton* item = adopt(std::make_unique<UsableItemButton>(nullptr));
    controls->itemButtons.push_back(item);
    controls->onPlaySubStateChanged(nullptr);
    EXPECT_EQ(controls->dialogueWindow->getEntries().size(), 4u);
    // The tip's mark is what stops the next call. Without it the four pages would be added again
    // and the list would hold eight.
    EXPECT_TRUE(isTutorialTipDone(Controls::itemsTutorialTip, -1));
    controls->onPlaySubStateChanged(nullptr);
    EXPECT_EQ(controls->dialogueWindow->getEntries().size(), 4u) << "shown once";
}

TEST_F(ControlsUnitsTest, TheSceneReadsTheAttackMoveToggleAndDeselectsItAfterUse)
{
    EnvironmentHooks& scene = environmentHooks();
    // The hook has to be installed before it can be called on the next line.
    ASSERT_TRUE(scene.isAttackMoveSelected);
    EXPECT_FALSE(scene.isAttackMoveSelected()) << "no toggle outside pointer devices";
    ToggleButton* toggle = adopt(std::make_unique<ToggleButton>());
    // The hook was fetched before the toggle existed and still sees it, so it must read the
    // controls' current toggle on each call.
    controls->attackMoveToggle = toggle;
    toggle->setSelected(true);
    EXPECT_TRUE(scene.isAttackMoveSelected());
    scene.deselectAttackMove();
    EXPECT_FALSE(toggle->isSelected());
    EXPECT_FALSE(scene.isAttackMoveSelected());
}

} // namespace
