// Layout documents read into a layout manager: (document -> component tree and bounds after
// relayout) tables on a 480 x 320 screen and with insets, the build order with references,
// cycles and duplicates, forwarded events, a loaded document file, and the saved edits.
#include "UIFixture.h"
#include "engine/core/BlobCodec.h"
#include "engine/core/GlobalEvents.h"
#include "engine/core/ObjectPersistence.h"
#include "engine/display/Layer2D.h"
#include "engine/display/Sprite.h"
#include "engine/resources/BundleIndex.h"
#include "engine/resources/FileSystem.h"
#include "engine/resources/SceneDocuments.h"
#include "engine/text/TextStyle.h"
#include "engine/ui/LayoutManager.h"
#include "tests/engine/resources/TempFolder.h"

#include <cstdio>
#include <map>
#include <memory>
#include <sstream>
#include <string>

namespace {

std::map<std::string, std::string>& store()
{
    static std::map<std::string, std::string> values;
    return values;
}

struct Heard : ReferenceObject {
    std::vector<int> types;
    void hear(Event* event) { types.push_back(event->type); }
};

class LayoutDocumentTest : public UIFixture {
protected:
    void SetUp() override
    {
        UIFixture::SetUp();
        displayHooks().deleteLater = [](Object* object) { object->destroy(false); };
        store().clear();
        setObjectStoreAccess({ [](const std::string& key) { return store().count(key) ? store()[key] : std::string(); },
            [](const std::string& key, const std::string& value) { store()[key] = value; } });
        useScreen(480.0f, 320.0f, 0.0f, 0.0f);
    }
    void TearDown() override
    {
        manager.reset();
        container.reset();
        setObjectStoreAccess({});
        layer2DHooks() = Layer2DHooks {};
        displayHooks() = DisplayHooks {};
        TextStyleRegistry::resetForTests();
        UIFixture::TearDown();
    }
    // The usable area (the container's size) of a screen with left and bottom insets.
    void useScreen(float w, float h, float left, float bottom)
    {
        screen(w, h, left, 0.0f, bottom, 0.0f);
        container = std::make_unique<Sprite>();
        container->setWidth(corvane::uiBounds().getWidth());
        container->setHeight(corvane::uiBounds().getHeight());
    }
    // Builds the layout entry (JSON) with a root in the container.
    LayoutManager& build(const std::string& json)
    {
        document = Data::fromJson(json);
        manager = std::make_unique<LayoutManager>("", container.get(), true);
        manager->applyData(&document);
        return *manager;
    }
    // "name kind (x, y) w x h" of every child of the root, children in braces.
    static std::string describe(const DisplayObject* object)
    {
        std::ostringstream out;
        for (int i = 0; i < object->getNumChildren(); ++i) {
            const DisplayObject* child = object->getChildAt(i);
            if (i > 0)
                out << "; ";
            char place[96];
            std::snprintf(place, sizeof place, " (%g, %g) %gx%g", static_cast<double>(child->x),
                static_cast<double>(child->y), static_cast<double>(child->width), static_cast<double>(child->height));
            out << child->getName() << " " << child->getClassName() << place;
            if (child->getNumChildren() > 0)
                out << " {" << describe(child) << "}";
        }
        return out.str();
    }
    std::string tree() const { return describe(manager->getRoot()); }

