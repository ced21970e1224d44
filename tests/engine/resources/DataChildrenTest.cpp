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

} // namespace
