// MiniMapCompass: the HUD's mini-map: the terrain as a dark translucent rectangle, every unit as
// a coloured dot (green for the local team, red otherwise; heroes larger), every active
// commander's barracks as an icon, and the camera as a marker turning with its heading. The
// map turns half round when the local barracks lies in the far half, so the player's base is
// at the bottom. The dots are particles of one icon sheet, rewritten in place every frame.
#pragma once

#include "engine/core/WeakReference.h"
#include "engine/effects/ParticleSystem.h"

#include <array>
#include <cstdint>

class Fill;
class Sprite;

class MiniMapCompass : public ParticleSystem {
public:
    static constexpr float defaultMapScale = 2.0f;
    // World units per terrain cell.
    static constexpr float worldUnitsPerCell = 50.0f;
    static constexpr const char* iconSheet = "ui_game_icons.pvr";
    static constexpr const char* viewMarkerImage = "ui_controls_camera_view";
    static constexpr std::int32_t unitFrame = 12;
    static constexpr std::int32_t heroFrame = 13;
    static constexpr std::int32_t barracksFrame = 14;
    static constexpr float unitDotSize = 3.0f;
    static constexpr float heroDotSize = 8.0f;
    static constexpr float barracksIconSize = 12.0f;

    MiniMapCompass();
    ~MiniMapCompass() override;

    // Does nothing (the map's first own slot).
    virtual void refreshNothing() { }
    // Once per frame from the controls layer: size, turn, dots, barracks and view marker.
    virtual void update();

    // The map point of a world point: (z, x) in cells times the map scale.
    std::array<float, 2> mapPoint(float worldX, float worldZ) const;

    float mapScale = defaultMapScale;
    WeakPointer<Fill> mapBackground;
    WeakPointer<Sprite> viewMarker;

private:
    // The next particle of the list (shown), or a new one once the list is used up.
    Particle* nextDot(Particle*& cursor);
};
