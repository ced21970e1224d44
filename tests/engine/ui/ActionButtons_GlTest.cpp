// The in-match buttons drawn on llvmpipe over solid images registered under the slot names:
// build-list toggles normal (with a cooling usage bar), pressed, selected and locked; ability
// buttons ready and needing a level; item buttons with their count, normal and pressed; solid
// toggles with their "?" button, unselected and selected.
#include "GameButtonTestSupport.h"
#include "UIPictureTest.h"
#include "engine/graphics/TextureRegistry.h"
#include "engine/text/TextStyle.h"
#include "engine/ui/AbilityButton.h"
#include "engine/ui/BuildableActionToggle.h"
#include "engine/ui/SolidToggleButton.h"
#include "engine/ui/UsableItemButton.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace {

struct SolidImage {
    const char* name;
    std::uint32_t width;
    std::uint32_t height;
    std::uint32_t rgb;
};

// One colour per image, so that each part of a button can be told apart in the picture.
constexpr SolidImage solidImages[] = {
    { "ui_controls_slot_bg", 40, 40, 0x5A7896 },
    { "ui_controls_slot_hightlight", 44, 44, 0xFFF0A0 },
    { "ui_controls_callout_arrow", 16, 10, 0xFF8030 },
    { "block_face7", 32, 32, 0x8CC850 },
};

class ActionButtonsGl : public uipicture::UIPictureTest {
protected:
    using Base = uipicture::UIPictureTest;
    void SetUp() override
    {
        Base::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        resetUIGameHooksForTests();
        resetButtonServicesForTests();
        registerSolidImages();
        for (const char* style : { "tinyText", "tinyButtonText" })
            TextStyleRegistry::instance().registerTextStyle(
                style, "Arial.ttf", 10, 0xFFFFFF, TextAlign::leave, false, 0, 0.0f, 0.0f, 0.6f, -1.0f, -1.0f);
        uiGameHooks().localCommander = [this] { return &commander; };
    }
    void TearDown() override
    {
        if (!IsSkipped()) {
            root_.reset();
            Object::runPendingDeletions();
        }
        resetUIGameHooksForTests();
        resetButtonServicesForTests();
        Base::TearDown();
        std::error_code error;
        std::filesystem::remove_all(imageFolder(), error);
    }
    // A folder of this test's own: the pictures of both contexts may be made at the same time.
    static std::filesystem::path imageFolder()
    {
        const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "_" + info->name();
        std::replace(name.begin(), name.end(), '/', '_');
        return std::filesystem::path(KM_BINARY_DIR) / "tests" / "solid_images" / name;
    }
    // Each image is a file of one colour, registered as a region of its own under the name.
    static void registerSolidImages()
    {
        const std::filesystem::path folder = imageFolder();
        std::error_code error;
        std::filesystem::create_directories(folder, error);
        ASSERT_FALSE(error) << error.message();
        for (const SolidImage& image : solidImages) {
            std::vector<std::uint8_t> pixels;
            for (std::uint32_t i = 0; i < image.width * image.height; ++i)
                pixels.insert(pixels.end(),
                    { static_cast<std::uint8_t>(image.rgb >> 16), static_cast<std::uint8_t>(image.rgb >> 8),
                        static_cast<std::uint8_t>(image.rgb), 255 });
            const std::string file = (folder / (std::string(image.name) + ".png")).string();
            ASSERT_TRUE(savePngFile(file, pixels.data(), image.width, image.height, true)) << file;
            registerTextureRegion(
                image.name, file, static_cast<float>(image.width), static_cast<float>(image.height), 0.0f, 0.0f, 1.0f);
        }
    }
    template <typename T> T* place(T* made, float x, float y)
    {
        made->setPosition(x, y, 0.0f);
        root_->addChild(made);
        return made;
    }

    FakeCommander commander;
};

TEST_P(ActionButtonsGl, EveryInMatchKindNormalPressedSelectedAndLockedOrNotReady)
{
    root(240.0f);
    commander.tech = 2;
    commander.heroLevelValue = 2;
    commander.heroUnit.levelValue = 2;

    // Build-list toggles: a cooling item with its bar at 0.75, pressed, selected, locked.
    FakeBuildable cooling;
    cooling.kindCode = UIBuildable::kindEquipment;
    cooling.block = 7;
    cooling.usable.groupSizeValue = 2.0f;
    cooling.usable.groupUsesValue = 1.0f;
    cooling.usable.coolingDown = true;
    cooling.usable.coolDownElapsed = 0.5f;
    FakeBuildable block;
    block.block = 7;
    FakeBuildable locked;
    locked.block = 7;
    locked.levelValue = 5;
    const float top = 112.0f;
    place(new BuildableActionToggle(&cooling), 12.0f, top)->updateAffordability();
    place(new BuildableActionToggle(&block), 70.0f, top)->setPressed(true);
    place(new BuildableActionToggle(&block), 128.0f, top)->setSelected(true);
    place(new BuildableActionToggle(&locked), 186.0f, top)->updateAffordability();

    // Ability buttons ready and needing level 5; item buttons with three uses, one pressed.
    FakeAbility ready;
    ready.icon = "block_face7";
    FakeAbility needsLevel;
    needsLevel.levelValue = 5;
    const float middle = 62.0f;
    place(new AbilityButton(), 12.0f, middle)->setAbility(&ready);
    place(new AbilityButton(), 70.0f, middle)->setAbility(&needsLevel);
    FakeBuildable item;
    item.icon = "block_face7";
    item.usable.uses = 3.0f;
    place(new UsableItemButton(&item), 128.0f, middle);
    place(new UsableItemButton(&item), 186.0f, middle)->setPressed(true);

    // Solid toggles with a "?" button: unselected at half alpha, and selected.
    auto* off = place(new SolidToggleButton("Pause", 6, 0x3366CC, 104.0f, 30.0f, 0.5f), 10.0f, 14.0f);
    off->addHelpButton(-1.0f, -1.0f);
    auto* on = place(new SolidToggleButton("Tips", 2, 0x3366CC, 104.0f, 30.0f, 0.5f), 126.0f, 14.0f);
    on->addHelpButton(-1.0f, -1.0f);
    on->setSelected(true);
    step(12);
    expectPicture("ui_action_buttons");
}

INSTANTIATE_TEST_SUITE_P(Contexts, ActionButtonsGl, testing::Values(GlVersion::Es3, GlVersion::Es2), glVersionName);

} // namespace
