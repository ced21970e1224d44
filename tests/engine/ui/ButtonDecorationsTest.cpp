// The button's decorations: its size from the background, the icon fit and placement, the
// badge on its corner and on top, the highlight, the touch padding and the key-glyph hint.
#include "FocusTestSupport.h"
#include "UITouch.h"
#include "engine/core/EngineGlobals.h"
#include "engine/core/KeyTable.h"
#include "engine/display/Sprite.h"
#include "engine/text/TextField.h"
#include "engine/text/TextStyle.h"
#include "engine/ui/Button.h"
#include "engine/ui/ButtonServices.h"
#include "engine/ui/LabelBox.h"

#include <memory>
#include <string>

namespace {

// Gives each test a plain button under the root and a set of fake images with known sizes, from
// which the expected positions below are worked out. The tooltip tests build on it too.
class ButtonDecorationsTest : public FocusTest {
protected:
    void SetUp() override
    {
        FocusTest::SetUp();
        fakeImage("bg_120x40", 120.0f, 40.0f);
        fakeImage("icon_64x32", 64.0f, 32.0f);
        fakeImage("badge_20", 20.0f, 20.0f);
        fakeImage("mark_30x10", 30.0f, 10.0f);
        button = new Button();
        root->addChild(button);
    }
    void TearDown() override
    {
        // The template box hangs under no parent, so clearing the root would not free it. It goes
        // here, while the base fixture is still set up.
        model.reset();
        FocusTest::TearDown();
    }
    // A new plain button in place of the old one.
    void freshButton()
    {
        // The old button and its decorations are destroyed with the root's children, so pointers
        // taken from it earlier must not be used afterwards.
        root->destroyAllChildren();
        Object::runPendingDeletions();
        button = new Button();
        root->addChild(button);
    }
    // A 100 x 50 button that keeps its own size.
    void ownSize(float w = 100.0f, float h = 50.0f)
    {
        // With this flag left on, the next layout would replace the width and height set here with
        // the background's. No layout is run here; the tests do that through updateLayout or
        // through the setters that place a decoration.
        button->sizeFromBackground = false;
        button->width = w;
        button->height = h;
    }
    void makeTemplate()
    {
        // Registers the images that the hint tests expect to find on a hint, both key and pad
        // glyphs, so each can be set by name.
        for (const char* glyph :
            { "key_dark", "key_med_dark", "key_long_dark", "key_icon_arrow", "key_icon_enter", "button_dark",
                "button_dark_dpad", "button_dark_stick", "button_dark_pause", "button_dark_up", "button_dark_right" })
            fakeImage(glyph, 30.0f, 30.0f);
        model = std::make_unique<LabelBox>();
        model->paddingLeft = 2.0f;
        // Stores the address alone; the box still belongs to model. Tests that loop therefore
        // clear the template before they reset model.
        Button::keyHintTemplate() = model.get();
    }
    // Where the centre of a child lands in the button.
    static float centreX(const DisplayObject& o) { return o.x - o.pivot.x * o.scaleX + o.width * o.scaleX / 2.0f; }
    // y - pivot * scale is the lower edge, since y grows upwards, and half the scaled height leads
    // to the middle. For an icon 32 high at scale 0.5 with y 25 and pivot 16: 25 - 8 + 8 = 25.
    static float centreY(const DisplayObject& o) { return o.y - o.pivot.y * o.scaleY + o.height * o.scaleY / 2.0f; }

