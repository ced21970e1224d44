// Models drawn on llvmpipe through the graphics object's whole frame: a block model under a
// directional light and a skinned model posed by its bones, on a 3D layer, compared with
// golden images.
#include "ModelPictureTest.h"
#include "engine/display/Box.h"
#include "engine/display/SceneLights.h"
#include "engine/graphics/MainLight.h"
#include "engine/graphics/RenderItem.h"
#include "engine/graphics/RenderPassVolumetricShadows.h"
#include "engine/graphics/RenderQueue.h"
#include "engine/graphics/RenderState.h"
#include "tools/AtlasGenerator.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// A plinth, a grey ring and a red block on top, each a colour of its own.
constexpr const char* litModelText = "model lit_block\nscale 100\n"
                                     "mesh base\nbox 2.0 2.0 0.4 at 0 0 0.2 colour 3060C0\n"
                                     "mesh ring\nbox 1.2 1.2 0.2 at 0 0 0.5 colour 909090\n"
                                     "mesh head\nbox 0.6 0.6 0.6 at 0 0 0.9 colour D03020\n";
// The same shape in white, once coloured and once from the block atlas's plain white tile.
constexpr const char* whiteModelText = "model white_block\nscale 100\n"
                                       "mesh base\nbox 2.0 2.0 0.4 at 0 0 0.2 colour FFFFFF\n"
                                       "mesh head\nbox 0.6 0.6 0.6 at 0 0 0.9 colour FFFFFF\n";
constexpr const char* tiledModelText = "model tiled_block\nscale 100\n"
                                       "mesh base\nbox 2.0 2.0 0.4 at 0 0 0.2 tile 0\n"
                                       "mesh head\nbox 0.6 0.6 0.6 at 0 0 0.9 tile 0\n";

// A blue trunk on "Root" and a red arm on "arm", which turns about its joint on the trunk's top.
constexpr const char* armModelText = "model arm_block\nscale 100\n"
                                     "skeleton Root - 0 0 0\nskeleton arm Root 0 0 1.0\n"
                                     "mesh body\nbone Root\nbox 0.6 0.6 1.0 at 0 0 0.5 colour 3060C0\n"
                                     "bone arm\nbox 0.3 0.3 1.2 at 0 0 1.6 colour D03020\n";
// The arm's animation: clip "rest" keeps it upright, clip "raised" turns it a quarter turn
// about y.
constexpr const char* armAnimText = "anim arm_block\nversion 2\nframes 31\nbone Root -\nbone arm Root\n"
                                    "key 0 Root 0 0 0\nkey 0 arm 0 0 0\nkey 29 arm 0 0 0\nkey 30 arm 0 90 0\n"
                                    "root 0 0 0 0\nclip rest 0 0\nclip raised 30 30\n";

