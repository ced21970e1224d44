// The button's touch, pointer, key, scroll and force handling driven by tables of records at
// fake game-clock times, its hold repeat, pressed look, sounds, modal cancel and the walks over
// the button list.
#include "FocusTestSupport.h"
#include "engine/core/GlobalEventKind.h"
#include "engine/core/GlobalEvents.h"
#include "engine/ui/Button.h"
#include "engine/ui/ButtonServices.h"

#include <string>
#include <vector>

namespace {

using E = std::vector<int>;
namespace B = ButtonEventType;

constexpr std::uint16_t touchKind = InputEvent::TOUCH;
constexpr std::uint16_t mouseKind = InputEvent::MOUSE;
constexpr std::uint16_t keyKind = InputEvent::KEY;

// What the test does at a step: deliver a record, run frame updates, or let the application
// report the end of a finger's touch.
enum class Act { record, frames, touchEnded };

// One row of a sequence: the fields up to dy are the input, and those from events on are what must
// hold right after the step.
struct Step {
    // The fake clock is set to this before the step acts. The frames and ended helpers leave it at
    // 0, so they suit sequences whose press began at 0.
    float at;
    Act act;
    std::uint16_t kind;
    std::uint16_t phase;
    // The finger for touches and touch-ended notices, the key for key records.
    int code;
    float x;
    float y;
    // The tap count of a record, or the number of updates to run in a frames step.
    std::uint16_t count;
    float force;
    float dy;
    // Exactly the events of this step, in order. An empty list means the step must be silent.
    E events;
    bool pressed;
    // The finger or key that holds the button, or -1 when nothing does.
    int touchId;
    float pressTime;
    bool bySlide;
    int repeats;
};

// A record step: kind, phase, code, position, count, force and wheel step.
Step rec(float at, std::uint16_t kind, std::uint16_t phase, int code, float x, float y, std::uint16_t count, E events,
    bool pressed, int touchId, float pressTime, bool bySlide = false, int repeats = 0, float force = 0.0f,
    float dy = 0.0f)
{
    // Repeats, force and wheel step come last with defaults, so a row that needs a force or wheel
    // value must also spell out bySlide and repeats.
    return Step { at, Act::record, kind, phase, code, x, y, count, force, dy, std::move(events), pressed, touchId,
        pressTime, bySlide, repeats };
}

Step frames(int n, E events, bool pressed, int touchId, float pressTime, int repeats)
{
    return Step { 0.0f, Act::frames, 0, 0, 0, 0, 0, static_cast<std::uint16_t>(n), 0, 0, std::move(events), pressed,
        touchId, pressTime, false, repeats };
}

Step ended(int finger, E events, bool pressed, int touchId)
{
    return Step { 0.0f, Act::touchEnded, 0, 0, finger, 0, 0, 0, 0, 0, std::move(events), pressed, touchId, 0, false,
        0 };
}

// Names the settings that apply() makes on a fresh button before a sequence is played.
enum class Arrange { plain, stillnessOff, holdRepeat, scrollUp, force, hotKey, keysOnly };

struct Sequence {
    const char* name;
    Arrange setup;
    std::vector<Step> steps;
};

// Plays the sound calls into a list.
class RecordingSounds : public UISoundPlayer {
public:
    // Plays and stops go into the same list, so a test can check their order relative to each
    // other.
    void playSound(const std::string& name) override { calls.push_back("play " + name); }
    void stopSound(const std::string& name) override { calls.push_back("stop " + name); }
    bool soundEffectsEnabled() const override { return effects; }
    bool interfaceClicksEnabled() const override { return clicks; }
    std::vector<std::string> calls;
    // The two switches are plain fields, so a test can turn one off without the other.
    bool effects = true;
    bool clicks = true;
};

class ButtonTouchTest : public FocusTest {
protected:
    void SetUp() override
    {
        FocusTest::SetUp();
        // The services are shared by all buttons, so they are reset before the clock is set. The
        // clock reads this fixture's now, which is why TearDown resets them again before the
        // fixture goes.
        resetButtonServicesForTests();
        buttonServices().clock = [this] { return now; };
        keyMappingHooks() = {};
        button = makeButton();
    }
    void TearDown() override
    {
        // The buttons go first, while the clock and the other services they may use are still in
        // place.
        clearRoot();
        resetButtonServicesForTests();
        FocusTest::TearDown();
    }
    void clearRoot()
    {
        root->destroyAllChildren();
        // Destroying the children leaves deletions pending. Running them here keeps old buttons
        // from lasting into the next sequence or test.
        Object::runPendingDeletions();
    }
    // A 100 x 40 button whose region starts at the origin; bounds are not hit-tested.
    Button* makeButton()
    {
        auto* made = new Button();
        made->hitTestsBounds = false;
        made->setTouchRegion(0.0f, 0.0f, 0.0f, 100.0f, 40.0f);
        root->addChild(made);
        // The listener is added after the button joins the root, so events from joining are not
        // recorded. Every button made here reports to the same list, which matters in tests with
        // several buttons.
        made->addAnyEventListener(Functor(&heard, &HeardEvents::hear));
        return made;
    }
    void apply(Arrange setup)
    {
        switch (setup) {
        case Arrange::stillnessOff:
            button->clickRequiresStillness = false;
            break;
        case Arrange::holdRepeat:
            // The first repeat comes on the 12th update, and each wait after it is half as long:
            // 12, then 6, then 3 updates. The clock stays at 0 meanwhile, so the wait is counted
            // from updates and not from the clock.
            button->setHoldRepeat(0.39f, false);
            break;
        case Arrange::scrollUp:
            button->scrollUpPresses = true;
            break;
        case Arrange::force:
            // The first argument is the force at which a hard press begins. With 0.5, a touch at
            // 0.2 is an ordinary press, 0.7 begins the force press and 0.1 ends it.
            button->setTouchRegion(0.5f, 0.0f, 0.0f, 100.0f, 40.0f);
            break;
        case Arrange::hotKey:
        case Arrange::keysOnly:
            // The keyboard has to be attached first, or setHotKey would leave the button without a
            // key.
            KeyTable::setKeyboardAttached(true);
            button->setHotKey(40, false, false, setup == Arrange::keysOnly);
            break;
        case Arrange::plain:
            break;
        }
    }
    void play(const Step& step)
    {
        // The clock moves before the record is delivered, because the button reads it while
        // handling the record to stamp the press and to measure how long it lasted.
        now = step.at;
        if (step.act == Act::frames) {
            // Updates go out through the global dispatcher, so they reach the button only while it
            // listens for them, which hold repeat arranges.
            for (int i = 0; i < step.count; ++i)
                GlobalEvents::dispatch(GlobalEvent::updateEvent);
            return;
        }
        if (step.act == Act::touchEnded) {
            notifyButtonsTouchEnded(step.code);
            return;
        }
        InputEvent record;
        record.kind = step.kind;
        record.phase = step.phase;
        record.index = static_cast<std::int16_t>(step.code);
        record.x = step.x;
        record.y = step.y;
        record.count = step.count;
        record.force = step.force;
        record.dy = step.dy;
        // The record is handed straight to the button, so no hit test or routing by the display
        // tree comes before it.
        button->handleTouch(&record);
    }
    float now = 0.0f;
    Button* button = nullptr;
    HeardEvents heard;
};

// Every sequence is a small script for one button. After each step the events, the press flag, the
// holder, the press time, the slide flag and the repeat count are all compared, so a step that
// changes too much fails just like one that changes too little.
TEST_F(ButtonTouchTest, SequencesOfRecordsGiveTheEventsAndPressStateOfEachStep)
{
    const std::uint16_t down = InputEvent::TOUCH_BEGAN;
    // A tap record clicks by itself, and a count of 2 adds doubleTap after the click. Two cases
    // withhold the click: a tap lifted outside sends only left, and a press that has already
    // repeated while held sends only release.
    const std::uint16_t tap = InputEvent::TOUCH_TAPPED;
    // Moving from x 50 to 150 leaves the 100 wide region and releases. Coming back at 60 presses
    // again, but marked as a slide with a press time of 0, and lifting then gives a release
    // without a click.
    const std::uint16_t move = InputEvent::TOUCH_MOVED;
    // A lift clicks when it comes soon enough and close to where the press began. A lift 15 away
    // or after 2.5 seconds gives only a release, unless clickRequiresStillness is off. For the
    // mouse, 2 away after half a second still clicks and 40 away does not.
    const std::uint16_t up = InputEvent::TOUCH_ENDED;
    // Hovering sets the pressed flag without a press event, so isPressed() is also true under a
    // resting mouse. After a click the flag stays set and the press time becomes the time of the
    // release; leaving the region clears both.
    const std::uint16_t hover = InputEvent::POINTER_HOVER;
    // Easing off below the limit sends forcePressEnded and forceClick while the finger stays down.
    // Lifting at 0.9 first closes the open force press the same way and then sends the ordinary
    // release and click.
    const std::uint16_t force = InputEvent::TOUCH_PRESSURE_CHANGED;
    // An up record outside the region leaves the button held until the touch-ended notice for the
    // same finger: the notice for finger 1 changes nothing, the one for finger 0 drops the press
    // without an event. A wheel step of 1 makes a whole press, release and click in one record,
    // even at (500, 500) outside the region, while a step of -1 does nothing.
    const std::vector<Sequence> sequences = {
        { "tap", Arrange::plain,
            { rec(0.5f, touchKind, down, 0, 50, 20, 0, { B::press }, true, 0, 0.5f),
                rec(0.6f, touchKind, tap, 0, 50, 20, 1, { B::release, B::click }, false, -1, 0) } },
        { "double tap", Arrange::plain,
            { rec(0, touchKind, down, 2, 50, 20, 0, { B::press }, true, 2, 0),
                rec(0.1f, touchKind, tap, 2, 50, 20, 2, { B::release, B::click, B::doubleTap }, false, -1, 0) } },
        { "slide off and back on", Arrange::plain,
            { rec(0.5f, touchKind, down, 0, 50, 20, 0, { B::press }, true, 0, 0.5f),
                rec(0.6f, touchKind, move, 0, 150, 20, 0, { B::left, B::release }, false, -1, 0),
                rec(0.7f, touchKind, move, 0, 60, 20, 0, { B::entered, B::press }, true, 0, 0, true),
                rec(0.8f, touchKind, up, 0, 60, 20, 0, { B::release }, false, -1, 0) } },
        { "far lift", Arrange::plain,
            { rec(0, touchKind, down, 0, 50, 20, 0, { B::press }, true, 0, 0),
                rec(0.1f, touchKind, up, 0, 65, 20, 0, { B::release }, false, -1, 0) } },
        { "late lift", Arrange::plain,
            { rec(0, touchKind, down, 0, 50, 20, 0, { B::press }, true, 0, 0),
                rec(2.5f, touchKind, up, 0, 50, 20, 0, { B::release }, false, -1, 0) } },
        { "far and late lift without stillness", Arrange::stillnessOff,
            { rec(0, touchKind, down, 0, 50, 20, 0, { B::press }, true, 0, 0),
                rec(2.5f, touchKind, up, 0, 65, 20, 0, { B::release, B::click }, false, -1, 0) } },
        { "long press and halving repeats", Arrange::holdRepeat,
            { rec(0, touchKind, down, 0, 50, 20, 0, { B::press }, true, 0, 0), frames(11, {}, true, 0, 0, 0),
                frames(1, { B::longPress, B::holdRepeat }, true, 0, 0, 1), frames(5, {}, true, 0, 0, 1),
                frames(1, { B::holdRepeat }, true, 0, 0, 2), frames(2, {}, true, 0, 0, 2),
                frames(1, { B::holdRepeat }, true, 0, 0, 3),
                rec(1, touchKind, tap, 0, 50, 20, 1, { B::release }, false, -1, 0) } },
        { "mouse hover, click and leave", Arrange::plain,
            { rec(0, mouseKind, hover, 0, 50, 20, 0, { B::entered }, true, 0, 0, true),
                rec(0.1f, mouseKind, down, 0, 50, 20, 0, { B::press }, true, 0, 0.1f),
                rec(0.2f, mouseKind, tap, 0, 50, 20, 1, { B::release, B::click }, true, 0, 0.2f),
                rec(0.3f, mouseKind, hover, 0, 150, 20, 0, { B::left, B::release }, false, -1, 0) } },
        // Held too long for the mouse's own click, a press over a hovered button still clicks
        // when let go in time and near where it went down.
        { "mouse hover and a slow click", Arrange::plain,
            { rec(0, mouseKind, hover, 0, 50, 20, 0, { B::entered }, true, 0, 0, true),
                rec(2.0f, mouseKind, down, 0, 50, 20, 0, { B::press }, true, 0, 2.0f),
                rec(2.5f, mouseKind, up, 0, 52, 20, 0, { B::release, B::click }, true, 0, 2.5f) } },
        { "mouse hover and a click dragged away", Arrange::plain,
            { rec(0, mouseKind, hover, 0, 50, 20, 0, { B::entered }, true, 0, 0, true),
                rec(2.0f, mouseKind, down, 0, 50, 20, 0, { B::press }, true, 0, 2.0f),
                rec(2.5f, mouseKind, up, 0, 90, 20, 0, { B::release }, true, 0, 2.5f) } },
        { "hot key before and after two seconds", Arrange::hotKey,
            { rec(0, keyKind, InputEvent::KEY_DOWN, 40, 0, 0, 0, { B::press }, true, 40, 0),
                rec(1, keyKind, InputEvent::KEY_UP, 40, 0, 0, 0, { B::release, B::click }, false, -1, 0),
                rec(3, keyKind, InputEvent::KEY_DOWN, 40, 0, 0, 0, { B::press }, true, 40, 3),
                rec(5.5f, keyKind, InputEvent::KEY_UP, 40, 0, 0, 0, { B::release }, false, -1, 0),
                rec(6, keyKind, InputEvent::KEY_DOWN, 41, 0, 0, 0, {}, false, -1, 0) } },
        { "keys only ignores touches", Arrange::keysOnly,
            { rec(0, touchKind, down, 0, 50, 20, 0, {}, false, -1, 0),
                rec(0, keyKind, InputEvent::KEY_DOWN, 40, 0, 0, 0, { B::press }, true, 40, 0) } },
        { "tap lifted outside", Arrange::plain,
            { rec(0, touchKind, down, 0, 50, 20, 0, { B::press }, true, 0, 0),
                rec(0.1f, touchKind, tap, 0, 150, 20, 1, { B::left }, false, -1, 0) } },
        { "up outside waits for the touch-ended notice", Arrange::plain,
            { rec(0, touchKind, down, 0, 50, 20, 0, { B::press }, true, 0, 0),
                rec(0.1f, touchKind, up, 0, 150, 20, 0, {}, true, 0, 0), ended(1, {}, true, 0),
                ended(0, {}, false, -1) } },
        { "scroll click anywhere", Arrange::scrollUp,
            { rec(0, mouseKind, InputEvent::POINTER_WHEEL, 0, 500, 500, 0, { B::press, B::release, B::click }, false,
                  -1, 0, false, 0, 0, 1),
                rec(0, mouseKind, InputEvent::POINTER_WHEEL, 0, 50, 20, 0, {}, false, -1, 0, false, 0, 0, -1) } },
        { "force press and force click", Arrange::force,
            { rec(0, touchKind, down, 0, 50, 20, 0, { B::press }, true, 0, 0, false, 0, 0.2f),
                rec(0.1f, touchKind, force, 0, 50, 20, 0, { B::forcePressBegan }, true, 0, 0, false, 0, 0.7f),
                rec(0.2f, touchKind, force, 0, 50, 20, 0, { B::forcePressEnded, B::forceClick }, true, 0, 0, false, 0,
                    0.1f),
                rec(0.3f, touchKind, force, 0, 50, 20, 0, { B::forcePressBegan }, true, 0, 0, false, 0, 0.9f),
                rec(0.4f, touchKind, up, 0, 50, 20, 0, { B::forcePressEnded, B::forceClick, B::release, B::click },
                    false, -1, 0, false, 0, 0.9f) } },
    };
    for (const Sequence& sequence : sequences) {
        // Press state and settings must not carry over between sequences, so the old button is
        // destroyed, the focus state and pad are renewed, and button is pointed at the new one
        // before the settings are applied.
        clearRoot();
        resetFocusWorld();
        IGamePad::setInstance(std::make_unique<TestPad>());
        button = makeButton();
        apply(sequence.setup);
        for (std::size_t i = 0; i < sequence.steps.size(); ++i) {
            const Step& step = sequence.steps[i];
            // Clearing before the step limits the comparison to that step's own events.
            heard.types.clear();
            play(step);
            const std::string where = std::string(sequence.name) + ", step " + std::to_string(i);
            EXPECT_EQ(heard.types, step.events) << where;
            EXPECT_EQ(button->isPressed(), step.pressed) << where;
            EXPECT_EQ(button->touchId, step.touchId) << where;
            EXPECT_FLOAT_EQ(button->pressTime, step.pressTime) << where;
            EXPECT_EQ(button->enteredBySlide, step.bySlide) << where;
            EXPECT_EQ(button->repeatCount, step.repeats) << where;
        }
    }
}

// The same numbers describe different rectangles depending on the kind, which says whether the
// given point is a corner or the centre.
TEST_F(ButtonTouchTest, TheRegionKindPicksTheAnchorOfEachAxis)
{
    struct Case {
        std::int32_t kind;
        float x;
        float y;
        bool inside;
    };
    // A 20 x 10 region at (100, 100).
    const Case cases[] = {
        { 2, 100, 100, true },
        { 2, 120, 110, true },
        { 2, 99, 105, false },
        { 2, 110, 111, false },
        { 0, 110, 95, true },
        { 0, 110, 101, false },
        { 3, 110, 105, false },
        { 3, 90, 105, true },
        { 4, 90, 95, true },
        { 4, 111, 95, false },
        { 4, 100, 106, false },
        { 1, 81, 91, true },
    };
    for (const Case& c : cases) {
        button->setTouchRegion(0.0f, 100.0f, 100.0f, 20.0f, 10.0f);
        // The kind is written after setTouchRegion, so that call cannot replace the one under
        // test.
        button->touchRegion.kind = c.kind;
        InputEvent record;
        record.x = c.x;
        record.y = c.y;
        EXPECT_EQ(button->isInTouchRegion(&record), c.inside) << c.kind << " at " << c.x << ", " << c.y;
    }
    // With acceptsAnywhere set the rectangle no longer matters, and even x -500 is inside.
    button->acceptsAnywhere = true;
    InputEvent far;
    far.x = -500.0f;
    EXPECT_TRUE(button->isInTouchRegion(&far));
}

TEST_F(ButtonTouchTest, AListenerThatDestroysTheButtonEndsTheSequence)
{
    struct Killer : ReferenceObject {
        Button* target = nullptr;
        // The button is destroyed in the middle of its own dispatch, so its touch code has to
        // notice this after sending release and before sending anything more.
        void onRelease(Event*) { target->destroy(false); }
    } killer;
    killer.target = button;
    button->addEventListener(B::release, Functor(&killer, &Killer::onRelease));
    InputEvent record;
    record.x = 50.0f;
    record.y = 20.0f;
    // The untouched fields of a new record describe the beginning of a touch, so this call presses
    // the button and the tap below has something to release.
    button->handleTouch(&record);
    record.phase = InputEvent::TOUCH_TAPPED;
    // A count of 2 would normally give release, click and doubleTap, so both later events have a
    // chance to slip through.
    record.count = 2;
    heard.types.clear();
    button->handleTouch(&record);
    EXPECT_EQ(heard.types, (E { B::release })) << "no click or double tap after the button died";
    // The pointer is only compared with the list entries here, not followed, as the button it
    // named has been destroyed.
    EXPECT_EQ(std::count(Button::buttonList().begin(), Button::buttonList().end(), killer.target), 0)
        << "the dead button left the list";
}

// Releases like any button, and destroys its victim while it lets go of its press.
struct Destroyer : Button {
    Button* victim = nullptr;
    void animateRelease(InputEvent* record, bool restart) override
    {
        Button::animateRelease(record, restart);
        // The exchange empties victim before destroying it, so a second release of this button
        // cannot destroy the same one again.
        if (victim != nullptr)
            std::exchange(victim, nullptr)->destroy(false);
    }
};

// The victim is created between the destroyer and the last button, so the list shrinks while the
// walk still has a button to visit.
TEST_F(ButtonTouchTest, TheNotifyWalksSkipButtonsThatDiedMeanwhile)
{
    auto* destroyer = new Destroyer();
    root->addChild(destroyer);
    Button* victim = makeButton();
    Button* last = makeButton();
    destroyer->victim = victim;
    for (Button* held : { button, static_cast<Button*>(destroyer), victim, last }) {
        // The press is set up by hand with finger 7. A new touch by that finger means the old one
        // is over, so the notice has to release every button that still claims it.
        held->setPressed(true);
        held->touchId = 7;
    }
    const std::size_t before = Button::buttonList().size();
    notifyButtonsTouchBegan(7);
    EXPECT_EQ(Button::buttonList().size(), before - 1) << "the victim died during the walk";
    EXPECT_EQ(std::count(Button::buttonList().begin(), Button::buttonList().end(), victim), 0);
    EXPECT_FALSE(button->isPressed());
    EXPECT_FALSE(destroyer->isPressed());
    EXPECT_FALSE(last->isPressed()) << "the walk went on past the dead button";
}

// A finger can hold one button at a time among siblings, so sliding onto one must free the other
// that still claims the same finger.
TEST_F(ButtonTouchTest, ASlideInReleasesTheSameFingerOnSiblingsOnly)
{
    testPad->connected = false;
    Button* sibling = makeButton();
    // This parent is not under the root, so the stranger shares no parent with the button. The
    // unique_ptr keeps the parent alive to the end of the test.
    auto elsewhere = std::make_unique<Sprite>();
    auto* stranger = new Button();
    elsewhere->addChild(stranger);
    for (Button* held : { sibling, stranger }) {
        held->setPressed(true);
        held->touchId = 0;
    }
    InputEvent slide;
    // A move inside the region with no earlier touch on this button counts as a slide in.
    slide.phase = InputEvent::TOUCH_MOVED;
    slide.x = 50.0f;
    slide.y = 20.0f;
    button->handleTouch(&slide);
    EXPECT_TRUE(button->isPressed());
    EXPECT_FALSE(sibling->isPressed());
    EXPECT_TRUE(stranger->isPressed()) << "another parent on a tablet without a pad";
    // With the pointer device class the notice also reaches buttons under other parents, so the
    // same finger now releases the stranger.
    buttonServices().deviceClass = ButtonServices::pointerDeviceClass;
    notifyOtherButtonsTouchTaken(button, 0);
    EXPECT_FALSE(stranger->isPressed());
}

// Two conditions are needed for the cancel: the modal cover is shown and the button has
// cancelsOnModal set. Each is left out once before both are met.
TEST_F(ButtonTouchTest, AModalWindowReleasesAHeldButtonWithARelease)
{
    InputEvent record;
    record.x = 50.0f;
    record.y = 20.0f;
    button->handleTouch(&record);
    heard.types.clear();
    Event opened(ButtonWindowEvent::opened);
    cancelButtonPressesForModal(&opened);
    // No modalCoverShown hook has been set yet, and that counts as no cover.
    EXPECT_TRUE(button->isPressed()) << "no cover shown";
    bool cover = true;
    buttonServices().modalCoverShown = [&cover] { return cover; };
    button->cancelsOnModal = false;
    cancelButtonPressesForModal(&opened);
    EXPECT_TRUE(button->isPressed());
    button->cancelsOnModal = true;
    cancelButtonPressesForModal(&opened);
    EXPECT_FALSE(button->isPressed());
    // The held press ends with a release alone. No click follows, so opening a window over a held
    // button does not trigger it.
    EXPECT_EQ(heard.types, (E { B::release }));
}

TEST_F(ButtonTouchTest, SoundsPlayOnlyWithBothSwitchesOnAndAClickIsHeardAsTheClickAlone)
{
    RecordingSounds sounds;
    buttonServices().sounds = &sounds;
    button->pressSound = "down";
    button->releaseSound = "up";
    // This default is static and shared by all buttons, so the test empties it again at the end to
    // keep the sound out of later tests.
    Button::defaultClickSound = "tick";
    button->usesDefaultSounds = true;
    InputEvent record;
    record.x = 50.0f;
    record.y = 20.0f;
    button->handleTouch(&record);
    record.phase = InputEvent::TOUCH_TAPPED;
    button->handleTouch(&record);
    // The press plays its own sound. The tap then plays the default click sound and the release
    // sound, and stops the release sound at once so that it does not cover the click.
    EXPECT_EQ(sounds.calls, (std::vector<std::string> { "play down", "play tick", "play up", "stop up" }));
    for (const bool effects : { false, true }) {
        sounds.calls.clear();
        sounds.effects = effects;
        // Each turn leaves exactly one switch on, which shows that neither of them is enough
        // alone.
        sounds.clicks = !effects;
        record.phase = InputEvent::TOUCH_BEGAN;
        button->handleTouch(&record);
        button->release();
        EXPECT_TRUE(sounds.calls.empty());
    }
    Button::defaultClickSound.clear();
}

TEST_F(ButtonTouchTest, PressedDarkenMovesEachChannelTowardsBlackAndStaysInRange)
{
    struct Case {
        std::int32_t base;
        float factor;
        std::int32_t expected;
    };
    // Each channel is scaled by one minus the factor. A negative factor stands for the default of
    // a quarter: 0xFF is 255, and three quarters of it cut to a whole number is 191, or 0xBF.
    // Factors above 1 are held at 1, so 1.5 gives black instead of negative channels.
    const Case cases[] = {
        { 0xFFFFFF, -1.0f, 0xBFBFBF },
        { 0x804020, 0.5f, 0x402010 },
        { 0xFF8000, 1.0f, 0x000000 },
        { 0xFF8040, 1.5f, 0x000000 },
        { 0x102030, 0.0f, 0x102030 },
    };
    for (const Case& c : cases) {
        // The colour is put back first so that nothing of the previous case remains. The new base
        // must be set before setPressedDarken, which takes the background's colour of that moment
        // as the normal one.
        button->restoreColor();
        button->getBackground()->setColor(c.base, 1.0f);
        button->setPressedDarken(c.factor);
        EXPECT_EQ(button->pressedColor, c.expected) << std::hex << c.base << " by " << c.factor;
        EXPECT_EQ(button->normalColor, c.base);
    }
}

TEST_F(ButtonTouchTest, ThePressedLookJumpsWithoutDurationAndReturnsOnRelease)
{
    // The first value applies while pressed and the second is the one to return to.
    button->setPressedScale(0.8f, 1.0f);
    button->setPressedAlpha(0.5f, 1.0f);
    // With durations of 0 the look changes inside setPressed() and release() themselves, so no
    // updates are needed before the checks.
    button->pressDuration = 0.0f;
    button->releaseDuration = 0.0f;
    auto* shown = new Sprite();
    // The second argument makes the overlay take the background's place while pressed, so exactly
    // one of the two is shown at a time. It starts hidden.
    button->setOverlay(shown, true, 2.0f, 3.0f);
    EXPECT_EQ(shown->renderEnableCount, 0);
    button->setPressed(true);
    EXPECT_FLOAT_EQ(button->scaleX, 0.8f);
    EXPECT_FLOAT_EQ(button->alpha, 0.5f);
    EXPECT_EQ(shown->renderEnableCount, 1);
    EXPECT_EQ(button->getBackground()->renderEnableCount, 0) << "the overlay replaces the background";
    button->release();
    EXPECT_FLOAT_EQ(button->scaleX, 1.0f);
    EXPECT_FLOAT_EQ(button->alpha, 1.0f);
    EXPECT_EQ(shown->renderEnableCount, 0);
    EXPECT_EQ(button->getBackground()->renderEnableCount, 1);
    // The overlay sits directly above the background, below any children that come later.
    EXPECT_EQ(button->getChildIndex(shown), button->getChildIndex(button->getBackground()) + 1);
}

// A button that has nothing to do per frame stays off the update list, so idle buttons cost no
// update call.
TEST_F(ButtonTouchTest, TheFrameListenerIsAddedOnlyWhenNeeded)
{
    EXPECT_FALSE(button->updating);
    button->startUpdatingIfNeeded();
    EXPECT_FALSE(button->updating) << "no tooltip, a one-frame background, no hold repeat";
    // Setting the hold repeat starts the updates by itself, with no further call to
    // startUpdatingIfNeeded().
    button->setHoldRepeat(0.5f, true);
    EXPECT_TRUE(button->updating);
}

} // namespace
