// The generated hero models, each posed by its own skeletal animation at the start of its idle
// clip, drawn side by side on llvmpipe and compared with a golden image.
#include "ModelPictureTest.h"
#include "tools/AtlasGenerator.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace {

// The heroes in the catalogue's order: three humans, three goblocks, three zomblocks, three
// viravadi and three blockoids.
const char* const heroModels[] = { "human_hero_general", "human_hero_engineer", "human_hero_scout",
    "goblock_hero_general", "goblock_hero_miner", "goblock_hero_gunner", "zomblock_hero_general", "zomblock_hero_brute",
    "zomblock_hero_radioactive", "viravadi_hero_leader", "viravadi_hero_skimmer", "viravadi_hero_tank",
    "blockoid_hero_leader", "blockoid_hero_dreadnaught", "blockoid_hero_psyker" };
constexpr int heroCount = static_cast<int>(std::size(heroModels));
// World units between neighbours along x: a little more than the widest hero.
constexpr float heroSpacing = 50.0f;

std::string sourceText(const std::string& path)
{
    std::ifstream in(std::string(KM_SOURCE_DIR) + "/" + path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class HeroModelRowGl : public ModelPictureTest {
protected:
    static constexpr int width = 384;
    static constexpr int height = 64;

    std::array<int, 2> surfaceSize() const override { return { width, height }; }

    // The ModelPictureTest frame at this fixture's picture size.
    std::vector<std::uint8_t> rowFrame()
    {
        Object3D::processInvalidationLists();
        layer->renderLayer();
        layer->getCamera()->addToCameraList();
        graphics->finalRender();
        graphics->flushReleases();
        std::vector<std::uint8_t> out = readPixels(width, height);
        clearAllRenderQueues();
        layer->releaseRenderQueues();
        Camera::clearCameraList();
        graphics->endFrame();
        return out;
    }
};

TEST_P(HeroModelRowGl, EveryHeroStandsInTheRowInItsRacesLook)
{
    for (const char* name : heroModels) {
        const std::string model = sourceText(std::string("tools/models/") + name + ".txt");
        ASSERT_FALSE(model.empty()) << name;
        ModelDescription description;
        std::string error;
        ASSERT_TRUE(ModelGenerator::parse(model, description, error)) << error;
        ASSERT_TRUE(ModelGenerator::write(description, folder.path())) << name;
    }
    // The human general's boxes take their look from the block atlas.
    ASSERT_TRUE(AtlasGenerator::writeBlockAtlas(folder.path()));
    ready();
    for (const char* name : heroModels) {
        const std::string anim = sourceText(std::string("tools/anims/") + name + ".txt");
        registerAnimationText(anim.c_str(), name);
        ASSERT_FALSE(HasFatalFailure()) << name;
    }
    // The heroes stand up the y axis facing -z: looking at their fronts along +z, from a little
    // above the middle of the row, which runs along -x so that it reads in catalogue order.
    const float middle = -heroSpacing * static_cast<float>(heroCount - 1) / 2.0f;
    layer = std::make_unique<Layer3D>();
    layer->submitRenderQueues(graphics->mainRenderPass());
    layer->setSize(static_cast<float>(width), static_cast<float>(height));
    Camera* camera = layer->getCamera();
    camera->setNearDistance(40.0f);
    camera->setFarDistance(2000.0f);
    camera->setPosition(middle, 45.0f, -150.0f);
    camera->setDirection(0.0f, -15.0f, 150.0f);
    auto* light = new Light(LightKind::directional);
    layer->addLight(light);
    light->setColor(255, 240, 220);
    light->dirX = -0.6f, light->dirY = -0.7f, light->dirZ = 0.4f;
    light->on = true;
    light->updateFrame();
    for (int i = 0; i < heroCount; ++i) {
        auto* hero = new Model(std::string(heroModels[i]) + ".pmb2");
        layer->addChild(hero);
        ASSERT_TRUE(hero->hasSkeleton()) << heroModels[i];
        EXPECT_TRUE(hero->hasAnimation("jump")) << heroModels[i];
        hero->setPosition(-heroSpacing * static_cast<float>(i), 0.0f, 0.0f);
        hero->playNamedAnimation("idle", 0.0f);
    }
    const std::vector<std::uint8_t> out = rowFrame();
    expectMatchesGolden(es3() ? "hero_model_row" : "hero_model_row_es2", width, height, out, 3, 24);
    // The row spans the picture: the columns the heroes cover run from near its left edge to
    // near its right.
    int first = width;
    int last = -1;
    for (int x = 0; x < width; ++x) {
        for (int y = 0; y < height; ++y) {
            const auto p = pixelAt(out, width, x, y);
            if (p[0] + p[1] + p[2] > 0x30) {
                first = std::min(first, x);
                last = x;
            }
        }
    }
    EXPECT_LT(first, width / 6);
    EXPECT_GT(last, width - width / 6);
}

INSTANTIATE_TEST_SUITE_P(Contexts, HeroModelRowGl, testing::Values(GlVersion::Es3, GlVersion::Es2), glVersionName);

} // namespace
