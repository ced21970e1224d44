// TestScene: the 3D layer the program shows under the 2D test screen until the game's
// screens exist - a turret base with its head, a creep, a ground box and a directional light
// that casts shadows.
#pragma once

#include "engine/display/Layer3D.h"

#include <cstdint>

class Model;

class TestScene : public Layer3D {
public:
    static constexpr const char* baseModel = "testscene_turret_base.pmb2";
    static constexpr const char* headModel = "testscene_turret_MG.pmb2";
    static constexpr const char* creepModel = "human_creep.pmb2";
    // The node of the base the head sits on.
    static constexpr const char* mountNode = "mount";

    TestScene();
    ~TestScene() override;

    // Places the camera for a screen of the layer's size; called when the screen is known.
    void frameCamera(float screenWidth, float screenHeight);
    // Lets the sun cast shadows: while the graphics object draws none, asks it for mapped
    // shadows when the device can take them. The stored graphics preferences are left as they
    // are (the option screens still own them). Returns the shadow mode now in force.
    static std::int32_t askForShadows();

private:
    void addGround();
    void addModels();
    void addSun();
};