    // Belongs to the root, not to the fixture. A test that destroys the button sets this to null.
    Button* button = nullptr;
    std::unique_ptr<LabelBox> model;
};

TEST_F(ButtonDecorationsTest, TheButtonTakesTheBackgroundSizeUnlessTold)
{
    button->getBackground()->setImage("bg_120x40", 0.0f, 0.0f);
    button->updateLayout();
    EXPECT_FLOAT_EQ(button->width, 120.0f);
    EXPECT_FLOAT_EQ(button->height, 40.0f);
    // The 120 x 40 background stays in place, so the layout that follows shows that the flag wins
    // over it.
    ownSize(70.0f, 30.0f);
    button->updateLayout();
    EXPECT_FLOAT_EQ(button->width, 70.0f);
    EXPECT_FLOAT_EQ(button->height, 30.0f);
}

TEST_F(ButtonDecorationsTest, AOneTimeIconInsetScalesOnceAndALaterLayoutKeepsIt)
{
    ownSize();
    button->setIconTexture("icon_64x32");
    DisplayObject* shown = button->getIcon();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(button->getChildById(Button::iconId), shown);
    // The fit is 0.8 * 50 / 64 = 0.625. False means the inset is used once, so iconFill stays 0
    // and later layouts have nothing to fit again.
    button->setIconInset(0.8f, false);
    EXPECT_FLOAT_EQ(shown->scaleX, 0.625f);
    EXPECT_FLOAT_EQ(button->iconFill, 0.0f);
    // A scale set by hand stands in for any later change. The layout may move the icon but must
    // leave its scale alone.
    shown->setScale(0.5f, 0.5f, 0.5f);
    button->updateLayout();
    EXPECT_FLOAT_EQ(shown->scaleX, 0.5f);
    // Centred by default: the icon's middle is the button's.
    EXPECT_FLOAT_EQ(centreX(*shown), 50.0f);
    EXPECT_FLOAT_EQ(centreY(*shown), 25.0f);
}

TEST_F(ButtonDecorationsTest, AKeptIconInsetFitsAgainAtEveryLayout)
{
    ownSize();
    button->setIconTexture("icon_64x32");
    button->setIconInset(0.5f, true);
    DisplayObject* shown = button->getIcon();
    // The same change by hand as for the one-time inset, but here the kept inset must overwrite
    // it: 0.5 * 50 / 64 = 0.390625.
    shown->setScale(2.0f, 2.0f, 2.0f);
    button->updateLayout();
    EXPECT_FLOAT_EQ(shown->scaleX, 0.5f * 50.0f / 64.0f);
}

TEST_F(ButtonDecorationsTest, TheIconAlignmentCodesPlaceItsEdges)
{
    struct Case {
        int h;
        int v;
        float left;
        float bottom;
    } const cases[] = {
        { 2, 1, 0.0f, 0.0f },
        { 3, 0, 36.0f, 18.0f },
        { 6, 6, 18.0f, 9.0f },
    };
    ownSize();
    button->setIconTexture("icon_64x32");
    DisplayObject* shown = button->getIcon();
    for (const Case& c : cases) {
        button->iconAlignH = c.h;
        button->iconAlignV = c.v;
        button->updateLayout();
        // The pivot needs no scaling here because no inset was set and the icon is at scale 1.
        EXPECT_FLOAT_EQ(shown->x - shown->pivot.x, c.left) << c.h << "," << c.v;
        EXPECT_FLOAT_EQ(shown->y - shown->pivot.y, c.bottom) << c.h << "," << c.v;
    }
}

TEST_F(ButtonDecorationsTest, TheBadgeIsCentredOnTheChosenEdgeOrCorner)
{
    struct Case {
        int h;
        int v;
        float cx;
        float cy;
    } const cases[] = {
        { 3, 1, 100.0f, 0.0f }, // the default: bottom-right corner
        { 2, 0, 0.0f, 50.0f },
        { 6, 6, 50.0f, 25.0f },
        { 3, 6, 100.0f, 25.0f },
    };
    ownSize();
    for (const Case& c : cases) {
        button->setBadgeAlignment("badge_20", c.h, c.v, 1.0f, 0.0f, 0.0f);
        const Sprite* shown = button->getBadge();
        ASSERT_NE(shown, nullptr);
        EXPECT_FLOAT_EQ(centreX(*shown), c.cx) << c.h << "," << c.v;
        EXPECT_FLOAT_EQ(centreY(*shown), c.cy) << c.h << "," << c.v;
    }
    // The offsets are added after the alignment: 100 + 4 and 0 - 2.
    button->setBadgeAlignment("badge_20", 3, 1, 1.0f, 4.0f, -2.0f);
    EXPECT_FLOAT_EQ(centreX(*button->getBadge()), 104.0f);
    EXPECT_FLOAT_EQ(centreY(*button->getBadge()), -2.0f);
}

TEST_F(ButtonDecorationsTest, TheBadgeStaysOnTopOfLaterChildrenAndGoesWithItsText)
{
    ownSize();
    button->setBadgeTexture("badge_20");
    Sprite* shown = button->getBadge();
    // A child added later would normally go last and cover the badge. The button has to keep the
    // badge at the last index itself.
    button->addChild(new Sprite());
    EXPECT_EQ(button->getChildIndex(shown), button->getNumChildren() - 1);
    EXPECT_NE(button->setBadgeText("3", ""), nullptr);
    button->removeBadge();
    EXPECT_FALSE(button->hasBadge());
    EXPECT_EQ(button->getChildById(Button::badgeId), nullptr);
    // The text lives on the badge, so once the badge is gone there is nothing to hold it and the
    // call gives back null.
    EXPECT_EQ(button->setBadgeText("4", ""), nullptr);
}

TEST_F(ButtonDecorationsTest, TheHighlightSitsOnItsSideAndShowsOnlyWhileVisible)
{
    struct Case {
        int h;
        int v;
        float x;
        float y;
    } const cases[] = {
        { 6, 0, 35.0f, 55.0f }, // the default: centred above, 5 up
        { 3, 6, 100.0f, 20.0f },
        { 2, 1, -30.0f, -10.0f },
    };
    ownSize();
    for (const Case& c : cases) {
        auto* mark = new Sprite("mark_30x10", 0.0f, 0.0f);
        button->setHighlight(mark, c.h, c.v, false, 0.0f, c.h == 6 ? 5.0f : 0.0f, 0.0f);
        EXPECT_FLOAT_EQ(mark->x, c.x) << c.h << "," << c.v;
        EXPECT_FLOAT_EQ(mark->y, c.y) << c.h << "," << c.v;
    }
    // Starts from a fully transparent mark, so showHighlight has to raise the alpha itself. With
    // times of 0 the result can be read without running a frame.
    button->highlight.get()->alpha = 0.0f;
    button->showHighlight(0.0f, 0.0f);
    EXPECT_TRUE(button->isHighlightShown());
    button->hideHighlight(0.0f);
    EXPECT_FALSE(button->isHighlightShown());
}

TEST_F(ButtonDecorationsTest, TouchPaddingWidensTheAreaOnEachSide)
{
    struct Case {
        float l, t, r, b;
        float x, y, w, h;
    } const cases[] = {
        { 10, 5, -1, -1, -10, -5, 120, 60 },
        { 1, 2, 3, 4, -1, -4, 104, 56 },
    };
    ownSize();
    for (const Case& c : cases) {
        DisplayObject* area = button->setTouchPadding(c.l, c.t, c.r, c.b);
        ASSERT_NE(area, nullptr);
        EXPECT_EQ(button->getChildByName(Button::paddingName), area);
        EXPECT_FLOAT_EQ(area->x, c.x);
        EXPECT_FLOAT_EQ(area->y, c.y);
        EXPECT_FLOAT_EQ(area->width, c.w);
        EXPECT_FLOAT_EQ(area->height, c.h);
        // The area takes touches but is never drawn, which is why the button's hit test must
        // include hidden children, as checked after the loop.
        EXPECT_FALSE(area->visible);
    }
    EXPECT_TRUE(button->hitTestIncludesHidden);
    // Padding of 0 on all sides takes the child away rather than leaving an area of the button's
    // own size.
    EXPECT_EQ(button->setTouchPadding(0, 0, 0, 0), nullptr);
    EXPECT_EQ(button->getChildByName(Button::paddingName), nullptr);
}

TEST_F(ButtonDecorationsTest, DecorationsAndAnInstantPressLookReachTheDrawnTransforms)
{
    ownSize();
    button->setPosition(200.0f, 100.0f, 0.0f);
    button->getBackground()->setImage("bg_120x40", 0.0f, 0.0f);
    // Undoes the flag that ownSize cleared, so the expected world positions use the background's
    // 120 x 40 and not 100 x 50.
    button->sizeFromBackground = true;
    button->setBadgeTexture("badge_20");
    auto* mark = new Sprite("mark_30x10", 0.0f, 0.0f);
    button->setHighlight(mark, Button::sideRight, Button::sideCentre, false, 0.0f, 0.0f, 0.0f);
    button->setPressedScale(1.5f, 1.0f);
    button->pressDuration = 0.0f;
    // As a frame draws them: the world matrices follow the layout only where the layout
    // marked what it moved.
    const auto drawn = [this, mark] {
        // Objects marked as moved are handled before any matrix is rebuilt. If a layout moves a
        // child without marking it, its old matrix remains and the checks below fail.
        Object3D::processInvalidationLists();
        // Parents come before their children, since a child's world matrix is built from its
        // parent's.
        for (DisplayObject* o : { static_cast<DisplayObject*>(root.get()), static_cast<DisplayObject*>(button),
                 static_cast<DisplayObject*>(button->getBadge()), static_cast<DisplayObject*>(mark) })
            o->updateWorldTransform();
    };
    drawn();
    // In this column layout, entries 12 and 13 hold the translation, and entry 0 holds the x scale
    // when nothing is rotated.
    const auto worldX = [](const DisplayObject* o) { return o->worldMatrix()[12]; };
    const auto worldY = [](const DisplayObject* o) { return o->worldMatrix()[13]; };
    EXPECT_FLOAT_EQ(worldX(button->getBadge()), 200.0f + 120.0f - 10.0f) << "centred on the right edge";
    EXPECT_FLOAT_EQ(worldY(button->getBadge()), 100.0f - 10.0f) << "centred on the bottom edge";
    EXPECT_FLOAT_EQ(worldX(mark), 200.0f + 120.0f);
    // The mark is 10 high beside a button 40 high: (40 - 10) / 2 = 15 above the button's lower
    // edge.
    EXPECT_FLOAT_EQ(worldY(mark), 100.0f + 15.0f);
    button->setPressed(true);
    drawn();
    EXPECT_FLOAT_EQ(button->worldMatrix()[0], 1.5f) << "a press of no duration scales at once";
}

TEST_F(ButtonDecorationsTest, KeyAndPadNamesFollowTheInputCodes)
{
    // Samples the ends of each run, where a table that is off by one would show: letters 5 to 30,
    // digits 31 to 40, F1 to F19 at 41 to 59, the number pad's digits 85 to 94. Codes below 0 or
    // above 102 give an empty name instead of reading outside the table.
    const std::pair<int, const char*> keys[] = { { 0, "UNDEFINED" }, { 4, "FN" }, { 5, "A" }, { 30, "Z" }, { 31, "0" },
        { 40, "9" }, { 41, "F1" }, { 59, "F19" }, { 60, "SPACE" }, { 72, "/" }, { 73, "ENTER" }, { 79, "DOWN" },
        { 84, "PAGE_DOWN" }, { 85, "NUMPAD_0" }, { 94, "NUMPAD_9" }, { 102, "NUMPAD_CLEAR" }, { 103, "" }, { -1, "" } };
    for (const auto& [code, name] : keys)
        EXPECT_EQ(Button::keyName(code), name) << code;
    // Pad codes run from 0 to 17, and the values just outside both ends give an empty name.
    const std::pair<int, const char*> pads[]
        = { { 0, "A" }, { 7, "R2" }, { 11, "Pause" }, { 17, "RS" }, { 18, "" }, { -1, "" } };
    for (const auto& [code, name] : pads)
        EXPECT_EQ(Button::padButtonName(code), name) << code;
}

TEST_F(ButtonDecorationsTest, WithoutKeyboardAndPadNoHintIsBuilt)
{
    makeTemplate();
    // Both sources of input have to be off: either one could call for a hint. The bindings below
    // ask for hints and still get no box, not even a hidden one.
    testPad->connected = false;
    KeyTable::setKeyboardAttached(false);
    button->setHotKey(76, true, false, false);
    button->setPadButton(0, true, false, false);
    EXPECT_EQ(button->keyHint.get(), nullptr);
}

TEST_F(ButtonDecorationsTest, KeyHintsShowTheGlyphOfTheKey)
{
    struct Case {
        int key;
        const char* image;
        const char* icon;
        float rotation;
        const char* text;
    } const cases[] = {
        { 76, "key_dark", "key_icon_arrow", -90.0f, "" },
        { 77, "key_dark", "key_icon_arrow", 90.0f, "" },
        { 78, "key_dark", "key_icon_arrow", 0.0f, "" },
        { 79, "key_dark", "key_icon_arrow", 180.0f, "" },
        { 73, "key_med_dark", "key_icon_enter", 0.0f, "" },
        { 62, "key_med_dark", "", 0.0f, "TAB" },
        { 75, "key_med_dark", "", 0.0f, "ESC" },
        { 60, "key_long_dark", "", 0.0f, "SPACE" },
        { 1, "key_long_dark", "", 0.0f, "SHIFT" },
        { 5, "key_dark", "", 0.0f, "A" },
    };
    makeTemplate();
    testPad->connected = false;
    KeyTable::setKeyboardAttached(true);
    for (const Case& c : cases) {
        // The same button is bound again and again, so each case also checks that the last one was
        // cleared. Key 62 follows key 73 and must lose the enter icon before it shows TAB.
        button->setHotKey(c.key, true, false, false);
        LabelBox* box = button->keyHint.get();
        ASSERT_NE(box, nullptr) << c.key;
        EXPECT_FLOAT_EQ(box->alpha, 1.0f) << c.key;
        EXPECT_EQ(box->getChildById(Button::backgroundId)->getImageName(), c.image) << c.key;
        const DisplayObject* glyph = box->getChildById(Button::iconId);
        // A missing icon is compared as an empty name, so the cases with text also prove that no
        // icon child is left behind.
        EXPECT_EQ(glyph != nullptr ? glyph->getImageName() : std::string(), c.icon) << c.key;
        if (glyph != nullptr) {
            EXPECT_FLOAT_EQ(glyph->rotationZ, c.rotation) << c.key;
        }
        EXPECT_EQ(box->getLabelText(), c.text) << c.key;
    }
}

TEST_F(ButtonDecorationsTest, APadHidesTheKeyHintUnlessAPadButtonWithAHintIsBound)
{
    makeTemplate();
    testPad->connected = false;
    KeyTable::setKeyboardAttached(true);
    button->setHotKey(76, true, false, false);
    ASSERT_NE(button->keyHint.get(), nullptr);
    testPad->connected = true;
    // The test changes the pad's flag directly and no connection event is sent, so the hint has to
    // be refreshed by hand.
    button->updateKeyHint();
    // The box is kept and made transparent, not removed, and the same hint can come back for the
    // pad button below.
    EXPECT_FLOAT_EQ(button->keyHint.get()->alpha, 0.0f);
    button->padButton = 8;
    button->padButtonHint = true;
    button->updateKeyHint();
    LabelBox* box = button->keyHint.get();
    EXPECT_FLOAT_EQ(box->alpha, 1.0f);
    EXPECT_EQ(box->getChildById(Button::backgroundId)->getImageName(), "button_dark_dpad");
}

TEST_F(ButtonDecorationsTest, PadHintsShowTheGlyphOfThePadButton)
{
    struct Case {
        int pad;
        const char* image;
        const char* text;
    } const cases[] = {
        { 0, "button_dark", "A" },
        { 9, "button_dark_stick", "" },
        { 11, "button_dark_pause", "" },
        { 12, "button_dark_up", "" },
        { 15, "button_dark_right", "" },
        { 16, "button_dark_stick", "LS" },
    };
    makeTemplate();
    for (const Case& c : cases) {
        // The fields are set directly instead of through setPadButton, so updateKeyHint is tested
        // on its own. It must build the box too, as no key was bound before.
        button->padButton = c.pad;
        button->padButtonHint = true;
        button->updateKeyHint();
        LabelBox* box = button->keyHint.get();
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->getChildById(Button::backgroundId)->getImageName(), c.image) << c.pad;
        EXPECT_EQ(box->getLabelText(), c.text) << c.pad;
    }
    // This text is shared by all buttons, so it is cleared again at the end of the test. While it
    // is set, the pause button shows it on top of its glyph.
    Button::pauseGlyphText = "||";
    button->padButton = 11;
    button->updateKeyHint();
    EXPECT_EQ(button->keyHint.get()->getLabelText(), "||");
    Button::pauseGlyphText.clear();
}

