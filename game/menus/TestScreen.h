// TestScreen: the 2D layer the program shows until the game's screens exist - sprites from
// the test screen's atlas (a nine-slice panel, a sheet frame, a single quad, a tiled quad, a
// ring drawn as a border frame, a patch tinted by vertex colours), a fill, a canvas polyline
// and a floating message.
#pragma once

#include "engine/display/Layer2D.h"

class TestScreen : public Layer2D {
public:
    static constexpr const char* messageText = "Krellmark";
    static constexpr std::int32_t lineColor = 0xFFCC00FF;
    static constexpr std::int32_t fillColor = 0x3366CC;

    TestScreen();
    ~TestScreen() override;

    void buildContent() override;

private:
    // Rows are placed down from `top` (y runs up).
    void addSprites(float unit, float top);
    void addFillAndCanvas(float unit);
    bool built_ = false;
};
