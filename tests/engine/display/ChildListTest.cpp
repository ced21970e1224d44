/*
 * Checks that a child list may change while it is being walked. A ChildWalk keeps the children it
 * started with, while queries on the object see the change at once. The iteration depth counts the
 * open walks and is back at zero when the last one ends.
 */
#include "engine/display/ChildList.h"

#include "DisplayTestFixture.h"

#include <functional>
#include <memory>

namespace {

using ChildListTest = DisplayTest;

TEST_F(ChildListTest, RemovalInsideAWalkLeavesTheWalkOnTheOldListAndEveryQueryOnTheNewOne)
{
    DisplayObject root;
    root.setName("root");
    DisplayObject* a = root.addChild(make("a"));
    DisplayObject* b = root.addChild(make("b"));
    root.addChild(make("c"));
    std::string visited;
    std::unique_ptr<DisplayObject> removed;
    {
        ChildWalk walk(root.childList());
        for (DisplayObject* child : walk.children()) {
            visited += child->getName();
            if (child == a) {
                // The walk still visits b after this, so the removed child has to stay alive; the
                // outer pointer keeps it until the test ends.
                removed.reset(root.removeChild(b));
                EXPECT_EQ(names(root), "a c");
            }
        }
    }
    EXPECT_EQ(visited, "abc");
    EXPECT_EQ(names(root), "a c");
    EXPECT_EQ(root.childList().iterationDepth(), 0);
    EXPECT_EQ(thread(&root), "root a c");
}

TEST_F(ChildListTest, TwoNestedWalksThatBothChangeTheListEndOnTheLatestCopy)
{
    DisplayObject root;
    root.setName("root");
    root.addChild(make("a"));
    root.addChild(make("b"));
    {
        ChildWalk outer(root.childList());
        root.addChild(make("c"));
        {
            ChildWalk inner(root.childList());
            EXPECT_EQ(inner.children().size(), 3u);
            root.addChild(make("d"));
            EXPECT_EQ(inner.children().size(), 3u);
        }
        EXPECT_EQ(outer.children().size(), 2u);
        // The outer walk still holds the two-child list, yet this removal must work on the newest
        // one, or c and d would be lost.
        root.destroyChildByName("a", false);
    }
    EXPECT_EQ(names(root), "b c d");
}

TEST_F(ChildListTest, FortyNestedWalksEachKeepTheirOwnList)
{
    DisplayObject root;
    root.addChild(make("first"));
    std::function<void(int)> nest = [&](int depth) {
        ChildWalk walk(root.childList());
        const std::size_t seen = walk.children().size();
        // Each level adds one child before going deeper, so depth 0 sees 1 child and depth 39 sees
        // 40.
        EXPECT_EQ(seen, static_cast<std::size_t>(depth + 1));
        root.addChild(make("n" + std::to_string(depth)));
        if (depth + 1 < 40)
            nest(depth + 1);
        EXPECT_EQ(walk.children().size(), seen);
        EXPECT_EQ(root.childList().iterationDepth(), depth + 1);
    };
    nest(0);
    EXPECT_EQ(root.getNumChildren(), 41);
    EXPECT_EQ(root.childList().iterationDepth(), 0);
}

} // namespace
