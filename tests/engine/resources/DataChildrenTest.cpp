#include "engine/resources/Data.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> namesInOrder(const Data& node)
{
    std::vector<std::string> names;
    for (const auto& [name, child] : node.children) {
        names.push_back(name);
    }
    return names;
}

struct OrderCase {
    std::vector<std::string> added;
    std::vector<std::string> iterated;
};

// Names added in any order are iterated byte-wise and each still finds its own value, also
// once the block has grown past its first room.
TEST(DataChildrenTest, AnyAddingOrderIteratesByteWiseAndFindsEachValue)
{
    const OrderCase cases[] = {
        { { "b", "a" }, { "a", "b" } },
        { { "c", "b", "a" }, { "a", "b", "c" } },
        { { "10", "9", "1", "100", "2" }, { "1", "10", "100", "2", "9" } },
        { { "m", "z", "a", "y", "b", "x", "c", "w", "d" }, { "a", "b", "c", "d", "m", "w", "x", "y", "z" } },
        { { "Z", "a", "_", "~", "A" }, { "A", "Z", "_", "a", "~" } },
        { { "\xc3\xa9", "e", "" }, { "", "e", "\xc3\xa9" } },
    };
    for (const OrderCase& c : cases) {
        Data node;
        for (std::size_t i = 0; i < c.added.size(); ++i) {
            node.child(c.added[i]).setInt(static_cast<std::int32_t>(i));
        }
        EXPECT_EQ(namesInOrder(node), c.iterated) << c.added.front();
        for (std::size_t i = 0; i < c.added.size(); ++i) {
            const Data* found = node.findChild(c.added[i]);
            ASSERT_NE(found, nullptr) << c.added[i];
            EXPECT_EQ(found->intValue, static_cast<std::int32_t>(i)) << c.added[i];
        }
        EXPECT_EQ(node.findChild("absent"), nullptr);
    }
}

// Asking again for a name that exists returns that child and adds nothing.
TEST(DataChildrenTest, ARepeatedNameReusesItsChild)
{
    Data node;
    node.child("b").setText("first");
    node.child("a").setText("other");
    node.child("b").child("inner").setText("kept");
    EXPECT_EQ(node.children.size(), 2u);
    EXPECT_EQ(node.child("b").text, "first");
    EXPECT_EQ(*node.child("b").findChildText("inner"), "kept");
    EXPECT_EQ(node.children.count("b"), 1u);
    EXPECT_EQ(node.children.find("b")->second.text, "first");
}

// Items added out of order take their place among the others; copies keep names, order and
// values.
TEST(DataChildrenTest, ItemsOutOfOrderAndCopiesKeepTheirPlaces)
{
    Data node;
    node.item(5).setInt(5);
    node.item(2).setInt(2);
    node.item(9).setInt(9);
    node.item(3).setInt(3);
    node.child("y").setInt(1);
    node.child("x").setInt(2);
    std::vector<std::int32_t> indices;
    for (const auto& [index, item] : node.items) {
        indices.push_back(index);
        EXPECT_EQ(item.intValue, index);
    }
    EXPECT_EQ(indices, (std::vector<std::int32_t> { 2, 3, 5, 9 }));
    EXPECT_EQ(node.findItem(4), nullptr);
    const Data copy = node;
    EXPECT_EQ(namesInOrder(copy), (std::vector<std::string> { "x", "y" }));
    EXPECT_EQ(copy.findChild("x")->intValue, 2);
    EXPECT_EQ(copy.findItem(9)->intValue, 9);
    EXPECT_EQ(copy.itemCount(), 5);
}

