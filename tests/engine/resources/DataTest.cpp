#include "engine/resources/Data.h"

#include "TempFolder.h"
#include "engine/core/StringUtils.h"
#include "engine/resources/BundleIndex.h"
#include "engine/resources/FileSystem.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>

namespace {

// A compact, complete description of a tree: value fields, then children and items.
//   text/number/int/float/noValue {name: ..., #1: ...}
std::string describe(const Data& node)
{
    std::ostringstream out;
    out << '"' << node.text << "\"/" << node.number << '/' << node.intValue << '/' << node.floatValue << '/'
        << (node.noValue ? "none" : "set");
    if (!node.children.empty() || !node.items.empty()) {
        out << " {";
        bool first = true;
        for (const auto& [name, child] : node.children) {
            out << (first ? "" : ", ") << name << ": " << describe(child);
            first = false;
        }
        for (const auto& [index, item] : node.items) {
            out << (first ? "" : ", ") << '#' << index << ": " << describe(item);
            first = false;
        }
        out << '}';
    }
    return out.str();
}

struct TreeCase {
    const char* document;
    const char* expected;
};

} // namespace

TEST(Data, XmlDocumentsBuildTheExpectedTrees)
{
    const TreeCase cases[] = {
        // Repeated elements become numbered items of the first.
        { "<root><a>1</a><a>2</a><b><c>x</c></b></root>",
            "\"\"/0/0/0/none {a: \"1\"/1/1/1/set {#1: \"2\"/2/2/2/set}, b: \"\"/0/0/0/none {c: \"x\"/0/0/0/set}}" },
        // Texts and nested elements interleaved, a tag repeated with either: each element's
        // content lands in its own child or item.
        { "<root><a><x>1</x></a><t>2</t><b><y>3</y></b><a>4</a><b>5</b><a><z>6</z></a></root>",
            "\"\"/0/0/0/none {a: \"\"/0/0/0/none {x: \"1\"/1/1/1/set, #1: \"4\"/4/4/4/set, #2: \"\"/0/0/0/none "
            "{z: \"6\"/6/6/6/set}}, b: \"\"/0/0/0/none {y: \"3\"/3/3/3/set, #1: \"5\"/5/5/5/set}, t: "
            "\"2\"/2/2/2/set}" },
        // An empty element gets the empty text and a value.
        { "<root><a></a></root>", "\"\"/0/0/0/none {a: \"\"/0/0/0/set}" },
        // A declaration makes the root element a child.
        { "<?xml version=\"1.0\"?>\n<root>\n  <v>2.5</v>\n</root>",
            "\"\"/0/0/0/none {root: \"\"/0/0/0/none {v: \"2.5\"/2.5/2/2.5/set}}" },
        // The whole tag text is the name; its closing tag does not match, so the level stops.
        { "<root><a x=\"1\">t</a><b>2</b></root>", "\"\"/0/0/0/none {a x=\"1\": \"t\"/0/0/0/set}" },
        // CDATA keeps its characters exactly.
        { "<root><a><![CDATA[x<y]]></a></root>", "\"\"/0/0/0/none {a: \"x<y\"/0/0/0/set}" },
        // Booleans in any case.
        { "<root><a>TRUE</a><b>False</b></root>", "\"\"/0/0/0/none {a: \"true\"/1/1/1/set, b: \"false\"/0/0/0/set}" },
        // Comments where a tag is expected are skipped; entities are not decoded.
        { "<root><!-- note --><a>&amp; </a></root>", "\"\"/0/0/0/none {a: \"&amp; \"/0/0/0/set}" },
        // A numeric tag ends the level.
        { "<root><12>x</12><a>1</a></root>", "\"\"/0/0/0/none" },
        // Truncated documents stop without reading outside the text.
        // (too short to still hold "</root>": the level ends before b)
        { "<root><a>1</a><b>", "\"\"/0/0/0/none {a: \"1\"/1/1/1/set}" },
        { "<root><a>1</a><b>2</b>", "\"\"/0/0/0/none {a: \"1\"/1/1/1/set, b: \"2\"/2/2/2/set}" },
        { "<root><a>12", "\"\"/0/0/0/none {a: \"12\"/12/12/12/set}" },
        { "<root", "\"\"/0/0/0/none" },
        { "no tag at all", "\"\"/0/0/0/none" },
        { "", "\"\"/0/0/0/none" },
    };
    for (const TreeCase& c : cases) {
        Data node;
        node.parseXml(c.document);
        EXPECT_EQ(describe(node), c.expected) << c.document;
    }
}

