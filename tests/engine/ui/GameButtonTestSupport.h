// What the tests of the in-match buttons share: game objects the tests set field by field, a
// commander with a hero, a sound player that keeps what it played, and a fixture that registers
// the slot images and resets the game hooks.
#pragma once

#include "FocusTestSupport.h"
#include "engine/core/InputEvent.h"
#include "engine/ui/Button.h"
#include "engine/ui/ButtonServices.h"
#include "engine/ui/UIGameObjects.h"

#include <string>
#include <vector>

// Each answer comes straight from a public field, so a test changes what a button sees by
// assigning between two reads. Nothing ties the fields together: coolingDown can be true while
// coolDownElapsed is still 0, and a test sets each value it relies on.
class FakeUsable : public UIUsable {
public:
    float currentUses() const override { return uses; }
    // The cast drops the fraction, so uses = 2.9f is reported as 2.9 by currentUses() but as 2
    // here.
    std::int32_t usesLeft() const override { return static_cast<std::int32_t>(uses); }
    float groupUses() const override { return groupUsesValue; }
    float maxUses() const override { return maxUsesValue; }
    float groupSize() const override { return groupSizeValue; }
    float coolDownDuration() const override { return coolDownSeconds; }
    bool isCoolingDown() const override { return coolingDown; }
    float coolDownProgress() const override { return coolDownElapsed; }
    bool isReloading() const override { return reloading; }
    float reloadProgress() const override { return reloadElapsed; }

    float uses = 0.0f;
    float groupUsesValue = 0.0f;
    float maxUsesValue = 0.0f;
    float groupSizeValue = 0.0f;
    float coolDownSeconds = 0.0f;
    bool coolingDown = false;
    // Elapsed over duration, as the game's usables report it.
    float coolDownElapsed = 0.0f;
    bool reloading = false;
    float reloadElapsed = 0.0f;
};

// Answers the usable half of the interface by forwarding to its own FakeUsable, so setting
// usable.uses = 3 shows in both currentUses() and usesLeft(). The rest comes from the fields
// below.
class FakeBuildable : public UIBuildable {
public:
    float currentUses() const override { return usable.currentUses(); }
    std::int32_t usesLeft() const override { return usable.usesLeft(); }
    float groupUses() const override { return usable.groupUses(); }
    float maxUses() const override { return usable.maxUses(); }
    float groupSize() const override { return usable.groupSize(); }
    float coolDownDuration() const override { return usable.coolDownDuration(); }
    bool isCoolingDown() const override { return usable.isCoolingDown(); }
    float coolDownProgress() const override { return usable.coolDownProgress(); }
    bool isReloading() const override { return usable.isReloading(); }
    float reloadProgress() const override { return usable.reloadProgress(); }
    std::string name() const override { return nameText; }
    std::string description() const override { return descriptionText; }
    std::int32_t kind() const override { return kindCode; }
    std::int32_t level() const override { return levelValue; }
    std::string iconName() const override { return icon; }
    std::int32_t blockType() const override { return block; }
    float iconOffsetX() const override { return offsetX; }
    float iconOffsetY() const override { return offsetY; }
    bool isEnabled() const override { return enabled; }
    // Hands out the address of a member, valid only while this fake lives. The fields of linked
    // can be filled in beforehand and stay hidden until hasLinked is set.
    const UIUsable* linkedUsable() const override { return hasLinked ? &linked : nullptr; }

    FakeUsable usable;
    FakeUsable linked;
    bool hasLinked = false;
    std::string nameText = "Wall";
    std::string descriptionText = "Blocks the way";
    std::int32_t kindCode = 0;
    std::int32_t levelValue = 1;
    // Starts empty, unlike the ability's icon, so a test that wants an icon names one of the
    // registered images.
    std::string icon;
    std::int32_t block = UIBuildable::noBlockType;
    float offsetX = 0.0f;
    float offsetY = 0.0f;
    bool enabled = true;
};

class FakeAbility : public UIHeroAbility {
public:
    std::string name() const override { return nameText; }
    std::string description() const override { return descriptionText; }
    std::int32_t level() const override { return levelValue; }
    std::string iconName() const override { return icon; }
    float iconOffsetX() const override { return offsetX; }
    float iconOffsetY() const override { return offsetY; }
    float cost() const override { return costValue; }

    std::string nameText = "Rally";
    std::string descriptionText = "Cheers the troops";
    std::int32_t levelValue = 1;
    // Matches the 24 x 24 image that GameButtonTest::SetUp() registers, so an ability has an icon
    // without further setup.
    std::string icon = "ability_icon";
    float offsetX = 0.0f;
    float offsetY = 0.0f;
    float costValue = 10.0f;
};