TEST_F(ButtonDecorationsTest, ABindingShowsItsHintOnlyWithTheHintFlagAndAShownButton)
{
    struct Case {
        bool withTemplate;
        bool showHint;
        bool hideButton;
        bool hintShown;
        bool listensToPads;
    } const cases[] = {
        { true, true, false, true, true },
        { true, false, false, false, true },
        { true, true, true, false, true },
        // Without the template nothing shows, and the binding ends there.
        { false, true, false, false, false },
        { false, false, false, false, true },
    };
    testPad->connected = false;
    KeyTable::setKeyboardAttached(true);
    for (const Case& c : cases) {
        // Listening and the hint box both outlast a binding, so a button reused from an earlier
        // row would carry over its answer.
        freshButton();
        if (c.withTemplate)
            makeTemplate();
        button->setHotKey(5, c.showHint, c.hideButton, false);
        const LabelBox* box = button->keyHint.get();
        const bool shown = box != nullptr && box->alpha > 0.0f;
        EXPECT_EQ(shown, c.hintShown) << c.withTemplate << c.showHint << c.hideButton;
        EXPECT_EQ(button->listensToPadConnection, c.listensToPads) << c.withTemplate << c.showHint << c.hideButton;
        // The key itself is stored in all five rows, whatever became of the hint.
        EXPECT_EQ(button->getHotKey(), 5);
        // Cleared before model frees the box, so that the shared template doesn't name a box that
        // is gone. The next row may run without a template at all.
        Button::keyHintTemplate() = nullptr;
        model.reset();
    }
}

