/*
 * Checks how a profile defines input actions, tutorial tips and saved values, and how these reach
 * its saved properties. Definitions live in shared tables as well as in the current profile, so
 * the fixture resets both before and after each test and installs a fresh profile. A listener
 * counts change events, which separates silent first definitions from later changes. The last test
 * follows an action's keys on to a button through the installed key mapping.
 */
#include "game/data/InputAction.h"

#include "GameDataTestSupport.h"
#include "engine/core/KeyTable.h"
#include "engine/online/IGameNetwork.h"
#include "tests/engine/online/InstalledGameNetwork.h"
#include "engine/ui/Button.h"
#include "game/data/Profile.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

// Stands in for the network so that a test can switch a match on without a connection.
class MatchNetwork : public IGameNetwork {
public:
    bool isMatchActive() const override { return matchActive; }
    bool matchActive = false;
};

struct ChangeCounter : ReferenceObject {
    void onChange(Event*) { ++count; }
    int count = 0;
};

class InputActionTest : public GameDataTest {
protected:
    void SetUp() override
    {
        GameDataTest::SetUp();
        resetProfilesForTests();
        resetInputTablesForTests();
        // The tables are cleared before the new profile becomes current, so it starts without
        // actions or tips left by an earlier test. The fixture keeps only a borrowed pointer and
        // leaves the cleanup to resetProfilesForTests.
        setCurrentProfile(new Profile(), false);
        profile = currentProfile();
        inputActionEvents().addEventListener(INPUT_ACTIONS_CHANGED, Functor(&changes, &ChangeCounter::onChange));
    }
    void TearDown() override
    {
        resetGameNetworkForTests();
        resetProfilesForTests();
        resetInputTablesForTests();
        GameDataTest::TearDown();
    }

    Profile* profile = nullptr;
    ChangeCounter changes;
};

TEST_F(InputActionTest, AFirstDefinitionBindsTheSavedKeysWithoutAnEvent)
{
    InputAction* pause = profile->defineInputAction("Pause", 75, -1, 1, 0, 0);
    ASSERT_NE(pause, nullptr);
    EXPECT_EQ(profile->getIntProperty("iaKeyboard.Pause"), 75);
    EXPECT_EQ(profile->getIntProperty("iaGamePad.Pause"), -1);
    EXPECT_EQ(inputActionOrder(), std::vector<std::string> { "Pause" });
    // Defining an action for the first time is not a change, so listeners are not told. The absent
    // game pad button is still saved, as -1.
    EXPECT_EQ(changes.count, 0);
    EXPECT_EQ(pause->valueA, -1);
    EXPECT_EQ(pause->valueB, -1);
}

TEST_F(InputActionTest, ARedefinitionChangesTheKeySendsTheEventAndDuplicatesNothing)
{
    profile->defineInputAction("Pause", 75, -1, 1, 0, 0);
    // The code 9 ends up in valueB. The existing action is updated in place, so pointers to it
    // stay valid, and one event is sent.
    InputAction* again = profile->defineInputActionWithCode("Pause", 9, 76, 3, 0, 1, 1);
    EXPECT_EQ(again, findInputAction("Pause"));
    EXPECT_EQ(profile->getIntProperty("iaKeyboard.Pause"), 76);
    EXPECT_EQ(profile->getIntProperty("iaGamePad.Pause"), 3);
    EXPECT_EQ(again->valueB, 9);
    EXPECT_EQ(again->showsHint, 0);
    EXPECT_EQ(inputActionOrder().size(), 1u);
    EXPECT_EQ(changes.count, 1);
}

TEST_F(InputActionTest, TheOrderIsTheOrderOfFirstDefinitions)
{
    profile->defineInputAction("Zoom", 1, -1, 1, 0, 0);
    profile->defineInputAction("Attack", 2, -1, 1, 0, 0);
    // Defining Zoom again keeps its first place. The expected order is also not alphabetical,
    // which rules out a sorted list.
    profile->defineInputAction("Zoom", 3, -1, 1, 0, 0);
    EXPECT_EQ(inputActionOrder(), (std::vector<std::string> { "Zoom", "Attack" }));
}

TEST_F(InputActionTest, UnsavingRemovesBothPropertiesAndSavingBindsTheCurrentValues)
{
    profile->defineInputAction("Pause", 75, -1, 1, 0, 0);
    profile->setInputActionSaved("Pause", false);
    EXPECT_FALSE(profile->hasProperty("iaKeyboard.Pause"));
    EXPECT_FALSE(profile->hasProperty("iaGamePad.Pause"));
    // The keys change while the action is unsaved, and no event is sent. Saving it again then
    // writes 80 and 4, not the 75 and -1 it was defined with.
    profile->setInputAction("Pause", -1, -1, 80, 4, 1, 0, 0, false);
    EXPECT_EQ(changes.count, 0);
    profile->setInputActionSaved("Pause", true);
    EXPECT_EQ(profile->getIntProperty("iaKeyboard.Pause"), 80);
    EXPECT_EQ(profile->getIntProperty("iaGamePad.Pause"), 4);
}

TEST_F(InputActionTest, DirectionalKeysAreStoredAndBoundInOrder)
{
    // Directional keys can only be attached to an action that exists; for an unknown name the call
    // returns false.
    EXPECT_FALSE(profile->setInputActionDirectionalKeys("Move", 1, 2, 3, 4));
    profile->defineInputAction("Move", -1, -1, 1, 0, 0);
    EXPECT_TRUE(profile->setInputActionDirectionalKeys("Move", 78, 79, 76, 77));
    // The position of a key in the call becomes the digit in its property name, so the first key,
    // 78, is saved under directional 0.
    EXPECT_EQ(findInputAction("Move")->hasDirectionalKeys, 1);
    EXPECT_EQ(profile->getIntProperty("iaKeyboardDirectional0.Move"), 78);
    EXPECT_EQ(profile->getIntProperty("iaKeyboardDirectional1.Move"), 79);
    EXPECT_EQ(profile->getIntProperty("iaKeyboardDirectional2.Move"), 76);
    EXPECT_EQ(profile->getIntProperty("iaKeyboardDirectional3.Move"), 77);
}