// A block made to an exact size by a reader still grows when more is added later, and its
// copies hold every child and item; a list of repeats reserved past the first block goes on
// in further blocks.
TEST(DataChildrenTest, ExactlySizedBlocksGrowAndCopyWhole)
{
    Data node;
    node.parseXml("<?xml?><a>1</a><c>3</c><b>2</b><b>20</b>");
    ASSERT_EQ(node.children.size(), 3u);
    for (int i = 0; i < 20; ++i) {
        node.child("z" + std::to_string(i)).setInt(i);
        node.child("b").item(static_cast<std::int32_t>(node.child("b").items.size()) + 1).setInt(100 + i);
    }
    const Data copy = node;
    for (const Data* tree : { static_cast<const Data*>(&node), &copy }) {
        EXPECT_EQ(tree->children.size(), 23u);
        EXPECT_EQ(tree->findChild("a")->intValue, 1);
        EXPECT_EQ(tree->findChild("c")->intValue, 3);
        EXPECT_EQ(tree->findChild("z19")->intValue, 19);
        const Data& b = *tree->findChild("b");
        EXPECT_EQ(b.intValue, 2);
        EXPECT_EQ(b.itemCount(), 22);
        EXPECT_EQ(b.findItem(1)->intValue, 20);
        EXPECT_EQ(b.findItem(21)->intValue, 119);
    }

    std::string document = "<?xml?><list>";
    for (int i = 0; i < 600; ++i) {
        document += "<e>" + std::to_string(i) + "</e>";
    }
    document += "</list>";
    Data list;
    list.parseXml(document);
    ASSERT_NE(list.findChild("list"), nullptr);
    const Data& e = *list.findChild("list")->findChild("e");
    ASSERT_EQ(e.itemCount(), 600);
    for (const std::int32_t index : { 1, 255, 256, 257, 511, 512, 599 }) {
        ASSERT_NE(e.findItem(index), nullptr) << index;
        EXPECT_EQ(e.findItem(index)->intValue, index) << index;
    }
    Data more = list;
    Data& moreE = more.child("list").child("e");
    moreE.item(600).setInt(600);
    EXPECT_EQ(moreE.findItem(600)->intValue, 600);
    EXPECT_EQ(moreE.findItem(599)->intValue, 599);
    EXPECT_EQ(moreE.itemCount(), 601);
}

// The readers gather each level in scratch that nested and following levels reuse: repeats
// interleaved with other names, and containers nested at the same depth one after another,
// keep to their own nodes.
TEST(DataChildrenTest, ReusedReaderScratchKeepsEachLevelApart)
{
    Data xml;
    xml.parseXml("<?xml?><r><a>1</a><b><a>x</a><a>y</a></b><a>2</a><c><d>5</d></c><a>3</a><b><q>7</q></b></r>");
    const Data& r = *xml.findChild("r");
    EXPECT_EQ(namesInOrder(r), (std::vector<std::string> { "a", "b", "c" }));
    EXPECT_EQ(r.findChild("a")->intValue, 1);
    EXPECT_EQ(r.findChild("a")->findItem(1)->intValue, 2);
    EXPECT_EQ(r.findChild("a")->findItem(2)->intValue, 3);
    EXPECT_EQ(r.findChild("b")->findChild("a")->text, "x");
    EXPECT_EQ(r.findChild("b")->findChild("a")->findItem(1)->text, "y");
    EXPECT_EQ(r.findChild("b")->findItem(1)->findChild("q")->intValue, 7);
    EXPECT_EQ(r.findChild("b")->findItem(1)->findChild("a"), nullptr);
    EXPECT_EQ(r.findChild("c")->findChild("d")->intValue, 5);

    const Data json = Data::fromJson(
        R"({"k": {"x": 1, "y": [4, 5]}, "m": [[1, 2], [3, [6, 7]], 8], "k": {"z": 3}, "n": {"x": 9}})");
    EXPECT_EQ(namesInOrder(json), (std::vector<std::string> { "k", "m", "n" }));
    EXPECT_EQ(namesInOrder(*json.findChild("k")), (std::vector<std::string> { "z" }));
    EXPECT_EQ(json.findChild("n")->findChild("x")->intValue, 9);
    const Data& m = *json.findChild("m");
    // Element 0 is [1, 2] (copied into m, its 2 becoming item 1); element 1 then replaces item 1.
    EXPECT_EQ(m.intValue, 1);
    EXPECT_EQ(m.itemCount(), 3);
    EXPECT_EQ(m.findItem(1)->intValue, 3);
    EXPECT_EQ(m.findItem(1)->findItem(1)->intValue, 6);
    EXPECT_EQ(m.findItem(1)->findItem(1)->findItem(1)->intValue, 7);
    EXPECT_EQ(m.findItem(2)->intValue, 8);
}

} // namespace