TEST_F(ButtonDecorationsTest, TheHintTextTakesTheTemplatesStyleOrElseItsFont)
{
    testPad->connected = false;
    KeyTable::setKeyboardAttached(true);
    TextStyleRegistry::instance().registerTextStyle(
        "hotKeys", "Arial.ttf", 9, 0xDDDDDD, 6, false, 0, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
    // A named style on the template's label is passed on by name. Without one the label's own
    // settings are copied, which the colour stands for here.
    for (const bool styled : { true, false }) {
        freshButton();
        makeTemplate();
        if (styled)
            model->label()->setStyle("hotKeys");
        else
            model->label()->setTextColor(0x123456);
        button->setHotKey(5, true, false, false);
        const TextField* text = button->keyHint.get()->label();
        EXPECT_EQ(text->styleName, styled ? "hotKeys" : "") << styled;
        if (!styled) {
            EXPECT_EQ(text->color, 0x123456u) << "the template label's colour";
        }
        Button::keyHintTemplate() = nullptr;
        model.reset();
    }
    // The registry outlives the fixture, so the "hotKeys" style is dropped here and can't change
    // the hints of a later test.
    TextStyleRegistry::resetForTests();
}

TEST_F(ButtonDecorationsTest, TheKeyHintTemplateGoesWhenTheApplicationTearsDown)
{
    // The unit registers its listener at start-up (again at every reset).
    GlobalEvents::resetForTests();
    // This box goes under the root and not into model, because the teardown event destroys the
    // template and a unique_ptr would then delete it a second time.
    auto* made = new LabelBox();
    root->addChild(made);
    const WeakPointer<LabelBox> held(made);
    Button::keyHintTemplate() = made;
    // The listener hears all global events and must act on one of them. Clearing the template on a
    // frame update would lose the hints while the program runs.
    GlobalEvents::dispatch(GlobalEvent::updateEvent);
    EXPECT_EQ(Button::keyHintTemplate().get(), made) << "other global events leave it";
    GlobalEvents::dispatch(GlobalEvent::applicationTeardown);
    EXPECT_EQ(Button::keyHintTemplate().get(), nullptr);
    // The event drops the template at once but the box is deleted later, so the weak pointer can
    // be trusted to be null just after this call.
    Object::runPendingDeletions();
    EXPECT_EQ(held.get(), nullptr);
    GlobalEvents::resetForTests();
}

TEST_F(ButtonDecorationsTest, ANewKeyHintCopiesTheTemplatesLook)
{
    struct Case {
        bool framed;
        bool solid;
        std::int32_t layoutMode;
        float buttonScale;
        float hintScale;
    } const cases[] = {
        // The application's template on a pointer device, on a button drawn at twice its size.
        { true, true, 6, 2.0f, 0.2f },
        { false, false, 0, 1.0f, 0.4f },
        { true, false, 1, 0.0f, 0.4f },
    };
    testPad->connected = false;
    KeyTable::setKeyboardAttached(true);
    for (const Case& c : cases) {
        freshButton();
        makeTemplate();
        model->setScale(0.4f, 0.4f, 0.4f);
        model->setSolidColor(c.solid);
        model->labelVAlign = c.layoutMode;
        // The order is top, right, bottom, left: the checks below find -1 at the top and 7 on the
        // left.
        model->setPadding(-1.0f, 4.0f, 1.0f, 7.0f);
        model->setColor(0x333333, -1.0f);
        if (c.framed)
            model->setBorder(0x555555, 1.0f, 1.5f);
        // Set before the key is bound, because the hint's scale is worked out from the button's
        // when the box is made.
        button->setScale(c.buttonScale, c.buttonScale, 1.0f);
        button->setHotKey(5, true, false, false);
        const LabelBox* box = button->keyHint.get();
        ASSERT_NE(box, nullptr) << c.framed;
        // The template's measurements are to be kept, so the copy must not resize itself around
        // its text.
        EXPECT_FALSE(box->autoSize);
        EXPECT_EQ(box->labelVAlign, c.layoutMode);
        EXPECT_FLOAT_EQ(box->paddingLeft, 7.0f);
        EXPECT_FLOAT_EQ(box->paddingTop, -1.0f);
        EXPECT_FLOAT_EQ(box->scaleX, c.hintScale) << c.buttonScale;
        EXPECT_EQ(box->solidColor, c.solid);
        EXPECT_EQ(box->getColor(), 0x333333);
        // A template without a border must not give the hint one, so the absence is checked as
        // well as the copy. The assertion also guards the reads of the border below.
        ASSERT_EQ(box->getBorder() != nullptr, c.framed);
        if (c.framed) {
            EXPECT_EQ(box->getBorder()->getColor(), 0x555555);
            EXPECT_FLOAT_EQ(box->borderWidth, 1.5f);
        }
        Button::keyHintTemplate() = nullptr;
        model.reset();
    }
}

TEST_F(ButtonDecorationsTest, TheKeyHintIsAnchoredAtTheBottomRightCornerByDefault)
{
    makeTemplate();
    testPad->connected = false;
    KeyTable::setKeyboardAttached(true);
    ownSize();
    button->setHotKey(5, true, false, false);
    const LabelBox* box = button->keyHint.get();
    ASSERT_NE(box, nullptr);
    EXPECT_FLOAT_EQ(box->x, 100.0f);
    EXPECT_FLOAT_EQ(box->y, 0.0f);
    // 2 and 0 are left and top, so the anchor moves to 0, 50 and the offsets make it 3, 54. The
    // box is read again without a layout call, so the setter has to move the hint itself.
    button->setKeyHintPlacement(2, 0, 3.0f, 4.0f, false);
    EXPECT_FLOAT_EQ(box->x, 3.0f);
    EXPECT_FLOAT_EQ(box->y, 54.0f);
}

} // namespace