TEST(Data, XmlItemCountsFollowTheRepeats)
{
    Data node;
    node.parseXml("<root><a>1</a><a>2</a><b><c>x</c></b></root>");
    EXPECT_EQ(node.child("a").itemCount(), 2);
    EXPECT_EQ(node.child("b").itemCount(), 1);
    EXPECT_EQ(node.child("b").child("c").itemCount(), 1);
    EXPECT_EQ(Data().itemCount(), 0);
}

TEST(Data, JsonDocumentsBuildTheExpectedTrees)
{
    const TreeCase cases[] = {
        // Array elements: element 0 in the node, then items 1, 2.
        { "{\"a\": [1, 2, 3]}", "\"\"/0/0/0/none {a: \"\"/1/1/1/none {#1: \"\"/2/2/2/none, #2: \"\"/3/3/3/none}}" },
        { "[5]", "\"\"/5/5/5/none" },
        // Strings go through setText: numeric and boolean texts read as such.
        { "{\"n\": \"12\", \"b\": \"TRUE\", \"s\": \"hi\"}",
            "\"\"/0/0/0/none {b: \"true\"/1/1/1/set, n: \"12\"/12/12/12/set, s: \"hi\"/0/0/0/set}" },
        // Escapes stay as written.
        { "\"a\\\"b\"", "\"a\\\"b\"/0/0/0/set" },
        { "-2.25", "\"\"/-2.25/-2/-2.25/none" },
        { "true", "\"1\"/1/1/1/none" },
        { "False", "\"\"/0/0/0/none" },
        { "null", "\"\"/0/0/0/none" },
        // One block comment before a value is skipped, whatever it holds.
        { "/* a / b * c */ {\"k\": 1}", "\"\"/0/0/0/none {k: \"\"/1/1/1/none}" },
        { "/* never closed", "\"\"/0/0/0/none" },
        // A repeated key overwrites.
        { "{\"k\": 1, \"k\": 2}", "\"\"/0/0/0/none {k: \"\"/2/2/2/none}" },
        // Nested objects inside arrays.
        { "[{\"x\": 1}, {\"y\": 2}]",
            "\"\"/0/0/0/none {x: \"\"/1/1/1/none, #1: \"\"/0/0/0/none {y: \"\"/2/2/2/none}}" },
        // Malformed input stops inside the text.
        { "{\"a\": [1, 2", "\"\"/0/0/0/none {a: \"\"/1/1/1/none {#1: \"\"/2/2/2/none}}" },
        { "{\"a\"", "\"\"/0/0/0/none {a: \"\"/0/0/0/none}" },
        { "{\"a\": 1,}", "\"\"/0/0/0/none {a: \"\"/1/1/1/none}" },
        { "{", "\"\"/0/0/0/none" },
        { "[", "\"\"/0/0/0/none" },
        { "\"open", "\"open\"/0/0/0/set" },
        { "", "\"\"/0/0/0/none" },
    };
    for (const TreeCase& c : cases) {
        EXPECT_EQ(describe(Data::fromJson(c.document)), c.expected) << c.document;
    }
}

