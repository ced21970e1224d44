// TerrainIconSystem: the status icons shown on the faces of blocks (an unpowered block, a block
// being worked on, a resource block's marker) as particles of one system, so that hundreds of
// icons cost one draw. Icons follow their block every frame and fade out when it is removed
// (the terrain's block-removed event names it).
//
// Presentation only: nothing here draws from generator B or feeds back into the simulation.
// An icon's link to its block is kept beside the particle record, keyed by the record; it is
// read only to place and fade icons. Threads: the game thread only.
#pragma once

#include "engine/core/WeakReference.h"
#include "engine/effects/ParticleSystem.h"

#include <cstdint>
#include <map>

class Block;
class Event;
class EventDispatcher;

class TerrainIconSystem : public ParticleSystem {
public:
    static constexpr float defaultFaceOffset = 3.0f;
    static constexpr const char* textureName = "ui_game_icons.pvr";
    static constexpr float textureSize = 64.0f;
    static constexpr std::int32_t frameCount = 16;
    static constexpr std::int32_t frameRows = 4;
    static constexpr std::int32_t frameColumns = 4;
    static constexpr std::int32_t flatIconType = 4;
    static constexpr std::int32_t flashIconType = 2;
    static constexpr float flashHoldSeconds = 0.4f;
    static constexpr float fadeInRate = 0.1f;
    static constexpr float flashFadeRate = -0.075f;
    static constexpr float removeFadeRate = -0.15f;
    static constexpr float towardCameraDistance = 50.0f;

    // The block-side fields of an icon.
    struct IconLink {
        WeakPointer<Block> block;
        std::int32_t blockId = -1;
        std::int32_t face = -1;
        std::int32_t type = -1;
    };

    TerrainIconSystem();
    ~TerrainIconSystem() override;

    // Stops listening to the previous source (and fades out all icons), listens to the new one.
    virtual void setEventSource(EventDispatcher* source);
    virtual void onBlockRemoved(Event* event);
    // The icons of the type on the block; none for a null, dead or removed block. Returns the
    // one icon of type 4, none for the others.
    virtual Particle* addIcons(Block* block, std::int32_t type);
    virtual void removeBlockIcons(Block* block, std::int32_t type);
    // Every icon of the block id and type (-1 any) fades out and lets go of its block.
    virtual void removeIcons(std::int32_t blockId, std::int32_t type);
    virtual Particle* newIcon(Block* block);
    virtual void changeBlockId(std::int32_t oldId, std::int32_t newId);
    // An icon without block.
    Particle* newParticle() override;
    void updateParticle(Particle* particle, int index) override;
    void updateSystem() override;

    // The link of an icon of this system, or null.
    const IconLink* linkOf(const Particle* particle) const;
    EventDispatcher* getEventSource() const { return eventSource; }

    float faceOffset = defaultFaceOffset;

private:
    // Puts the icon on its face of the block (or toward the camera for face -1).
    void placeOnBlock(Particle& icon, const IconLink& link, const Block& block);
    void fadeOut(Particle& icon, IconLink& link);

    EventDispatcher* eventSource = nullptr;
    std::map<const Particle*, IconLink> links;
};
