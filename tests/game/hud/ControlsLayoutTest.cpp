// The desktop's Attack Move and Select buttons are kept in place by the layer's layout manager
// under their layout names, above the right edge with their offsets scaled; touch devices have
// neither entry, and the Select toggle keeps the name its label shows.
#include "tests/game/hud/ControlsFixture.h"

#include "engine/ui/ActionToggle.h"
#include "engine/ui/LayoutManager.h"

namespace {

class ControlsLayoutTest : public ControlsFixture {
protected:
    void SetUp() override
    {
        ControlsFixture::SetUp();
        layer2DHooks().makeLayoutManager = [this] {
            auto made = std::make_unique<LayoutManager>();
            managers.push_back(made.get());
            return std::unique_ptr<LayoutManagerBase>(std::move(made));
        };
    }
    void TearDown() override
    {
        ControlsFixture::TearDown();
        layer2DHooks().makeLayoutManager = nullptr;
    }
    // The manager of the layer built last.
    LayoutManager* manager() const { return managers.empty() ? nullptr : managers.back(); }

    std::vector<LayoutManager*> managers;
};

struct LayoutCase {
    std::int32_t deviceClass;
    bool registered;
};

class ControlsLayoutDeviceTest : public ControlsLayoutTest, public testing::WithParamInterface<LayoutCase> { };

TEST_P(ControlsLayoutDeviceTest, OnlyThePointerDeviceRegistersAttackMoveAndSelect)
{
    buttonServices().deviceClass = GetParam().deviceClass;
    Controls& layer = build();
    ASSERT_NE(manager(), nullptr);
    const LayoutEntry* attackMove = manager()->getEntry("attackMoveButton");
    const LayoutEntry* select = manager()->getEntry("selectActionButton");
    if (!GetParam().registered) {
        EXPECT_EQ(attackMove, nullptr);
        EXPECT_EQ(select, nullptr);
        EXPECT_EQ(layer.attackMoveToggle, nullptr);
        return;
    }
    ASSERT_NE(layer.attackMoveToggle, nullptr);
    ASSERT_NE(attackMove, nullptr);
    ASSERT_NE(select, nullptr);
    EXPECT_EQ(manager()->getComponent("attackMoveButton"), layer.attackMoveToggle);
    EXPECT_EQ(manager()->getComponent("selectActionButton"), layer.selectToggle);
    for (const LayoutEntry* entry : { attackMove, select }) {
        EXPECT_EQ(entry->anchor, LayoutAnchor::aboveRight) << entry->name;
        EXPECT_TRUE(entry->useScale) << entry->name;
    }
    // The hidden Select toggle sits on the layer itself, not in the mode row.
    EXPECT_EQ(layer.selectToggle->getParent(), &layer);
    EXPECT_EQ(layer.selectToggle->getName(), "Select");
}

INSTANTIATE_TEST_SUITE_P(Devices, ControlsLayoutDeviceTest,
    testing::Values(LayoutCase { 0, false }, LayoutCase { 1, false },
        LayoutCase { ButtonServices::pointerDeviceClass, true }));

} // namespace