namespace {

// Tooltips in a top layer over a 480 x 320 UI area.
class ButtonTooltipTest : public ButtonDecorationsTest {
protected:
    // Extends the base set-up, which must run first because it makes the button that gets the
    // tooltip here.
    void SetUp() override
    {
        ButtonDecorationsTest::SetUp();
        screen(480.0f, 320.0f);
        top = std::make_unique<Sprite>();
        // The hook reads top at each call and doesn't own it, so it has to be removed before the
        // sprite is.
        buttonServices().topLayer = [this] { return top.get(); };
        ownSize();
        button->setTooltip("Builds a wall", "");
    }
    void TearDown() override
    {
        // The services come first: while the hook is set, a button could still ask for the layer.
        // The layer then goes before the base fixture takes down the rest.
        resetButtonServicesForTests();
        top.reset();
        ButtonDecorationsTest::TearDown();
    }
    struct Edges {
        float left, bottom, right, top;
    };
    // Places the button, shows its tooltip afresh and returns the box's edges in the top layer.
    // The box is hidden first because its place is worked out on showing; a tooltip already shown
    // could keep its old one. Zero delays and fades make the result readable at once.
    Edges shownAt(float bx, float by, int alignH, int alignV)
    {
        button->tooltipAlignH = alignH;
        button->tooltipAlignV = alignV;
        button->setPosition(bx, by, 0.0f);
        button->hideTooltip(0.0f, 0.0f);
        button->showTooltip(0.0f, 0.0f);
        const LabelBox& box = *button->tooltip.get();
        const float l = box.x - box.pivot.x * box.scaleX;
        const float b = box.y - box.pivot.y * box.scaleY;
        return { l, b, l + box.width * box.scaleX, b + box.height * box.scaleY };
    }
    std::unique_ptr<Sprite> top;
};

TEST_F(ButtonTooltipTest, ShowingPutsTheBoxInTheTopLayerAndSendsItsEvents)
{
    HeardEvents heard;
    button->addEventListener(ButtonEventType::tooltipShown, Functor(&heard, &HeardEvents::hear));
    button->addEventListener(ButtonEventType::tooltipHidden, Functor(&heard, &HeardEvents::hear));
    EXPECT_FALSE(button->isTooltipShown());
    button->showTooltip(0.0f, 0.0f);
    ASSERT_NE(button->tooltip.get(), nullptr);
    EXPECT_EQ(button->tooltip.get()->getParent(), top.get());
    EXPECT_TRUE(button->isTooltipShown());
    EXPECT_FLOAT_EQ(button->tooltip.get()->scaleX, Button::tooltipScale);
    // Hiding leaves the box in the top layer, ready to be shown again, so isTooltipShown and not
    // the parent tells whether it can be seen.
    button->hideTooltip(0.0f, 0.0f);
    EXPECT_FALSE(button->isTooltipShown());
    EXPECT_EQ(button->tooltip.get()->getParent(), top.get());
    EXPECT_EQ(heard.types, (std::vector<int> { ButtonEventType::tooltipShown, ButtonEventType::tooltipHidden }));
    button->setTooltip("", "");
    EXPECT_FALSE(button->hasTooltip());
    // The button outlives heard, which is local to this test, so its listeners are taken off
    // before it goes.
    button->removeListenersOf(&heard);
}

TEST_F(ButtonTooltipTest, TheTooltipSitsCentredAboveTheButtonByDefault)
{
    const Edges e = shownAt(190.0f, 100.0f, 6, 0);
    // The button spans 190 to 290, so its middle is 240. Its top is at 100 + 50 = 150, and the
    // default offset adds 5.
    EXPECT_NEAR((e.left + e.right) / 2.0f, 240.0f, 0.01f);
    EXPECT_NEAR(e.bottom, 155.0f, 0.01f);
}

TEST_F(ButtonTooltipTest, ATooltipLeavingTheUIAreaIsClampedOneAxisPerPass)
{
    const float pad = Button::tooltipBoxPadding;
    // Removes the offset of 5 so that the clamped edges depend on the padding alone.
    button->tooltipOffsetY = 0.0f;
    Edges e = shownAt(0.0f, 100.0f, 2, 6);
    EXPECT_NEAR(e.left, pad, 0.01f) << "pushed right to the left padding";
    e = shownAt(190.0f, 300.0f, 6, 0);
    EXPECT_NEAR(e.top, 320.0f - pad, 0.01f) << "pushed down below the top";
    // Here the box leaves the area on two sides at once. One pass corrects a single axis, with the
    // horizontal one first, so the lower edge stays below 0.
    e = shownAt(0.0f, 0.0f, 2, 1);
    EXPECT_NEAR(e.left, pad, 0.01f) << "left and bottom: moved right";
    EXPECT_LT(e.bottom, 0.0f) << "left and bottom: not moved up";
    // The button reaches 430 + 100 = 530 and 300 + 50 = 350 in an area of 480 x 320, so the
    // tooltip overruns both the right and the top. Again the horizontal correction is the one
    // made.
    e = shownAt(430.0f, 300.0f, 3, 0);
    EXPECT_NEAR(e.right, 480.0f - pad, 0.01f) << "right and top: moved left";
    EXPECT_GT(e.top, 320.0f) << "right and top: not moved down";
}

TEST_F(ButtonTooltipTest, AClickableTooltipIsDismissedByAPressOnItsArea)
{
    button->setTooltipClickable(true);
    Button* area = button->tooltipClickArea.get();
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(area->getParent(), button->tooltip.get());
    EXPECT_TRUE(button->tooltipClickable());
    button->showTooltip(0.0f, 0.0f);
    ASSERT_TRUE(button->isTooltipShown());
    // Sends the press event straight to the area, so the test covers the reaction to it and not
    // the hit test that would lead there.
    area->dispatchButtonEvent(ButtonEventType::press, nullptr);
    EXPECT_FALSE(button->tooltipShown);
}

TEST_F(ButtonTooltipTest, TheShownScaleFollowsTheDeviceClassAndAFixedSizeOnPointerDevices)
{
    struct Case {
        std::int32_t deviceClass;
        bool fixedSize;
        bool screenKnown;
        float scale;
    } const cases[] = {
        { 0, false, true, 1.0f },
        { 0, true, true, 1.0f },
        { 1, true, true, 0.75f },
        { 2, false, true, 0.75f },
        // 960 x 640 landscape: 2 screen units per UI unit, so 1.6 / 2.
        { 2, true, true, 0.8f },
        { 2, true, false, 0.75f },
    };
    for (const Case& c : cases) {
        // Clears the screen size from the case before. Without this the last case would still know
        // the screen and give 0.8 instead of 0.75.
        resetEngineGlobalsForTests();
        if (c.screenKnown)
            computeUiScale(960.0f, 640.0f, true);
        buttonServices().deviceClass = c.deviceClass;
        button->tooltipFixedSize = c.fixedSize;
        button->hideTooltip(0.0f, 0.0f);
        button->showTooltip(0.0f, 0.0f);
        const LabelBox& box = *button->tooltip.get();
        EXPECT_FLOAT_EQ(box.scaleX, c.scale) << c.deviceClass << " " << c.fixedSize << " " << c.screenKnown;
        EXPECT_FLOAT_EQ(box.scaleY, c.scale);
    }
    resetEngineGlobalsForTests();
}

TEST_F(ButtonTooltipTest, TheFrameUpdateHidesAPressTooltipNobodyHoldsOrThatCannotBeSeen)
{
    enum class Arrange { heldByTouch, heldButTransparent, heldButCulled, shownWithoutHolder, clickableWithoutHolder };
    struct Case {
        Arrange arrange;
        bool stillShown;
    } const cases[] = {
        { Arrange::heldByTouch, true },
        { Arrange::heldButTransparent, false },
        { Arrange::heldButCulled, false },
        { Arrange::shownWithoutHolder, false },
        { Arrange::clickableWithoutHolder, true },
    };
    button->acceptsAnywhere = true;
    // With no delay and no fade, the press itself shows the tooltip, so the cases can be checked
    // before a frame has run.
    button->tooltipDelay = 0.0f;
    button->tooltipFadeIn = 0.0f;
    for (const Case& c : cases) {
        const int index = static_cast<int>(c.arrange);
        // Undoes what the last case left behind, its press, alpha and culling, in order that just
        // the arrangement of this case decides.
        button->release();
        button->hideTooltip(0.0f, 0.0f);
        button->setTooltipClickable(c.arrange == Arrange::clickableWithoutHolder);
        button->alpha = 1.0f;
        button->culled = false;
        if (c.arrange == Arrange::shownWithoutHolder || c.arrange == Arrange::clickableWithoutHolder) {
            button->showTooltip(0.0f, 0.0f);
        } else {
            InputEvent down = touch(0, 10.0f, 10.0f);
            button->handleTouch(&down);
            ASSERT_TRUE(button->isPressed()) << index;
        }
        ASSERT_TRUE(button->isTooltipShown()) << index;
        // The button is changed after the tooltip is known to be shown. Doing it earlier could
        // keep the tooltip from appearing and the case would prove nothing.
        if (c.arrange == Arrange::heldButTransparent)
            button->alpha = 0.0f;
        if (c.arrange == Arrange::heldButCulled)
            button->culled = true;
        // One frame is enough: the check runs in the frame update, not in the setters above.
        frames(1);
        EXPECT_EQ(button->tooltipShown, c.stillShown) << index;
    }
}

TEST_F(ButtonTooltipTest, AnEndingPressHidesItsTooltipAfterTheHideDelayAModalWindowEvenAClickableOne)
{
    enum class End { lift, focusLost, slideOff, modalWindow };
    struct Case {
        End end;
        bool clickable;
        bool stillShown;
        bool waitsForTheDelay;
    } const cases[] = {
        { End::lift, false, false, true },
        { End::focusLost, false, false, true },
        { End::slideOff, false, false, true },
        { End::lift, true, true, false },
        { End::modalWindow, true, false, false },
    };
    buttonServices().modalCoverShown = [] { return true; };
    button->tooltipDelay = 0.0f;
    button->tooltipFadeIn = 0.0f;
    // Long enough to tell a delayed fade from an immediate one after a fifth of a second.
    button->tooltipHideDelay = 0.5f;
    // Touches count inside this 100 x 50 region once the bounds test is off, so the move to x 300
    // really leaves the button.
    button->setTouchRegion(0.0f, 0.0f, 0.0f, 100.0f, 50.0f);
    button->hitTestsBounds = false;
    for (const Case& c : cases) {
        const std::string name = std::to_string(static_cast<int>(c.end)) + (c.clickable ? " clickable" : "");
        // Clears the tooltip and sets it again, so no case starts with the faded box or the click
        // area of the one before.
        button->setTooltip("", "");
        button->setTooltip("Builds a wall", "");
        button->setTooltipClickable(c.clickable);
        if (c.clickable)
            button->makeTooltipClickable();
        if (c.end == End::focusLost) {
            // Gaining focus presses the button here, as the assertion after the branches confirms,
            // so losing it can be tested as an end of a press.
            button->setFocused(true);
        } else {
            InputEvent down = touch(0, 10.0f, 10.0f);
            button->handleTouch(&down);
        }
        ASSERT_TRUE(button->isPressed()) << name;
        // Shows the tooltip outright, so each case starts from a box at full alpha, whichever way
        // the press began.
        button->showTooltip(0.0f, 0.0f);
        ASSERT_TRUE(button->isTooltipShown()) << name;
        if (c.end == End::lift) {
            InputEvent up = touch(3, 10.0f, 10.0f);
            button->handleTouch(&up);
        } else if (c.end == End::focusLost) {
            button->setFocused(false);
        } else if (c.end == End::slideOff) {
            InputEvent hover = touch(5, 300.0f, 10.0f);
            hover.kind = InputEvent::MOUSE;
            hover.index = 1;
            button->handleTouch(&hover);
        } else {
            cancelButtonPressesForModal(nullptr);
        }
        ASSERT_FALSE(button->isPressed()) << name;
        // The flag drops as soon as the press ends, even where the fade has yet to start. It tells
        // the intent, and the alpha below tells what is seen.
        EXPECT_EQ(button->tooltipShown, c.stillShown) << name;
        if (c.stillShown)
            continue;
        // A fifth of a second later: a delayed fade has not begun.
        advanceFrames(6);
        // Six frames are 0.2 seconds, less than the delay of 0.5, so a delayed box is still at
        // exactly 1. The modal window's fade must already have lowered it.
        EXPECT_EQ(button->tooltip.get()->alpha == 1.0f, c.waitsForTheDelay) << name;
        // Makes 36 frames or 1.2 seconds in all, enough for the delay and the fade after it.
        advanceFrames(30);
        EXPECT_FLOAT_EQ(button->tooltip.get()->alpha, 0.0f) << name;
    }
}

TEST_F(ButtonTooltipTest, AMouseDragAwayFromThePressHidesTheTooltipAHoverShowsIt)
{
    button->tooltipDelay = 0.0f;
    button->tooltipFadeIn = 0.0f;
    // Lets the button take the pointer at any place, so the hiding below comes from the distance
    // dragged and not from leaving the button.
    button->acceptsAnywhere = true;
    // Builds a mouse record at a fixed height of 10. The phases used below are 0 for down, 2 for a
    // drag with the button held and 5 for a hover.
    const auto mouse = [](std::uint16_t phase, float x) {
        InputEvent record = touch(phase, x, 10.0f, 0);
        record.kind = InputEvent::MOUSE;
        return record;
    };
    InputEvent down = mouse(0, 10.0f);
    button->handleTouch(&down);
    ASSERT_TRUE(button->isTooltipShown());
    InputEvent near = mouse(2, 15.0f);
    button->handleTouch(&near);
    EXPECT_TRUE(button->tooltipShown) << "within 10 units of the press";
    // This is 30 units from the press at 10, past the limit of 10, while the move to 15 was 5
    // units away.
    InputEvent far = mouse(2, 40.0f);
    button->handleTouch(&far);
    EXPECT_FALSE(button->tooltipShown) << "a drag is no hover";
    // The same place as the drag that hid the tooltip, so the phase alone makes the difference.
    InputEvent hover = mouse(5, 40.0f);
    button->handleTouch(&hover);
    EXPECT_TRUE(button->tooltipShown);
}

TEST_F(ButtonTooltipTest, AGoneButtonsShownTooltipFadesOutBeforeItLeavesAndItsClickAreaStaysQuiet)
{
    // The fade of a tooltip whose button is gone runs as a tween, which needs these hooks to move
    // with the frames.
    installDisplayTweenHooks();
    for (const bool shown : { true, false }) {
        // The first pass destroys the button, so the second builds one with the same size and
        // tooltip.
        if (button == nullptr) {
            button = new Button();
            root->addChild(button);
            ownSize();
            button->setTooltip("Builds a wall", "");
        }
        button->setTooltipClickable(true);
        if (shown)
            button->showTooltip(0.0f, 0.0f);
        // Weak pointers, because the test looks at both objects after they may have been deleted.
        const WeakPointer<LabelBox> box(button->tooltip.get());
        const WeakPointer<Button> area(button->tooltipClickArea.get());
        ASSERT_NE(area.get(), nullptr);
        button->destroy(false);
        // The button is deleted in the next step. The null stops later code from using it and
        // tells the next pass to build a new one.
        button = nullptr;
        Object::runPendingDeletions();
        if (shown) {
            ASSERT_NE(box.get(), nullptr) << "still fading";
            EXPECT_EQ(box.get()->getParent(), top.get());
            // No frame has run yet, so the fade is still at its start and the box stays at full
            // alpha in the top layer.
            EXPECT_FLOAT_EQ(box.get()->alpha, 1.0f);
            // The click area outlives its button during the fade. A press on it now must not call
            // into the deleted button.
            if (area.get() != nullptr)
                area.get()->dispatchButtonEvent(ButtonEventType::press, nullptr);
            // Nine frames are 0.3 seconds, by which the fade must be over and the box marked for
            // deletion. A tooltip that wasn't shown has nothing to fade and goes with its button.
            advanceFrames(9);
            Object::runPendingDeletions();
        }
        EXPECT_EQ(box.get(), nullptr) << shown;
        EXPECT_EQ(area.get(), nullptr) << shown;
    }
}

} // namespace
