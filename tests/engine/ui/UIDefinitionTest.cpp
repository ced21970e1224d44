/*
 * Checks how XML definitions become component trees: build order, sizes and alignment, templates,
 * global variables, nesting limits and logging. Each test parses a snippet, passes it to
 * buildComponentTree with an optional parent and an optional ready-made component, then inspects
 * the result. Templates, variables, the document version and the cached definition are shared
 * state that the build reads or the tests change. They must be set before the build, and the base
 * fixture resets the toolkit around each test.
 */
#include "engine/ui/UIDefinition.h"

#include "UIFixture.h"
#include "engine/effects/Effect.h"
#include "engine/text/TextField.h"
#include "engine/ui/UIComponent.h"

#include <memory>
#include <string>

namespace {

class UIDefinitionTest : public UIFixture {
protected:
    void SetUp() override
    {
        UIFixture::SetUp();
        // Has to follow the base SetUp, which resets the screen metrics. The expected numbers rest
        // on this size: a fraction of 0.25 in width is 120 and 0.5 in height is 160.
        screen(480.0f, 320.0f);
    }
};

Data parse(const std::string& xml)
{
    Data data;
    // XML allows a single root element, so the wrapper lets a snippet list several entries side by
    // side.
    data.parseXml("<doc>" + xml + "</doc>");
    return data;
}

// name:class{children} for the whole tree.
std::string describe(const DisplayObject* object)
{
    // Walks the tree depth first and keeps the child order, so comparing two strings checks names,
    // classes, nesting and order together. An unnamed root starts with the colon, and a leaf has
    // no braces.
    std::string text = object->getName() + ":" + object->getClassName();
    if (object->getNumChildren() == 0)
        return text;
    text += "{";
    for (int i = 0; i < object->getNumChildren(); ++i) {
        if (i > 0)
            text += ",";
        text += describe(object->getChildAt(i));
    }
    return text + "}";
}

// An empty name stands for the built component itself; other names are looked up among its
// children.
struct Bounds {
    const char* name;
    float x, y, width, height;
};

// One row of the document table. With an empty bounds list only the tree is compared.
struct DocumentCase {
    const char* what;
    const char* document;
    std::int32_t version;
    const char* tree;
    std::vector<Bounds> bounds;
};

void expectDocument(const DocumentCase& c)
{
    // The version is global and is read during the build, so each row sets it first and does not
    // inherit the value of the row before.
    documentVersion() = c.version;
    Data definition = parse(c.document);
    UIComponent holder;
    UIComponent* built = buildComponentTree(definition, &holder, nullptr);
    // A failed ASSERT leaves only this function, so the pointer is not used when null and the
    // caller's loop still goes on to the remaining rows.
    ASSERT_NE(built, nullptr) << c.what;
    EXPECT_EQ(built->getParent(), &holder) << c.what;
    EXPECT_EQ(describe(built), c.tree) << c.what;
    for (const Bounds& b : c.bounds) {
        const DisplayObject* object = b.name[0] == '\0' ? built : built->getChildByName(b.name);
        ASSERT_NE(object, nullptr) << c.what << " " << b.name;
        EXPECT_NEAR(object->x, b.x, 1e-3f) << c.what << " " << b.name;
        EXPECT_NEAR(object->y, b.y, 1e-3f) << c.what << " " << b.name;
        EXPECT_NEAR(object->width, b.width, 1e-3f) << c.what << " " << b.name;
        EXPECT_NEAR(object->height, b.height, 1e-3f) << c.what << " " << b.name;
    }
}

// The rows state the order rules. Entries follow the byte order of their names, except that a ref
// is built before the entry naming it: a refers to c and c to d, giving d, c, a, b. In a cycle of
// a and b, b comes first because a is already under way when b points back to it. Of two entries
// with the same name, the first wins, so x is 5.
TEST_F(UIDefinitionTest, DocumentsBuildTheirTreesInOrder)
{
    // In "values and alignment" fractions are taken of the 480 x 320 screen, not of the 200 x 100
    // parent: y is 160 and the width 120. Then b is centred on a, with x = 10 + (120 - 20) / 2 =
    // 60 and y = 160 + (50 - 10) / 2 = 180. With an unknown ref the parent is used: (200 - 20) / 2
    // = 90. The out-of-range indexes give b, c, a, although c is built last, so they take effect
    // against the full list of siblings.
    const DocumentCase cases[] = {
        { "self first, then names in byte order",
            "<name>panel</name><b><type>sprite</type></b><a><type>sprite</type></a>"
            "<self><type>base</type><w>100</w><h>50</h></self>",
            1, "panel:UIComponent{a:UIComponent,b:UIComponent}", { { "", 0, 0, 100, 50 } } },
        { "a ref is built first",
            "<name>p</name><self><type>base</type></self><a><type>sprite</type><ref>b</ref></a>"
            "<b><type>sprite</type></b>",
            1, "p:UIComponent{b:UIComponent,a:UIComponent}", {} },
        { "a ref chain is built from its end",
            "<self><type>base</type></self><a><type>sprite</type><ref>c</ref></a><b><type>sprite</type></b>"
            "<c><type>sprite</type><ref>d</ref></c><d><type>sprite</type></d>",
            1, ":UIComponent{d:UIComponent,c:UIComponent,a:UIComponent,b:UIComponent}", {} },
        { "a ref cycle ends",
            "<self><type>base</type></self><a><type>sprite</type><ref>b</ref></a>"
            "<b><type>sprite</type><ref>a</ref></b>",
            1, ":UIComponent{b:UIComponent,a:UIComponent}", {} },
        { "a self ref ends", "<self><type>base</type></self><a><type>sprite</type><ref>a</ref></a>", 1,
            ":UIComponent{a:UIComponent}", {} },
        { "_X entries are built by version 1",
            "<self><type>base</type></self><old_X><type>sprite</type></old_X><a_Xb><type>sprite</type></a_Xb>", 1,
            ":UIComponent{a_Xb:UIComponent,old_X:UIComponent}", {} },
        { "_X entries are skipped by version 2",
            "<self><type>base</type></self><old_X><type>sprite</type></old_X><a_Xb><type>sprite</type></a_Xb>", 2,
            ":UIComponent{a_Xb:UIComponent}", {} },
        { "en 0 leaves an entry out but the base is applied",
            "<self><type>base</type><en>0</en><w>30</w><h>20</h></self><a><type>sprite</type><en>0</en></a>"
            "<b><type>sprite</type><en>1</en></b>",
            1, ":UIComponent{b:UIComponent}", { { "", 0, 0, 30, 20 } } },
        { "Base in capitals is the component but keeps its size",
            "<self><type>Base</type></self><a><type>sprite</type></a>", 1, ":UIComponent{a:UIComponent}",
            { { "", 0, 0, 0, 0 } } },
        { "base takes the usable size", "<self><type>base</type></self>", 1, ":UIComponent",
            { { "", 0, 0, 480, 320 } } },
        { "unknown kinds are skipped",
            "<self><type>base</type></self><a><type>wobble</type></a>"
            "<c><type>SPRITE</type><colour>1</colour></c>",
            1, ":UIComponent{c:UIComponent}", {} },
        { "text fields are made", "<self><type>base</type></self><t><type>textfield</type></t>", 1,
            ":UIComponent{t:TextField}", {} },
        { "duplicate names build once",
            "<self><type>base</type></self><a><type>sprite</type><x>5</x></a><a><type>sprite</type><x>9</x></a>", 1,
            ":UIComponent{a:UIComponent}", { { "a", 5, 0, 0, 0 } } },
        { "child indexes reorder",
            "<self><type>base</type></self><a><type>sprite</type></a><b><type>sprite</type></b>"
            "<c><type>sprite</type><ci>0</ci></c>",
            1, ":UIComponent{c:UIComponent,a:UIComponent,b:UIComponent}", {} },
        { "huge and negative child indexes stay in range",
            "<self><type>base</type></self><a><type>sprite</type><ci>2147483647</ci></a>"
            "<b><type>sprite</type><ci>-2147483648</ci></b><c><type>sprite</type></c>",
            1, ":UIComponent{b:UIComponent,c:UIComponent,a:UIComponent}", {} },
        { "values and alignment",
            "<self><type>base</type><w>200</w><h>100</h></self>"
            "<a><type>sprite</type><x>10</x><y>0.5</y><w>0.25</w><h>50</h></a>"
            "<b><type>sprite</type><w>20</w><h>10</h><ori>4</ori><ref>a</ref></b>",
            1, ":UIComponent{a:UIComponent,b:UIComponent}", { { "a", 10, 160, 120, 50 }, { "b", 60, 180, 20, 10 } } },
        { "alignment without a named sibling uses the parent",
            "<self><type>base</type><w>200</w><h>100</h></self>"
            "<b><type>sprite</type><w>20</w><h>10</h><ori>4</ori><ref>nobody</ref></b>",
            1, ":UIComponent{b:UIComponent}", { { "b", 90, 45, 20, 10 } } },
        { "nested definitions build below their entry",
            "<self><type>base</type></self><a><type>sprite</type><inner><type>sprite</type><w>7</w></inner></a>", 1,
            ":UIComponent{a:UIComponent{inner:UIComponent}}", {} },
    };
    for (const DocumentCase& c : cases)
        expectDocument(c);
}

TEST_F(UIDefinitionTest, AGivenComponentReceivesTheEntries)
{
    // There is no self entry here. The component passed in takes its place, receives the name and
    // is returned itself, not a copy.
    Data definition = parse("<name>given</name><a><type>sprite</type></a>");
    UIComponent component;
    EXPECT_EQ(buildComponentTree(definition, nullptr, &component), &component);
    EXPECT_EQ(describe(&component), "given:UIComponent{a:UIComponent}");
}

TEST_F(UIDefinitionTest, ADefinitionWithoutAComponentBuildsNothing)
{
    Data definition = parse("<a><type>sprite</type></a>");
    UIComponent holder;
    // With neither a self entry nor a given component there is nothing to attach the sprite to.
    // The result is null and the holder must stay empty, so no partial tree is left behind.
    EXPECT_EQ(buildComponentTree(definition, &holder, nullptr), nullptr);
    EXPECT_EQ(holder.getNumChildren(), 0);
}

TEST_F(UIDefinitionTest, DeepNestingIsCapped)
{
    std::string inner;
    // Wraps the text from the inside out, one level per round, and ends with ten levels more than
    // the limit.
    for (int i = 0; i < UIDefinitionLimit::maxNestingDepth + 10; ++i)
        inner = "<n><type>sprite</type>" + inner + "</n>";
    Data definition = parse("<self><type>base</type></self>" + inner);
    std::unique_ptr<UIComponent> built(buildComponentTree(definition, nullptr, nullptr));
    ASSERT_NE(built, nullptr);
    int depth = 0;
    // Follows the first child down to a leaf and counts the steps. The built tree ends one level
    // past the limit, so the nine deepest levels of the document are dropped.
    for (const DisplayObject* at = built.get(); at->getNumChildren() > 0; at = at->getChildAt(0))
        ++depth;
    EXPECT_EQ(depth, UIDefinitionLimit::maxNestingDepth + 1);
}

TEST_F(UIDefinitionTest, TemplatesFillInWhatAnEntryLacks)
{
    // The type prefix marks a template in either letter case and is cut off on registration,
    // leaving "sprite" as the stored type.
    Data base = parse("<name>frame</name><type>UITemplate_Sprite</type><w>50</w><h>40</h><a>0.5</a>");
    EXPECT_EQ(registerUiTemplate(base), "frame");
    EXPECT_EQ(*uiTemplates().at("frame").findChildText("type"), "sprite");
    Data wide = parse("<name>wide</name><type>uitemplate_sprite</type><template>frame</template><w>300</w>");
    registerUiTemplate(wide);
    // The nearest value wins: a has its own height of 10, takes 300 from wide instead of the 50 in
    // frame, and gets alpha 0.5 from frame, two steps away. An unknown template adds nothing, so b
    // keeps a width of 0.
    Data definition = parse("<self><type>base</type></self>"
                            "<a><type>sprite</type><template>wide</template><h>10</h></a>"
                            "<b><type>sprite</type><template>missing</template><h>10</h></b>");
    std::unique_ptr<UIComponent> built(buildComponentTree(definition, nullptr, nullptr));
    const DisplayObject* a = built->getChildByName("a");
    EXPECT_FLOAT_EQ(a->width, 300.0f);
    EXPECT_FLOAT_EQ(a->height, 10.0f);
    EXPECT_FLOAT_EQ(a->alpha, 0.5f);
    EXPECT_FLOAT_EQ(built->getChildByName("b")->width, 0.0f);
}

TEST_F(UIDefinitionTest, ATemplateChainEndsAtItsFirstRepeatedName)
{
    // Template one names two before two is registered, so the reference is resolved when merging
    // and not when registering.
    registerUiTemplate(parse("<name>one</name><type>sprite</type><template>two</template><w>1</w>"));
    registerUiTemplate(parse("<name>two</name><type>sprite</type><template>one</template><h>2</h>"));
    // The chain runs one, two and then one again, where it stops. Both values must be there: w
    // from the first template and h from the second.
    Data merged = mergeTemplates(parse("<type>sprite</type><template>one</template>"));
    EXPECT_EQ(merged.findChild("w")->intValue, 1);
    EXPECT_EQ(merged.findChild("h")->intValue, 2);
}

TEST_F(UIDefinitionTest, GlobalVariablesComeFromEveryChildButNameAndType)
{
    // Four children go in and two variables come out, since name and type describe the definition
    // itself. Used as values, edge gives 0.25 of 480 = 120 and pad stays 4.
    setGlobalUiVariables(parse("<name>vars</name><type>globaluivariables</type><edge>0.25</edge><pad>4</pad>"));
    EXPECT_EQ(globalUiVariables().size(), 2u);
    Data definition = parse("<self><type>base</type></self><a><type>sprite</type><x>edge</x><y>pad</y></a>");
    std::unique_ptr<UIComponent> built(buildComponentTree(definition, nullptr, nullptr));
    EXPECT_FLOAT_EQ(built->getChildByName("a")->x, 120.0f);
    EXPECT_FLOAT_EQ(built->getChildByName("a")->y, 4.0f);
}

TEST_F(UIDefinitionTest, UnknownKeysAndKindsAreLoggedOncePerDocument)
{
    Data definition = parse("<self><type>base</type><colour>1</colour></self><a><type>sprite</type><colour>2</colour>"
                            "</a><b><type>wobble</type></b><c><type>wobble</type></c>");
    // Builds the same definition twice. Each unknown word occurs twice in it but may be logged
    // once per build; a count of 0 in the second round would mean that the record of logged words
    // outlived the first document.
    for (int document = 0; document < 2; ++document) {
        testing::internal::CaptureStdout();
        std::unique_ptr<UIComponent> built(buildComponentTree(definition, nullptr, nullptr));
        const std::string log = testing::internal::GetCapturedStdout();
        // Counts occurrences in the captured output, moving on one character after each hit. The
        // quotation marks are part of the searched text.
        const auto count = [&log](const std::string& text) {
            std::size_t n = 0;
            for (std::size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1))
                ++n;
            return n;
        };
        EXPECT_EQ(count("\"colour\""), 1u) << log;
        EXPECT_EQ(count("\"wobble\""), 1u) << log;
    }
}