// "slide.pmb2": a double-sided square of one model unit in the ground plane whose second
// keyframe (stored frame 2) lies one unit further along x; frame 1 lies halfway between.
// Written as `file` with one side only (wound counter-clockwise seen from above) when
// `bothSides` is false.
void writeSlidingSquare(TempFolder& folder, const std::string& file = "slide.pmb2", bool bothSides = true)
{
    Pmb2File data = frameCollection({ "square" });
    Pmb2Mesh& mesh = data.meshes[0];
    mesh.triangleCount = bothSides ? 4 : 2;
    mesh.vertexCount = 4;
    mesh.indices = { 0, 0, 1, 0, 2, 0, 0, 0, 2, 0, 3, 0, 0, 0, 2, 0, 1, 0, 0, 0, 3, 0, 2, 0 };
    mesh.indices.resize(static_cast<std::size_t>(mesh.triangleCount) * 6);
    Pmb2Channel& positions = mesh.channels[0];
    positions.data = int16Triples(
        { 0, 0, 50, 100, 0, 50, 100, 100, 50, 0, 100, 50, 100, 0, 50, 200, 0, 50, 200, 100, 50, 100, 100, 50 });
    mesh.spheres = { { 0.5f, 0.5f, 0.0f, 0.8f }, { 1.5f, 0.5f, 0.0f, 0.8f } };
    mesh.minimums = { { 0, 0, 0 }, { 1, 0, 0 } };
    mesh.maximums = { { 1, 1, 0.1f }, { 2, 1, 0.1f } };
    // Normals up (+z), stored once.
    Pmb2Channel normals;
    normals.code = pmb2::codeNormal;
    normals.slot = 1;
    normals.componentType = pmb2::typeInt8;
    normals.components = 3;
    normals.normalised = true;
    normals.keyframeCount = 1;
    normals.keyframeIndex = { 0, 0 };
    for (int v = 0; v < 4; ++v)
        normals.data.insert(normals.data.end(), { 0, 0, 127 });
    mesh.channels.push_back(normals);
    std::vector<std::uint8_t> bytes;
    ASSERT_TRUE(Pmb2Writer::write(data, bytes));
    folder.write(file, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    folder.write(Pmb2Collection::companionPath(file),
        "<?xml?>\n<materialSets><materials><name>m</name></materials></materialSets>");
}

class ModelGl : public ModelPictureTest {
protected:
    void SetUp() override
    {
        ModelPictureTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        writeSlidingSquare(folder);
        writeSlidingSquare(folder, "square.pmb2", false);
        ASSERT_TRUE(AtlasGenerator::writeBlockAtlas(folder.path()));
        ASSERT_FALSE(HasFatalFailure());
        writeModels({ litModelText, armModelText, whiteModelText, tiledModelText });
        ASSERT_FALSE(HasFatalFailure());
        makeLayer({ 0.0f, -6.0f, 4.0f }, { 0.0f, 6.0f, -3.2f }, { -0.4f, 0.6f, -0.7f });
    }
    void TearDown() override
    {
        if (graphics != nullptr)
            graphics->shadowMode = 0;
        ModelPictureTest::TearDown();
        resetSceneLightHooksForTests();
    }

    // The first and last columns the model covers on row y, or (-1, -1).
    static std::pair<int, int> coveredColumns(const std::vector<std::uint8_t>& out, int y)
    {
        int first = -1;
        int last = -1;
        for (int x = 0; x < screenWidth; ++x) {
            const auto p = pixelAt(out, screenWidth, x, y);
            if (p[0] + p[1] + p[2] > 0x30) {
                first = first < 0 ? x : first;
                last = x;
            }
        }
        return { first, last };
    }

    // The first column of the skinned model's trunk.
    static constexpr int trunkLeft = 29;

    // Red pixels (the arm) in the columns [x0, x1) of the picture.
    static int redPixelsInColumns(const std::vector<std::uint8_t>& out, int x0, int x1)
    {
        int count = 0;
        for (int y = 0; y < screenHeight; ++y) {
            for (int x = x0; x < x1; ++x) {
                const auto p = pixelAt(out, screenWidth, x, y);
                count += p[0] > 0x30 && p[0] > 2 * p[2] ? 1 : 0;
            }
        }
        return count;
    }
};

TEST_P(ModelGl, ABlockModelIsLitByTheLayersDirectionalLight)
{
    auto* model = new Model("lit_block.pmb2");
    layer->addChild(model);
    ASSERT_NE(model->getBoundVariant(), nullptr);
    const std::vector<std::uint8_t> out = frame();
    expectGolden("model_lit_block", out);
    // The red block's top faces the light more squarely than its front: it is brighter, and
    // both are brighter than the ambient share alone.
    const int top = pixelAt(out, screenWidth, 32, 27)[0];
    const int front = pixelAt(out, screenWidth, 32, 23)[0];
    EXPECT_GT(top, front + 8);
    EXPECT_GT(front, 0xD0 * 2 / 5 + 16);
    EXPECT_EQ(pixelAt(out, screenWidth, 2, 2)[0], 0) << "the clear colour around the model";
}

TEST_P(ModelGl, ASkinnedModelDrawsItsArmWhereTheBonesPoseIt)
{
    registerAnimationText(armAnimText, "arm_block");
    ASSERT_FALSE(HasFatalFailure());
    auto* model = new Model("arm_block.pmb2");
    layer->addChild(model);
    ASSERT_TRUE(model->hasSkeleton());
    model->playNamedAnimation("rest", 0.0f);
    const std::vector<std::uint8_t> rest = frame();
    model->playNamedAnimation("raised", 0.0f);
    model->advanceAnimation(false, 0.5f);
    frameNumber() = 1;
    const std::vector<std::uint8_t> raised = frame();
    expectGolden("model_skinned_arm", raised);
    // Upright, the arm stands on the trunk's top; raised, it reaches out to the left of the
    // trunk (x below 29) and only a stub stays above it.
    const int restLeft = redPixelsInColumns(rest, 0, trunkLeft);
    const int restMiddle = redPixelsInColumns(rest, trunkLeft, screenWidth);
    const int raisedLeft = redPixelsInColumns(raised, 0, trunkLeft);
    const int raisedMiddle = redPixelsInColumns(raised, trunkLeft, screenWidth);
    EXPECT_EQ(restLeft, 0);
    EXPECT_GT(restMiddle, 15);
    EXPECT_GT(raisedLeft, 15);
    EXPECT_LT(raisedMiddle, restMiddle / 2);
}

TEST_P(ModelGl, ASkinnedModelFacingTheSunIsNotDarkenedByItsOwnShadowVolume)
{
    registerAnimationText(armAnimText, "arm_block");
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_FALSE(layer->getLights().empty());
    layer->getLights().front()->setCastsShadows(true);
    // The shadow passes read the sun through the scene's hooks, as in the program.
    SceneLights::install();
    // The model turned about its upright axis on a receiving ground, drawn without shadows,
    // then with shadow volumes (the first frame builds the caster records, the second draws
    // with them).
    std::vector<std::vector<std::uint8_t>> pictures;
    for (const std::int32_t mode : { 0, RenderPassVolumetricShadows::volumetricMode }) {
        graphics->shadowMode = mode;
        auto ground = std::make_unique<Box>("", Box::halvesLayout, false, 6.0f, 6.0f, 0.1f, 1, 1, 1);
        ground->setPosition(-3.0f, -3.0f, -0.1f);
        ground->setColor(0x808080, 1.0f);
        ground->setReceivesShadows(true, false);
        auto model = std::make_unique<Model>("arm_block.pmb2");
        model->setRotation(0.0f, 0.0f, 150.0f);
        model->playNamedAnimation("rest", 0.0f);
        model->setCastsShadows(true, false);
        model->setReceivesShadows(true, false);
        layer->addChild(ground.get());
        layer->addChild(model.get());
        frame();
        ++frameNumber();
        pictures.push_back(frame());
        ++frameNumber();
        layer->removeChild(model.get());
        layer->removeChild(ground.get());
    }
    const std::vector<std::uint8_t>& plain = pictures[0];
    const std::vector<std::uint8_t>& shaded = pictures[1];
    // The sun-facing side of the trunk: lit as without shadows.
    for (const auto& [x, y] : { std::pair { 29, 25 }, std::pair { 30, 27 }, std::pair { 30, 25 } }) {
        const auto lit = pixelAt(plain, screenWidth, x, y);
        const auto seen = pixelAt(shaded, screenWidth, x, y);
        ASSERT_GT(std::max(lit[0], lit[2]), lit[1] + 0x10)
            << x << "," << y << " lies on the model, not the grey ground";
        for (std::size_t c = 0; c < 3; ++c)
            EXPECT_NEAR(seen[c], lit[c], 6) << x << "," << y << " channel " << c;
    }
    // The volume still darkens the ground behind the model, away from the sun.
    const auto open = pixelAt(plain, screenWidth, 23, 24);
    const auto behind = pixelAt(shaded, screenWidth, 23, 24);
    EXPECT_LT(behind[0] + behind[1] + behind[2], open[0] + open[1] + open[2] - 60);
}

TEST_P(ModelGl, AKeyframedModelBetweenTwoStoredFramesDrawsTheShapeBetweenThem)
{
    auto* model = new Model("slide.pmb2");
    layer->addChild(model);
    ASSERT_NE(model->getBoundVariant(), nullptr);
    std::vector<std::vector<std::uint8_t>> pictures;
    for (float frame : { 0.0f, 2.0f, 1.0f }) {
        model->gotoFrame(frame);
        ++frameNumber();
        pictures.push_back(this->frame());
    }
    expectGolden("model_keyframed_halfway", pictures[2]);
    int row = -1;
    for (int y = 0; y < screenHeight && row < 0; ++y) {
        if (coveredColumns(pictures[0], y).first >= 0 && coveredColumns(pictures[1], y).first >= 0
            && coveredColumns(pictures[2], y).first >= 0)
            row = y;
    }
    ASSERT_GE(row, 0) << "a row that all three pictures cover";
    const auto [firstAt0, lastAt0] = coveredColumns(pictures[0], row + 2);
    const auto [firstAt2, lastAt2] = coveredColumns(pictures[1], row + 2);
    const auto [firstAt1, lastAt1] = coveredColumns(pictures[2], row + 2);
    ASSERT_LT(firstAt0 + 4, firstAt2) << "the stored frames lie apart";
    EXPECT_GT(firstAt1, firstAt0 + 1);
    EXPECT_LT(firstAt1, firstAt2 - 1);
    EXPECT_GT(lastAt1, lastAt0 + 1);
    EXPECT_LT(lastAt1, lastAt2 - 1);
}

TEST_P(ModelGl, ABlockTexturedFromTheAtlasIsLitLikeTheSameBlockColoured)
{
    std::vector<std::vector<std::uint8_t>> frames;
    for (const char* name : { "white_block.pmb2", "tiled_block.pmb2" }) {
        // Taken back from the layer after its frame.
        auto model = std::make_unique<Model>(name);
        layer->addChild(model.get());
        const bool bound = model->getBoundVariant() != nullptr;
        if (bound)
            frames.push_back(frame());
        layer->removeChild(model.get());
        ASSERT_TRUE(bound) << name;
    }
    // The head's top, its front and the plinth: the white tile changes nothing the light does
    // (a tile read from the wrong atlas row shows its grey frame instead).
    for (const auto& [x, y] : { std::pair { 32, 27 }, std::pair { 32, 23 }, std::pair { 24, 17 } }) {
        const auto coloured = pixelAt(frames[0], screenWidth, x, y);
        const auto textured = pixelAt(frames[1], screenWidth, x, y);
        EXPECT_GT(coloured[0], 0xFF * 2 / 5 + 16) << x << "," << y << " is lit beyond the ambient share";
        for (std::size_t c = 0; c < 3; ++c)
            EXPECT_NEAR(textured[c], coloured[c], 6) << x << "," << y << " channel " << c;
    }
}

TEST_P(ModelGl, TheExtraPassQueuesOneObscuredItemPerMeshInViewWhileItIsOn)
{
    auto* model = new Model("lit_block.pmb2");
    layer->addChild(model);
    ASSERT_NE(model->getBoundVariant(), nullptr);
    RenderQueue* obscured = layer->bucket(Layer3D::Bucket::opaqueObscured);
    const auto queuedObscured = [&] {
        Object3D::processInvalidationLists();
        layer->renderLayer();
        const bool filled = !obscured->empty();
        clearAllRenderQueues();
        layer->releaseRenderQueues();
        return filled;
    };
    EXPECT_FALSE(queuedObscured()) << "no extra pass, nothing obscured";
    model->enableExtraPass(static_cast<std::int32_t>(0xFF2020FF), false);
    ASSERT_EQ(model->extraPassRenderItems().size(), 3u) << "one item per mesh";
    for (const auto& item : model->extraPassRenderItems()) {
        EXPECT_NE(item->state.classFlags & ClassFlag::OBSCURED, 0u);
        EXPECT_EQ(item->state.queue, obscured);
        EXPECT_EQ(item->owner, model) << "grouped and filled by the model's extra-pass owner and value";
    }
    EXPECT_TRUE(queuedObscured());
    // Out of view, the meshes queue nothing, the extra pass included.
    model->x = 1.0e7f;
    model->flags |= ObjectFlag::localTransform;
    EXPECT_FALSE(queuedObscured());
    model->x = 0.0f;
    model->flags |= ObjectFlag::localTransform;
    model->disableExtraPass(false);
    EXPECT_TRUE(model->extraPassRenderItems().empty());
    EXPECT_FALSE(queuedObscured());
    // The items go with the variant and come back with it.
    model->enableExtraPass(static_cast<std::int32_t>(0xFF2020FF), false);
    model->getModelData()->unload();
    EXPECT_TRUE(model->extraPassRenderItems().empty());
    ASSERT_TRUE(model->getModelData()->load());
    EXPECT_EQ(model->extraPassRenderItems().size(), 3u);
}

TEST_P(ModelGl, TheExtraPassFillsTheModelsHiddenPartWithItsValue)
{
    auto* model = new Model("lit_block.pmb2");
    layer->addChild(model);
    ASSERT_NE(model->getBoundVariant(), nullptr);
    // A grey wall before the model's left half, drawn first as walls and the ground are.
    auto* wall = new Box("", Box::halvesLayout, false, 3.0f, 0.2f, 2.0f, 1, 1, 1);
    wall->setPosition(-3.0f, -2.0f, 0.0f);
    wall->setColor(0x808080, 1.0f);
    wall->setRenderVariantFlag(false);
    layer->addChild(wall);
    const std::vector<std::uint8_t> plain = frame();
    model->enableExtraPass(static_cast<std::int32_t>(0xFF2020FF), false);
    const std::vector<std::uint8_t> marked = frame();
    expectGolden("model_extra_pass", marked);
    // Bottom row first: the plinth behind the wall, the wall alone, the plinth in the open.
    const auto hidden = pixelAt(marked, screenWidth, 26, 18);
    EXPECT_GT(hidden[0], 200) << "the hidden plinth shows in the fill colour through the wall";
    EXPECT_LT(hidden[1], 60);
    EXPECT_EQ(pixelAt(plain, screenWidth, 26, 18), pixelAt(plain, screenWidth, 8, 18)) << "the wall hides it";
    for (const auto& [x, y] : { std::pair { 8, 18 }, std::pair { 38, 15 }, std::pair { 2, 45 } })
        EXPECT_EQ(pixelAt(marked, screenWidth, x, y), pixelAt(plain, screenWidth, x, y)) << x << "," << y;
    model->disableExtraPass(false);
    EXPECT_EQ(pixelAt(frame(), screenWidth, 26, 18), pixelAt(plain, screenWidth, 26, 18));
}

// Mask items draw the side of a mesh that faces the camera: a one-sided square seen from
// above marks the stencil, and the board masked by it shows there only.
TEST_P(ModelGl, AOneSidedModelAsAMaskShowsTheMaskedBoardOnlyWhereTheModelLies)
{
    auto* model = new Model("square.pmb2");
    layer->addChild(model);
    ASSERT_NE(model->getBoundVariant(), nullptr);
    // A white board standing between the camera and the square, larger than it on every side.
    auto* board = new Box("", Box::halvesLayout, false, 4.0f, 0.2f, 3.0f, 1, 1, 1);
    board->setPosition(-2.0f, -2.5f, -0.5f);
    board->setColor(0xFFFFFF, 1.0f);
    layer->addChild(board);
    const std::vector<std::uint8_t> plain = frame();
    board->setMask(model, 1, 0);
    const std::vector<std::uint8_t> masked = frame();
    expectMatchesGolden("model_as_mask", screenWidth, screenHeight, masked, 3, 8);
    // Bottom row first: the square's middle, and the board beside it.
    const auto red = [](const std::vector<std::uint8_t>& out, int x, int y) {
        return static_cast<int>(pixelAt(out, screenWidth, x, y)[0]);
    };
    EXPECT_GT(red(plain, 36, 23), 80);
    EXPECT_NEAR(red(masked, 36, 23), red(plain, 36, 23), 3) << "the board shows where the square lies";
    EXPECT_GT(red(plain, 10, 10), 80) << "the unmasked board covers the side";
    EXPECT_LT(red(masked, 10, 10), 10) << "beside the square the board is hidden";
}

INSTANTIATE_TEST_SUITE_P(Contexts, ModelGl, testing::Values(GlVersion::Es3, GlVersion::Es2), glVersionName);

} // namespace
