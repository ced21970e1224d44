#include "game/world/TestScene.h"

#include "engine/display/Box.h"
#include "engine/display/Camera.h"
#include "engine/display/Light.h"
#include "engine/display/Model.h"
#include "engine/graphics/GraphicsBootstrap.h"
#include "engine/graphics/IGraphics.h"
#include "engine/graphics/RenderPassShadowMap.h"

#include <memory>

namespace {

// The scene is laid out in block units and shown at the world's scale, where a block is a
// hundred units: the camera's clipping and shadow ranges and the shadow depth bias are made
// for that scale, and a scene a hundred times smaller would lie in front of the shadowed range
// with its shadows lost in the bias.
constexpr float worldUnitsPerBlock = 100.0f;
// The ground: a flat box a little larger than the scene, its top at z = 0.
constexpr float groundSize = 8.0f * worldUnitsPerBlock;
constexpr float groundDepth = 0.2f * worldUnitsPerBlock;
constexpr std::int32_t groundColour = 0x507838;
// The creep stands beside the turret, turned towards it. Its model is made for the world,
// which stands on y in units of a fiftieth of a block: it is scaled to the scene's blocks and
// stood up its z axis (its front, -z, then looks along +x before the turn).
constexpr float creepX = 1.8f * worldUnitsPerBlock;
constexpr float creepY = -0.6f * worldUnitsPerBlock;
constexpr float creepScale = worldUnitsPerBlock / 25.0f;
constexpr float creepStandUp = -90.0f;
constexpr float creepTurn = 150.0f - 90.0f;
// The camera looks down at the turret from the front and above.
constexpr float cameraNear = 0.5f * worldUnitsPerBlock;
constexpr float cameraFar = 60.0f * worldUnitsPerBlock;
constexpr float cameraX = 0.0f;
constexpr float cameraY = -7.0f * worldUnitsPerBlock;
constexpr float cameraZ = 5.0f * worldUnitsPerBlock;
constexpr float lookX = 0.0f;
constexpr float lookY = 7.0f;
constexpr float lookZ = -4.2f;

} // namespace

TestScene::TestScene()
{
    className = "TestScene";
    addGround();
    addModels();
    addSun();
}

TestScene::~TestScene() = default;

void TestScene::frameCamera(float screenWidth, float screenHeight)
{
    setSize(screenWidth, screenHeight);
    Camera* camera = getCamera();
    if (camera == nullptr)
        return;
    camera->setNearDistance(cameraNear);
    camera->setFarDistance(cameraFar);
    camera->setPosition(cameraX, cameraY, cameraZ);
    camera->setDirection(lookX, lookY, lookZ);
}

std::int32_t TestScene::askForShadows()
{
    IGraphics* graphics = getGraphics();
    if (graphics == nullptr)
        return 0;
    if (graphics->shadowMode == 0 && IGraphics::mappedShadowsPossible()) {
        // What choosing mapped shadows on the options screen does, without saving it.
        graphics->shadowMode = RenderPassShadowMap::shadowMappingMode;
        graphics->dispatch(GRAPHICS_EVENT_SHADOWS_CHANGED);
        graphics->invalidateShadows();
    }
    return graphics->shadowMode;
}

void TestScene::addGround()
{
    // Box corners run from the origin: the box is moved so its top's centre is the origin.
    auto ground = std::make_unique<Box>("", Box::halvesLayout, false, groundSize, groundSize, groundDepth, 1, 1, 1);
    ground->setPosition(-groundSize / 2.0f, -groundSize / 2.0f, -groundDepth);
    ground->setColor(groundColour, 1.0f);
    ground->setReceivesShadows(true, false);
    addChild(ground.release());
}

void TestScene::addModels()
{
    auto base = std::make_unique<Model>(baseModel);
    base->setScale(worldUnitsPerBlock, worldUnitsPerBlock, worldUnitsPerBlock);
    base->setCastsShadows(true, false);
    base->setReceivesShadows(true, false);
    Model* placedBase = base.get();
    addChild(base.release());
    auto head = std::make_unique<Model>(headModel);
    head->setCastsShadows(true, false);
    head->setReceivesShadows(true, false);
    placedBase->attachToNode(mountNode, head.release());
    auto creep = std::make_unique<Model>(creepModel);
    creep->setScale(creepScale, creepScale, creepScale);
    creep->setRotation(creepStandUp, 0.0f, 0.0f);
    creep->setCastsShadows(true, false);
    creep->setReceivesShadows(true, false);
    // The turn about the scene's up axis is its holder's, after the model stands up.
    auto holder = std::make_unique<DisplayObject>();
    holder->setPosition(creepX, creepY, 0.0f);
    holder->setRotation(0.0f, 0.0f, creepTurn);
    holder->addChild(creep.release());
    addChild(holder.release());
}

void TestScene::addSun()
{
    auto* sun = new Light(LightKind::directional);
    addLight(sun);
    sun->setColor(255, 244, 224);
    // From the front right and fairly low: the faces the camera sees are lit, and the shadows
    // fall long to the left, onto open ground.
    sun->dirX = -0.6f;
    sun->dirY = 0.3f;
    sun->dirZ = -0.6f;
    sun->setCastsShadows(true);
    sun->on = true;
}