TEST_F(UIDefinitionTest, ReleasingTheCachedDefinitionDestroysItAndClearsThePointer)
{
    auto* cached = new UIComponent();
    cachedUIDefinition() = cached;
    releaseCachedUIDefinition();
    EXPECT_EQ(cachedUIDefinition().get(), nullptr);
    // Carries out deletions that are still queued. The second release then starts from a null
    // pointer and must do nothing.
    Object::runPendingDeletions();
    releaseCachedUIDefinition();
    EXPECT_EQ(cachedUIDefinition().get(), nullptr);
}

TEST_F(UIDefinitionTest, TheFactoryMakesOnlyItsKinds)
{
    struct Case {
        const char* kind;
        const char* className;
    };
    // Kinds must match exactly in lower case, so "Sprite" gives null here although a document may
    // write SPRITE. The kind "sprite" makes a UIComponent, not a plain Sprite.
    const Case cases[] = { { "sprite", "UIComponent" }, { "textfield", "TextField" }, { "button", "LabelButton" },
        { "togglebutton", "LabelToggle" }, { "progressbar", "ProgressBar" }, { "effect", "Effect" },
        { "slider", "Slider" }, { "list", "List" }, { "Sprite", nullptr }, { "", nullptr } };
    for (const Case& c : cases) {
        std::unique_ptr<DisplayObject> made(createComponentByType(c.kind));
        if (c.className == nullptr) {
            EXPECT_EQ(made, nullptr) << c.kind;
            continue;
        }
        ASSERT_NE(made, nullptr) << c.kind;
        EXPECT_EQ(made->getClassName(), c.className) << c.kind;
    }
    // Two kinds come with preset values: a text field has font size 10 and an effect has scale
    // 0.5. The casts rely on the class names checked in the table above.
    std::unique_ptr<DisplayObject> field(createComponentByType("textfield"));
    EXPECT_EQ(static_cast<TextField*>(field.get())->fontSize, 10);
    std::unique_ptr<DisplayObject> effect(createComponentByType("effect"));
    EXPECT_EQ(static_cast<Effect*>(effect.get())->getEffectScale(), 0.5f);
}

} // namespace