TEST(Data, JsonNullIsAnEmptyElementAndReadingGoesOnAfterIt)
{
    const TreeCase cases[] = {
        // Arrays: null at the start, in the middle and at the end.
        { "[null, 1, \"1\", {}]", "\"\"/0/0/0/none {#1: \"\"/1/1/1/none, #2: \"1\"/1/1/1/set, #3: \"\"/0/0/0/none}" },
        { "[1,null,2]", "\"\"/1/1/1/none {#1: \"\"/0/0/0/none, #2: \"\"/2/2/2/none}" },
        { "[1, 2, null]", "\"\"/1/1/1/none {#1: \"\"/2/2/2/none, #2: \"\"/0/0/0/none}" },
        { "[null]", "\"\"/0/0/0/none" },
        // Objects: null as the first, a middle and the last member.
        { "{\"a\":null,\"b\":1}", "\"\"/0/0/0/none {a: \"\"/0/0/0/none, b: \"\"/1/1/1/none}" },
        { "{\"a\": 1, \"b\": null, \"c\": 2}",
            "\"\"/0/0/0/none {a: \"\"/1/1/1/none, b: \"\"/0/0/0/none, c: \"\"/2/2/2/none}" },
        { "{\"a\": 1, \"b\": null}", "\"\"/0/0/0/none {a: \"\"/1/1/1/none, b: \"\"/0/0/0/none}" },
        // Nested: the inner container goes on after its null, and so does the outer one.
        { "{\"a\": [null, {\"x\": null, \"y\": 3}], \"b\": [4, null]}",
            "\"\"/0/0/0/none {a: \"\"/0/0/0/none {#1: \"\"/0/0/0/none {x: \"\"/0/0/0/none, y: \"\"/3/3/3/none}}, "
            "b: \"\"/4/4/4/none {#1: \"\"/0/0/0/none}}" },
        { "[{\"k\": [null, 1]}, null, 2]",
            "\"\"/0/0/0/none {k: \"\"/0/0/0/none {#1: \"\"/1/1/1/none}, #1: \"\"/0/0/0/none, #2: \"\"/2/2/2/none}" },
        // Any letter case, as for true and false.
        { "[NULL, Null, 5]", "\"\"/0/0/0/none {#1: \"\"/0/0/0/none, #2: \"\"/5/5/5/none}" },
        // A null cut short stops inside the text.
        { "[1, nu", "\"\"/1/1/1/none {#1: \"\"/0/0/0/none}" },
    };
    for (const TreeCase& c : cases) {
        EXPECT_EQ(describe(Data::fromJson(c.document)), c.expected) << c.document;
    }
    std::size_t position = 0;
    (void)Data::readJsonValue("null, 1", position);
    EXPECT_EQ(position, 4u);
}

TEST(Data, JsonNumbersWithAnExponentAreReadWholeAndReadingGoesOn)
{
    const TreeCase cases[] = {
        // The container goes on after the number, in arrays and in objects.
        { "[1e5,2,3]", "\"\"/100000/100000/100000/none {#1: \"\"/2/2/2/none, #2: \"\"/3/3/3/none}" },
        { "{\"a\":1e5,\"b\":2}", "\"\"/0/0/0/none {a: \"\"/100000/100000/100000/none, b: \"\"/2/2/2/none}" },
        // Either letter case, a signed exponent, a fraction; the integer reading is the number cut
        // towards zero.
        { "1.5e3", "\"\"/1500/1500/1500/none" },
        { "[2.5E-1, 1E+2, -3e0]", "\"\"/0.25/0/0.25/none {#1: \"\"/100/100/100/none, #2: \"\"/-3/-3/-3/none}" },
        // Out of range: the integer reading saturates, a tiny number is 0.
        { "{\"big\": 1e999, \"small\": 1e-999, \"c\": 1}",
            "\"\"/0/0/0/none {big: \"\"/inf/2147483647/inf/none, c: \"\"/1/1/1/none, "
            "small: \"\"/0/0/0/none}" },
        { "[-4e9, 5]", "\"\"/-4e+09/-2147483648/-4e+09/none {#1: \"\"/5/5/5/none}" },
        // An "e" without digits is no exponent: the array ends there.
        { "[1e, 2]", "\"\"/1/1/1/none" },
    };
    for (const TreeCase& c : cases) {
        EXPECT_EQ(describe(Data::fromJson(c.document)), c.expected) << c.document;
    }
    std::size_t position = 0;
    const Data node = Data::readJsonValue("1.5e3, 7", position);
    EXPECT_EQ(node.number, 1500.0);
    EXPECT_EQ(position, 5u);
}