    Data document;
    std::unique_ptr<Sprite> container;
    std::unique_ptr<LayoutManager> manager;
};

// A layout entry with the objects (JSON texts) in order.
std::string layout(std::initializer_list<std::string> objects)
{
    std::string out = R"({"name": "hud", "objects": [)";
    bool first = true;
    for (const std::string& object : objects) {
        out += (first ? "" : ",") + object;
        first = false;
    }
    return out + "]}";
}

std::string component(const std::string& name, const std::string& self, const std::string& extra = "")
{
    return R"({"name": ")" + name + R"(", "type": "uicomponent", "self": {"type": "base", )" + self + "}"
        + (extra.empty() ? "" : ", " + extra) + "}";
}

TEST_F(LayoutDocumentTest, DocumentsBuildTheirTreesAndPlaceEachComponent)
{
    struct Case {
        const char* what;
        std::string document;
        const char* tree;
    };
    const Case cases[] = {
        { "the centred anchor against a sibling",
            layout({ component("frame", R"("w": "200", "h": "100", "ori": "6", "x": "10", "y": "20")"),
                component("box", R"("w": "50", "h": "30", "ori": "4", "ref": "frame", "x": "5", "y": "-5")") }),
            "frame UIComponent (10, 20) 200x100; box UIComponent (90, 50) 50x30" },
        { "outside above-right",
            layout({ component("frame", R"("w": "100", "h": "50", "ori": "6")"),
                component("tag", R"("w": "20", "h": "20", "ori": "10", "ref": "frame")") }),
            "frame UIComponent (0, 0) 100x50; tag UIComponent (100, 50) 20x20" },
        { "a reference named later is built first",
            layout({ component("tag", R"("w": "20", "h": "20", "ori": "10", "ref": "frame")"),
                component("frame", R"("w": "100", "h": "50", "ori": "6", "x": "30")") }),
            "frame UIComponent (30, 0) 100x50; tag UIComponent (130, 50) 20x20" },
        { "its own name as reference means the container",
            layout({ component("self", R"("w": "20", "h": "20", "ori": "2", "ref": "self")") }),
            "self UIComponent (460, 300) 20x20" },
        { "an unknown reference means the container",
            layout({ component("lost", R"("w": "20", "h": "20", "ori": "8", "ref": "nobody")") }),
            "lost UIComponent (460, 0) 20x20" },
        { "en 0 and a missing ori leave objects unbuilt",
            layout({ component("off", R"("w": "20", "h": "20", "ori": "0")", R"("en": "0")"),
                component("on", R"("w": "20", "h": "20", "ori": "0")", R"("en": "1")"),
                component("loose", R"("w": "20", "h": "20")"),
                component("negative", R"("w": "20", "h": "20", "ori": "-1")") }),
            "on UIComponent (0, 300) 20x20" },
        { "a later duplicate replaces the earlier and is built once",
            layout({ component("twin", R"("w": "20", "h": "20", "ori": "0")"),
                component("other", R"("w": "5", "h": "5", "ori": "6")"),
                component("twin", R"("w": "40", "h": "10", "ori": "8")") }),
            "twin UIComponent (440, 0) 40x10; other UIComponent (0, 0) 5x5" },
        { "parts of a component are built inside it",
            layout({ component("panel", R"("w": "100", "h": "60", "ori": "4")",
                R"("icon": {"type": "sprite", "w": "10", "h": "10"})") }),
            "panel UIComponent (190, 130) 100x60 {icon UIComponent (0, 0) 10x10}" },
        { "a part of an unknown kind is skipped",
            layout({ component(
                "panel", R"("w": "100", "h": "60", "ori": "6")", R"("odd": {"type": "wobbler", "w": "1"})") }),
            "panel UIComponent (0, 0) 100x60" },
        { "a reference cycle ends and both are built",
            layout({ component("a", R"("w": "10", "h": "10", "ori": "10", "ref": "b")"),
                component("b", R"("w": "10", "h": "10", "ori": "10", "ref": "a")") }),
            "b UIComponent (480, 320) 10x10; a UIComponent (490, 330) 10x10" },
        { "depth groups reorder the built components",
            layout({ component("top", R"("w": "10", "h": "10", "ori": "6", "ci": "2")"),
                component("bottom", R"("w": "10", "h": "10", "ori": "6", "ci": "1")") }),
            "bottom UIComponent (0, 0) 10x10; top UIComponent (0, 0) 10x10" },
        { "a huge depth group is clamped, not allocated",
            layout({ component("far", R"("w": "10", "h": "10", "ori": "6", "ci": "2000000000")"),
                component("near", R"("w": "10", "h": "10", "ori": "6", "ci": "-5")") }),
            "near UIComponent (0, 0) 10x10; far UIComponent (0, 0) 10x10" },
        { "objects that are not components are registered, not built",
            layout({ R"({"name": "vars", "type": "globaluivariables", "gap": "12"})",
                R"({"name": "title", "type": "textstyle", "font": "Sans", "size": "8"})",
                R"({"name": "tile", "type": "uitemplate_sprite", "w": "30", "h": "30"})",
                component("cell", R"("w": "10", "h": "10", "ori": "6", "x": "gap")") }),
            "cell UIComponent (12, 0) 10x10" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        resetUIDefinitionForTests();
        build(c.document);
        EXPECT_EQ(tree(), c.tree);
        manager.reset();
        container->destroyAllChildren();
    }
}

TEST_F(LayoutDocumentTest, InsetsShrinkTheContainerThatTheAnchorsMeasure)
{
    struct Case {
        float left;
        float bottom;
        const char* tree;
    };
    const std::string doc = layout({ component("corner", R"("w": "40", "h": "20", "ori": "2")"),
        component("fill", R"("w": "48", "h": "32", "ori": "9")") });
    const Case cases[] = {
        { 0.0f, 0.0f, "corner UIComponent (440, 300) 40x20; fill UIComponent (0, 0) 48x32" },
        { 0.125f, 0.1f, "corner UIComponent (380, 268) 40x20; fill UIComponent (-60, -32) 48x32" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.left);
        useScreen(480.0f, 320.0f, c.left, c.bottom);
        manager.reset();
        manager = std::make_unique<LayoutManager>("", container.get(), true);
        document = Data::fromJson(doc);
        manager->applyData(&document);
        EXPECT_EQ(tree(), c.tree);
    }
}

TEST_F(LayoutDocumentTest, TheLayoutScaleAppliesToEveryScaledEntry)
{
    auto fresh = std::make_unique<LayoutManager>("", container.get(), true);
    fresh->layoutScale = 2.0f;
    fresh->markAllDirty();
    document = Data::fromJson(layout({ component("a", R"("w": "10", "h": "10", "ori": "6", "x": "15", "y": "5")") }));
    fresh->applyData(&document);
    const DisplayObject* a = fresh->getComponent("a");
    ASSERT_NE(a, nullptr);
    EXPECT_FLOAT_EQ(a->x, 30.0f);
    EXPECT_FLOAT_EQ(a->y, 10.0f);
    EXPECT_FLOAT_EQ(a->scaleX, 2.0f);
    EXPECT_FLOAT_EQ(fresh->getRoot()->width, 240.0f);
}

TEST_F(LayoutDocumentTest, ChildEventsReachTheManagersListeners)
{
    LayoutManager& layout = build(::layout(
        { component("panel", R"("w": "100", "h": "60", "ori": "4")", R"("icon": {"type": "sprite", "w": "10"})") }));
    Heard heard;
    layout.addAnyEventListener(Functor(&heard, &Heard::hear));
    DisplayObject* icon = layout.getComponent("icon");
    ASSERT_NE(icon, nullptr);
    icon->dispatch(1939);
    EXPECT_EQ(heard.types, std::vector<int>({ 1939 }));
}

TEST_F(LayoutDocumentTest, ScreenResizeAndLateFramesLayOutAgain)
{
    LayoutManager& layout = build(::layout({ component("corner", R"("w": "40", "h": "20", "ori": "2")") }));
    DisplayObject* corner = layout.getComponent("corner");
    container->setWidth(600.0f);
    container->setHeight(400.0f);
    GlobalEvents::dispatch(GlobalEvent::screenResized);
    EXPECT_FLOAT_EQ(corner->x, 560.0f);
    EXPECT_FLOAT_EQ(corner->y, 380.0f);
    corner->setWidth(100.0f);
    GlobalEvents::dispatch(GlobalEvent::layersUpdated);
    EXPECT_FLOAT_EQ(corner->x, 500.0f);
}

TEST_F(LayoutDocumentTest, SavedEditsOfThisDeviceModelFixPositions)
{
    struct Case {
        const char* what;
        std::int32_t model;
        std::string saved;
        float x;
        float y;
    };
    const std::string edits = packStringMap({ { "30.box.x", "100.000000" }, { "30.box.y", "60.000000" } });
    const Case cases[] = {
        { "the same model", 30, edits, 100.0f, 60.0f },
        { "another model", 33, edits, 0.0f, 300.0f },
        { "text that does not decode", 30, "%%% not base64", 0.0f, 300.0f },
        { "only x saved", 30, packStringMap({ { "30.box.x", "100.000000" } }), 0.0f, 300.0f },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        layer2DHooks().deviceModel = [model = c.model] { return model; };
        store()["hud"] = c.saved;
        document = Data::fromJson(layout({ component("box", R"("w": "20", "h": "20", "ori": "0")") }));
        manager = std::make_unique<LayoutManager>("hud", container.get(), true);
        manager->applyData(&document);
        const DisplayObject* box = manager->getComponent("box");
        ASSERT_NE(box, nullptr);
        EXPECT_FLOAT_EQ(box->x, c.x);
        EXPECT_FLOAT_EQ(box->y, c.y);
        manager.reset();
        container->destroyAllChildren();
    }
}

TEST_F(LayoutDocumentTest, LoadLayoutReadsTheNamedEntryOfADocumentFile)
{
    TempFolder resources;
    resetFileSystemForTests();
    resetBundleIndexForTests();
    resetSceneDocumentsForTests();
    resources.write("ui.corvane", R"(<document>
  <version>2</version>
  <scenes>
    <name>other</name>
  </scenes>
  <scenes>
    <name>hud</name>
    <objects><name>box</name><type>uicomponent</type><self><type>base</type><w>20</w><h>20</h><ori>8</ori></self></objects>
  </scenes>
</document>)");
    setBundlePath(resources.path());
    manager = std::make_unique<LayoutManager>("", container.get(), false);
    EXPECT_FALSE(manager->loadLayout("missing", "ui.corvane"));
    EXPECT_EQ(manager->getRoot(), nullptr);
    EXPECT_TRUE(manager->loadLayout("hud", "ui.corvane"));
    ASSERT_NE(manager->getRoot(), nullptr);
    EXPECT_EQ(tree(), "box UIComponent (460, 0) 20x20");
    manager.reset();
    resetSceneDocumentsForTests();
    resetFileSystemForTests();
    resetBundleIndexForTests();
}

TEST_F(LayoutDocumentTest, ALayerLoadsItsLayoutThroughTheToolkitsManager)
{
    layer2DHooks().makeLayoutManager
        = [] { return std::unique_ptr<LayoutManagerBase>(std::make_unique<LayoutManager>()); };
    TempFolder resources;
    resetFileSystemForTests();
    resetBundleIndexForTests();
    resetSceneDocumentsForTests();
    resources.write("menu.corvane", R"(<document>
  <version>2</version>
  <scenes>
    <name>menu</name>
    <objects><name>logo</name><type>uicomponent</type><self><type>base</type><w>20</w><h>20</h><ori>4</ori><a>{0.5{0</a></self></objects>
  </scenes>
</document>)");
    setBundlePath(resources.path());
    auto layer = std::make_unique<Layer2D>();
    EXPECT_FLOAT_EQ(layer->loadLayout("", ""), 0.0f);
    layer->loadLayout("menu", "menu.corvane");
    DisplayObject* root = nullptr;
    for (int i = 0; i < layer->getNumChildren(); ++i)
        if (layer->getChildAt(i)->getNumChildren() == 1 && layer->getChildAt(i)->getChildAt(0)->getName() == "logo")
            root = layer->getChildAt(i);
    ASSERT_NE(root, nullptr);
    layer.reset();
    resetSceneDocumentsForTests();
    resetFileSystemForTests();
    resetBundleIndexForTests();
}

} // namespace

namespace {

TEST_F(LayoutDocumentTest, SlideTransitionsAreReboundToTheEntryOffsets)
{
    LayoutManager& layout = build(
        ::layout({ component("bar", R"("w": "40", "h": "20", "ori": "7", "x": "5{0.5{-100", "a": "1{0.5{0")") }));
    DisplayObject* bar = layout.getComponent("bar");
    LayoutEntry* entry = layout.getEntry("bar");
    ASSERT_NE(bar, nullptr);
    ASSERT_NE(entry, nullptr);
    bool sawSlide = false;
    for (const DisplayObject::Transition& transition : bar->transitions) {
        if (transition.property == DisplayObject::transitionX) {
            sawSlide = true;
            EXPECT_EQ(transition.field, &entry->offsetX);
            // In offset space: from -100 to the offset 5.
            EXPECT_FLOAT_EQ(transition.startValue, -100.0f);
            EXPECT_FLOAT_EQ(transition.endValue, 5.0f);
        } else {
            EXPECT_NE(transition.field, &entry->offsetX);
            EXPECT_NE(transition.field, &entry->offsetY);
        }
    }
    EXPECT_TRUE(sawSlide);
    // Hidden and shown again, the bar slides through its offset and ends where the anchor
    // puts it.
    layout.playHideAnimation(bar, 0.0f);
    for (int i = 0; i < 30; ++i) {
        AnimatorObject::updateClockedAnimators();
        AnimatorObject::cleanupAllAnimators();
        GlobalEvents::dispatch(GlobalEvent::layersUpdated);
    }
    layout.playShowAnimation(bar, 0.0f);
    for (int i = 0; i < 30; ++i) {
        AnimatorObject::updateClockedAnimators();
        AnimatorObject::cleanupAllAnimators();
        GlobalEvents::dispatch(GlobalEvent::layersUpdated);
    }
    EXPECT_FLOAT_EQ(entry->offsetX, 5.0f);
    EXPECT_FLOAT_EQ(bar->x, 225.0f);
}

} // namespace
