#include "game/TestScene.h"

#include "engine/display/Box.h"
#include "engine/display/Camera.h"
#include "engine/display/Light.h"
#include "engine/display/Model.h"

#include <memory>

namespace {

// The ground: a flat box a little larger than the scene, its top at z = 0.
constexpr float groundSize = 8.0f;
constexpr float groundDepth = 0.2f;
constexpr std::int32_t groundColour = 0x507838;
// The creep stands beside the turret, turned towards it.
constexpr float creepX = 1.8f;
constexpr float creepY = -0.6f;
constexpr float creepTurn = 150.0f;
// The camera looks down at the turret from the front and above.
constexpr float cameraNear = 0.5f;
constexpr float cameraFar = 60.0f;
constexpr float cameraX = 0.0f;
constexpr float cameraY = -7.0f;
constexpr float cameraZ = 5.0f;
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

void TestScene::addGround()
{
    // Box corners run from the origin: the box is moved so its top's centre is the origin.
    auto ground = std::make_unique<Box>("", Box::halvesLayout, false, groundSize, groundSize, groundDepth, 1, 1, 1);
    ground->setPosition(-groundSize / 2.0f, -groundSize / 2.0f, -groundDepth);
    ground->setColor(groundColour, 1.0f);
    ground->receivesShadows = true;
    addChild(ground.release());
}

void TestScene::addModels()
{
    auto base = std::make_unique<Model>(baseModel);
    base->castsShadows = true;
    base->receivesShadows = true;
    Model* placedBase = base.get();
    addChild(base.release());
    auto head = std::make_unique<Model>(headModel);
    head->castsShadows = true;
    placedBase->attachToNode(mountNode, head.release());
    auto creep = std::make_unique<Model>(creepModel);
    creep->setPosition(creepX, creepY, 0.0f);
    creep->setRotation(0.0f, 0.0f, creepTurn);
    creep->castsShadows = true;
    addChild(creep.release());
}

void TestScene::addSun()
{
    auto* sun = new Light(LightKind::directional);
    addLight(sun);
    sun->setColor(255, 244, 224);
    sun->dirX = -0.45f;
    sun->dirY = 0.55f;
    sun->dirZ = -0.7f;
    sun->setCastsShadows(true);
    sun->on = true;
}