TEST(Data, DecimalsReadBitForBitAsTheDecimalReaderReadsThem)
{
    // Short decimals, the longest ones read without the decimal reader, and ones just past them.
    const char* const decimals[] = { "0.1", "0.3", "2.675", "3.25", "-0.5", "-0.0", "7.0", "0.000000000000001",
        "9.99999999999999", "123456789.123456", "-987654321.12345", "1234567890.5", "1.2345678901234567",
        "0.30000000000000004" };
    const auto sameBits = [](double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; };
    for (const char* decimal : decimals) {
        const double expected = parseDouble(decimal);
        Data text;
        text.setText(decimal);
        EXPECT_TRUE(sameBits(text.number, expected)) << decimal;
        EXPECT_EQ(text.intValue, parseInt(decimal)) << decimal;
        EXPECT_EQ(text.floatValue, static_cast<float>(expected)) << decimal;
        // In JSON as a number of an array, so that the reading must also end at the number.
        const Data json = Data::fromJson(std::string("[") + decimal + ", 4]");
        EXPECT_TRUE(sameBits(json.number, expected)) << decimal;
        EXPECT_EQ(json.intValue, parseInt(decimal)) << decimal;
        EXPECT_EQ(json.itemCount(), 2) << decimal;
    }
}

TEST(Data, TextsOfEveryLengthEndWhereTheirDelimiterIs)
{
    // Lengths about the points where the readers change from looking at 16 bytes at a time to
    // single bytes and to a library search, with an escaped quote before or after such a point.
    const std::string texts[] = { "", "x", std::string(15, 'x'), std::string(16, 'x'), std::string(17, 'x'),
        std::string(40, 'x'), std::string(63, 'x'), std::string(64, 'x'), std::string(65, 'x'),
        std::string(79, 'x'), std::string(200, 'x'), "ab\\\"" + std::string(30, 'y'),
        std::string(20, 'y') + "\\\"z", std::string(70, 'y') + "\\\"z" };
    for (const std::string& text : texts) {
        const Data json = Data::fromJson("{\"" + text + "\": [\"" + text + "\", 2]}");
        ASSERT_EQ(json.children.size(), 1u) << text;
        EXPECT_EQ(json.children.begin()->first, text);
        EXPECT_EQ(json.children.begin()->second.text, text);
        EXPECT_EQ(json.children.begin()->second.itemCount(), 2) << text;

        if (text.find('\\') == std::string::npos) {
            Data xml;
            xml.parseXml("<r><a>" + text + "</a><" + text + "b>2</" + text + "b></r>");
            EXPECT_EQ(xml.child("a").text, text);
            EXPECT_EQ(xml.child(text + "b").intValue, 2) << text;
        }
    }
}

TEST(Data, XmlSpaceRunsOfEveryLengthAreSkippedAndOtherBytesEndTheLevel)
{
    // The four spaces in turn, in runs about the 16-byte steps of the reader's search.
    const std::string spaces = " \t\n\r";
    for (std::size_t length = 0; length <= 40; ++length) {
        std::string run;
        for (std::size_t i = 0; i < length; ++i) {
            run += spaces[i % spaces.size()];
        }
        Data xml;
        xml.parseXml("<r>" + run + "<a>1</a>" + run + "<b>" + run + "2</b>" + run + "</r>");
        EXPECT_EQ(xml.child("a").intValue, 1) << length;
        EXPECT_EQ(xml.child("b").text, "2") << length;

        // A byte that is no XML space (a vertical tab, a zero) inside the run ends the level there.
        for (const char other : { '\v', '\0' }) {
            std::string broken = run + std::string(length + 1, ' ');
            broken[length] = other;
            Data cut;
            cut.parseXml("<r><a>1</a>" + broken + "<b>2</b></r>");
            EXPECT_EQ(cut.child("a").intValue, 1) << length;
            EXPECT_FALSE(cut.hasChild("b")) << length << ' ' << static_cast<int>(other);
        }
    }
}

TEST(Data, JsonArrayItemCountsAndNoValueForNumbers)
{
    const Data node = Data::fromJson("{\"a\": [1, 2, 3]}");
    EXPECT_EQ(node.findChild("a")->itemCount(), 3);
    EXPECT_EQ(Data::fromJson("[5]").itemCount(), 0);
}

TEST(Data, CommentBetweenObjectMembersIsNotRecognised)
{
    const Data node = Data::fromJson("{\"a\": 1, /* \"hidden\": 2, */ \"b\": 3}");
    // The reader moves to the next quote inside the comment and takes it for a key.
    EXPECT_TRUE(node.hasChild("hidden"));
}

