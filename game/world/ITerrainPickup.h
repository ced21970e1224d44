// ITerrainPickup: an object lying in the terrain that characters can pick up.
#pragma once

#include <array>

class ITerrainPickup {
public:
    virtual ~ITerrainPickup() = default;

    // World position.
    virtual std::array<float, 3> pickupPosition() const = 0;
    virtual bool isTaken() const = 0;
    // World units within which a character picks it up.
    virtual float pickupRadius() const = 0;
};
