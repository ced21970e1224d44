#include "engine/ui/UIComponent.h"

#include "UIFixture.h"

namespace {

using UIComponentTest = UIFixture;

TEST_F(UIComponentTest, ChildrenRegisteredByIdAreFoundUntilTheyAreRemoved)
{
    UIComponent component;
    auto* child = new Sprite();
    component.addChildWithId(1000, child);
    EXPECT_EQ(component.getChildById(1000), child);
    EXPECT_EQ(component.getChildById(1001), nullptr);
    component.removeChildById(1000, false);
    EXPECT_EQ(component.getChildById(1000), nullptr);
    EXPECT_EQ(child->getParent(), nullptr);
    delete child;
}

} // namespace