class FakeHero : public UIHero {
public:
    std::int32_t serialNumber() const override { return serial; }
    std::int32_t level() const override { return levelValue; }
    float abilityPoints() const override { return points; }

    std::int32_t serial = 1;
    std::int32_t levelValue = 1;
    float points = 100.0f;
};

// The hero's level is held twice: heroLevel() reads heroLevelValue, while hero()->level() reads
// heroUnit.levelValue. Changing one leaves the other as it was, so a test that needs them to agree
// sets both.
class FakeCommander : public UICommander {
public:
    const UIHero* hero() const override { return hasHero ? &heroUnit : nullptr; }
    std::int32_t techLevel() const override { return tech; }
    std::int32_t heroLevel() const override { return heroLevelValue; }

    FakeHero heroUnit;
    bool hasHero = true;
    std::int32_t tech = 1;
    std::int32_t heroLevelValue = 1;
};

// Keeps the names of the sounds played.
class PlayedSounds : public UISoundPlayer {
public:
    // Appends in playing order and keeps repeats, so a test can check the count and the sequence
    // as well as the name.
    void playSound(const std::string& name) override { played.push_back(name); }
    // Leaves the list alone: played records starts, and stopping a sound does not take it out
    // again.
    void stopSound(const std::string& name) override { (void)name; }
    bool soundEffectsEnabled() const override { return true; }
    bool interfaceClicksEnabled() const override { return true; }
    std::vector<std::string> played;
};

// Slot images of known sizes, a tooltip layer, the game hooks and sounds reset around each test.
class GameButtonTest : public FocusTest {
protected:
    // Side of the square slot background. The highlight is made 4 larger, 44 x 44, so the two
    // images can be told apart by size.
    static constexpr float slotSize = 40.0f;

    // The base runs first because it builds the root and resets the focus state. The hooks and
    // services are reset before the sound player is installed, so the reset cannot undo that
    // assignment.
    void SetUp() override
    {
        FocusTest::SetUp();
        resetUIGameHooksForTests();
        resetButtonServicesForTests();
        fakeImage("ui_controls_slot_bg", slotSize, slotSize);
        fakeImage("ui_controls_slot_hightlight", slotSize + 4.0f, slotSize + 4.0f);
        fakeImage("ui_controls_callout_arrow", 16.0f, 10.0f);
        // This icon and the next differ by one unit of width, which gives an even and an odd width
        // (halves 10 and 10.5) at the same height.
        fakeImage("icon_20x16", 20.0f, 16.0f);
        fakeImage("icon_21x16", 21.0f, 16.0f);
        fakeImage("ability_icon", 24.0f, 24.0f);
        fakeImage("block_face7", 128.0f, 128.0f);
        // The services hold the address of a fixture member, which is why TearDown() resets them
        // while the fixture still exists.
        buttonServices().sounds = &sounds;
    }
    void TearDown() override
    {
        resetButtonServicesForTests();
        resetUIGameHooksForTests();
        FocusTest::TearDown();
        // Comes after the base has dropped the root, so deletions queued by that are carried out
        // before the next test starts.
        Object::runPendingDeletions();
    }
    // The local commander from now on (null: none).
    void useCommander(const FakeCommander* shown)
    {
        // Captures the pointer and copies nothing: the commander has to outlive the use of the
        // hook, and later changes to its fields are seen without another call.
        uiGameHooks().localCommander = [shown] { return shown; };
    }
    void useAllUnlocked(bool on)
    {
        // The flag is captured by value, so changing the answer takes another call.
        uiGameHooks().allUnlocked = [on] { return on; };
    }
    // A tap at (x, y) inside the target's own area (its bounds are not hit-tested).
    static void tap(Button& target, float x, float y)
    {
        // Stays off after the tap, as nothing here restores it.
        target.hitTestsBounds = false;
        // Uses the width and height of this moment, so the button needs its final size before the
        // tap.
        target.setTouchRegion(0.0f, 0.0f, 0.0f, target.width, target.height);
        InputEvent record;
        record.kind = InputEvent::TOUCH;
        record.x = x;
        record.y = y;
        record.count = 1;
        // One record serves both phases, so the touch begins and is tapped at the same point with
        // the same count.
        record.phase = InputEvent::TOUCH_BEGAN;
        target.handleTouch(&record);
        record.phase = InputEvent::TOUCH_TAPPED;
        target.handleTouch(&record);
    }

    // The test framework builds a new fixture for each test, so played starts empty every time.
    PlayedSounds sounds;
};