TEST(Data, DeepNestingIsCappedInBothReaders)
{
    const std::string deepJson = std::string(100000, '[') + "1" + std::string(100000, ']');
    const Data json = Data::fromJson(deepJson);
    EXPECT_EQ(json.number, 0.0);

    std::string deepXml = "<r>";
    for (int i = 0; i < 100000; ++i) {
        deepXml += "<a>";
    }
    Data xml;
    xml.parseXml(deepXml);
    int depth = 0;
    const Data* node = &xml;
    while (const Data* next = node->findChild("a")) {
        node = next;
        ++depth;
    }
    EXPECT_LE(depth, Data::maxNestingDepth);
}

TEST(Data, AssignmentTakesFloatValueFromTheNumberButCopyKeepsIt)
{
    Data source;
    source.number = 2.5;
    source.floatValue = 7.0f;
    source.child("c").setText("x");
    const Data copy(source);
    EXPECT_EQ(copy.floatValue, 7.0f);
    Data assigned;
    assigned = source;
    EXPECT_EQ(assigned.floatValue, 2.5f);
    EXPECT_EQ(assigned.child("c").text, "x");
    source.child("c").setText("changed");
    EXPECT_EQ(assigned.child("c").text, "x");
}

TEST(Data, AssigningADescendantToItsAncestorIsSafe)
{
    Data root = Data::fromJson("{\"a\": {\"b\": {\"c\": 1}}}");
    root = root.child("a");
    EXPECT_TRUE(root.hasChild("b"));
    Data moved = Data::fromJson("{\"a\": {\"b\": 2}}");
    moved = std::move(moved.child("a"));
    EXPECT_EQ(moved.child("b").number, 2.0);
}

TEST(Data, SetTextAndSetInt)
{
    Data node;
    node.setText("-3.5");
    EXPECT_EQ(node.number, -3.5);
    EXPECT_EQ(node.intValue, -3);
    node.setText("abc");
    EXPECT_EQ(node.number, -3.5); // other texts leave the numbers
    EXPECT_FALSE(node.noValue);
    node.setText("1.2.3");
    EXPECT_EQ(node.intValue, -3);
    node.setInt(42);
    EXPECT_EQ(node.text, "42");
    EXPECT_EQ(node.floatValue, 42.0f);
}

TEST(Data, ChildLookupsAndItems)
{
    Data node;
    EXPECT_FALSE(node.hasChild("x"));
    EXPECT_EQ(node.findChild("x"), nullptr);
    EXPECT_EQ(node.findChildText("x"), nullptr);
    node.child("x").setText("v");
    ASSERT_NE(node.findChildText("x"), nullptr);
    EXPECT_EQ(*node.findChildText("x"), "v");
    EXPECT_EQ(&node.item(0), &node);
    node.item(2).setText("two");
    EXPECT_EQ(node.itemCount(), 2);
}

TEST(Data, MergeFillsOnlyEmptyNodesUnlessOverwriting)
{
    Data target = Data::fromJson("{\"a\": \"1\", \"b\": {}}");
    const Data source = Data::fromJson("{\"a\": \"9\", \"b\": \"2\", \"c\": \"3\"}");
    Data kept = target;
    kept.merge(source, false);
    EXPECT_EQ(kept.child("a").text, "1");
    EXPECT_EQ(kept.child("b").text, "2");
    EXPECT_EQ(kept.child("c").text, "3");
    target.merge(source, true);
    EXPECT_EQ(target.child("a").text, "9");
}

TEST(Data, LoadXmlFileReadsABundleFileOrGivesAnEmptyNode)
{
    resetFileSystemForTests();
    resetBundleIndexForTests();
    TempFolder resources;
    resources.write("doc.xml", "<root><a>1</a></root>");
    setBundlePath(resources.path());
    EXPECT_EQ(Data::loadXmlFile("doc.xml").child("a").intValue, 1);
    EXPECT_TRUE(Data::loadXmlFile("missing.xml").children.empty());
    resetFileSystemForTests();
    resetBundleIndexForTests();
}