TEST_F(InputActionTest, ATipShownOnceIsDoneEvenWhenForced)
{
    profile->defineTutorialTips(3);
    EXPECT_TRUE(profile->markTutorialTipShown(1, false));
    EXPECT_TRUE(isTutorialTipDone(1, 1));
    EXPECT_EQ(profile->getIntProperty("tutorial1"), 1);
    EXPECT_FALSE(profile->markTutorialTipShown(1, false));
    // Forcing does not bring back a tip that has already been shown.
    EXPECT_FALSE(profile->markTutorialTipShown(1, true));
}

TEST_F(InputActionTest, DuringAMatchATipCountsOnlyWhenForced)
{
    // In a match an unforced tip is neither reported as shown nor counted, so it can still appear
    // later.
    installGameNetwork<MatchNetwork>().matchActive = true;
    profile->defineTutorialTip(4);
    EXPECT_FALSE(profile->markTutorialTipShown(4, false));
    EXPECT_FALSE(isTutorialTipDone(4, 1));
    EXPECT_TRUE(currentProfileMarkTutorialTipShown(4, true));
    EXPECT_TRUE(isTutorialTipDone(4, 1));
}

TEST_F(InputActionTest, TipCountsFollowTheirRules)
{
    // The end of the range is exclusive: 5 to 7 defines tips 5 and 6.
    profile->defineTutorialTipRange(5, 7);
    EXPECT_TRUE(profile->hasProperty("tutorial5"));
    EXPECT_TRUE(profile->hasProperty("tutorial6"));
    EXPECT_FALSE(profile->hasProperty("tutorial7"));
    // Passing -1 for a tip whose count is 0 leaves it at 1, not at -1.
    setTutorialTipCount(5, -1);
    EXPECT_EQ(tutorialTipCounts().at(5), 1);
    // A required count of -3 is met by a count of 1, while 2 is not.
    EXPECT_TRUE(isTutorialTipDone(5, -3));
    EXPECT_FALSE(isTutorialTipDone(5, 2));
    // Setting a count does not define a tip: 9 stays out of the table, and it is not done even
    // when 0 showings are required.
    setTutorialTipCount(9, 3);
    EXPECT_EQ(tutorialTipCounts().count(9), 0u);
    EXPECT_FALSE(isTutorialTipDone(9, 0));
    resetTutorialTip(5);
    EXPECT_EQ(tutorialTipCounts().at(5), 0);
    // An undefined tip marked shown enters without a saved property.
    EXPECT_TRUE(profile->markTutorialTipShown(12, false));
    EXPECT_FALSE(profile->hasProperty("tutorial12"));
}

TEST_F(InputActionTest, DefiningTipsAgainResetsTheirCounts)
{
    profile->defineTutorialTips(3);
    for (int32_t tip : { 0, 1, 2 }) {
        profile->markTutorialTipShown(tip, true);
    }
    // Defining again clears the saved property together with the count; if one were left behind,
    // the two would disagree about whether a tip was shown.
    profile->defineTutorialTips(3);
    for (int32_t tip : { 0, 1, 2 }) {
        EXPECT_EQ(tutorialTipCounts().at(tip), 0) << tip;
        EXPECT_EQ(profile->getIntProperty("tutorial" + std::to_string(tip)), 0) << tip;
    }
}

TEST_F(InputActionTest, SavedValuesEnterOnceWithMinusOne)
{
    profile->addSavedValue("lastMap", true);
    EXPECT_EQ(profile->getIntProperty("lastMap"), -1);
    savedValues()["lastMap"] = 4;
    // The name is already in the table, so neither the default of -1 nor the given 9 replaces the
    // 4.
    profile->addSavedValueWithSetting("lastMap", 9, true);
    EXPECT_EQ(savedValues().at("lastMap"), 4);
    // With false the value enters the table alone and gets no saved property.
    profile->addSavedValue("session", false);
    EXPECT_EQ(savedValues().at("session"), -1);
    EXPECT_FALSE(profile->hasProperty("session"));
}

TEST_F(InputActionTest, ButtonsBindToActionsThroughTheInstalledKeyMapping)
{
    KeyTable::setKeyboardAttached(true);
    installInputActionKeyMapping();
    InputAction& jump = enterInputAction("jump");
    jump.keyboardKey = 60;
    jump.gamePadButton = 2;
    jump.extraKeyboardKeys = { 61 };
    auto button = std::make_unique<Button>();
    button->setActionId("missing");
    EXPECT_EQ(button->getActionId(), "") << "an action the table does not know is ignored";
    button->setActionId("jump");
    EXPECT_EQ(button->getHotKey(), 60);
    EXPECT_EQ(button->getPadButton(), 2);
    EXPECT_EQ(button->extraHotKeys, (std::set<int32_t> { 61 }));
    // Writing the field does not reach the button by itself; the notification makes it read the
    // action's keys again.
    jump.keyboardKey = 62;
    notifyInputActionsChanged();
    EXPECT_EQ(button->getHotKey(), 62);
    // The button goes while the mapping it was bound through is still installed. The hooks and the
    // key table are global, so this test then clears them itself.
    button.reset();
    keyMappingHooks() = {};
    KeyTable::resetForTests();
}

} // namespace
