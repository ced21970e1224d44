/*
 * Shows block icons as particles and carries them from creation to fade-out through a side table,
 * links. addIcons makes the particles by way of newIcon, which writes the link, and updateParticle
 * then places each icon from its link. Removal does not delete at once: fadeOut lets go of the
 * block and sets a falling alpha, and a later update that finds the alpha at zero marks the
 * particle dead and erases the link. These placing and fading steps of updateParticle run only
 * while an event source is set.
 */
#include "game/world/TerrainIconSystem.h"

#include "engine/core/Event.h"
#include "engine/core/EventDispatcher.h"
#include "engine/display/Camera.h"
#include "game/world/Block.h"
#include "game/world/Terrain.h"

#include <cmath>

namespace {

constexpr std::int32_t alphaRate = 2;
constexpr float flatTurn = -90.0f;
constexpr float smallSize = 30.0f;
constexpr float largeSize = 50.0f;
constexpr float flatAlpha = 0.2f;
constexpr float modelBaseRaise = 1.0f;

// alpha is the starting value and rate its change: 0 with a rate of 0.1 fades in, 1 with a rate of
// 0 stays as it is.
struct IconStyle {
    std::uint16_t frame;
    float size;
    float alpha;
    float rate;
};

IconStyle styleOf(std::int32_t type)
{
    switch (type) {
    case 1:
        return { 1, smallSize, 0.0f, TerrainIconSystem::fadeInRate };
    case 2:
    // Types 2 and 3 look the same here, but updateParticle later fades out type 2 by itself.
    case 3:
        return { 5, largeSize, 1.0f, 0.0f };
    case TerrainIconSystem::flatIconType:
        return { 15, smallSize, flatAlpha, 0.0f };
    default:
        return { 0, smallSize, 0.0f, TerrainIconSystem::fadeInRate };
    }
}

// The turn about y of the side faces -x, +x, -z, +z.
constexpr float sideTurns[4] = { 90.0f, 270.0f, 180.0f, 0.0f };

} // namespace

TerrainIconSystem::TerrainIconSystem()
{
    className = "TerrainIconSystem";
    setFrameGrid(frameCount, frameRows, frameColumns);
}

TerrainIconSystem::~TerrainIconSystem()
{
    // Takes the listener off the source, which could otherwise call a destroyed object. Within a
    // destructor this virtual call runs the class's own version.
    setEventSource(nullptr);
}

void TerrainIconSystem::setEventSource(EventDispatcher* source)
{
    if (eventSource != nullptr) {
        eventSource->removeEventListener(TerrainEvent::blockRemoved, Functor(this, &TerrainIconSystem::onBlockRemoved));
        for (Particle* p = firstParticle(); p != nullptr; p = p->next) {
            auto found = links.find(p);
            if (found != links.end()) {
                fadeOut(*p, found->second);
            }
        }
    }
    eventSource = source;
    if (eventSource != nullptr) {
        eventSource->addEventListener(TerrainEvent::blockRemoved, Functor(this, &TerrainIconSystem::onBlockRemoved));
    }
}

void TerrainIconSystem::onBlockRemoved(Event* event)
{
    auto* data = static_cast<DataEvent*>(event);
    const auto found = data->ints.find("blockId");
    if (found != data->ints.end()) {
        removeIcons(found->second, -1);
    }
}

Particle* TerrainIconSystem::newIcon(Block* block)
{
    // The texture loads with the first icon: most terrains of the tests and tools show none.
    if (imageName().empty()) {
        setImage(textureName, textureSize, textureSize);
        setFrameGrid(frameCount, frameRows, frameColumns);
    }
    // The base class is named on purpose: the overriding newParticle calls newIcon, so a plain
    // call would recurse without end.
    Particle* icon = ParticleSystem::newParticle();
    icon->textureFrame = 0;
    icon->scaleX = icon->scaleY = icon->scaleZ = 1.0f;
    icon->red = icon->green = icon->blue = 255;
    icon->alpha = 1.0f;
    IconLink link;
    link.block.set(block);
    link.blockId = block != nullptr ? block->id : -1;
    // Replaces the entry if the record still has one from an earlier icon.
    links[icon] = link;
    return icon;
}

Particle* TerrainIconSystem::newParticle()
{
    return newIcon(nullptr);
}

Particle* TerrainIconSystem::addIcons(Block* block, std::int32_t type)
{
    if (block == nullptr || block->dead || block->removed != 0) {
        return nullptr;
    }
    const IconStyle style = styleOf(type);
    auto make = [&](std::int32_t face) {
        Particle* icon = newIcon(block);
        icon->type = static_cast<std::uint16_t>(type);
        icon->textureFrame = style.frame;
        icon->width = style.size;
        icon->height = style.size;
        icon->alpha = style.alpha;
        icon->rates[alphaRate] = style.rate;
        IconLink& link = links[icon];
        link.face = face;
        link.type = type;
        if (face == FaceIndex::top || face == FaceIndex::bottom) {
            icon->rotationX = flatTurn;
        } else {
            // The table is indexed from minusX, so the four side faces must have consecutive
            // numbers in the order of sideTurns; minusX itself reads entry 0, a turn of 90
            // degrees.
            icon->rotationY = sideTurns[face - FaceIndex::minusX];
        }
        placeOnBlock(*icon, link, *block);
        if (type == flatIconType) {
            // Made over the centre; the updates settle it on the block's top.
            icon->y = block->centreY + Block::halfCell + faceOffset;
        }
        return icon;
    };
    if (type == flatIconType) {
        return make(FaceIndex::top);
    }
    for (std::int32_t face = 0; face < FaceIndex::count; ++face) {
        make(face);
    }
    return nullptr;
}

void TerrainIconSystem::removeBlockIcons(Block* block, std::int32_t type)
{
    if (block != nullptr) {
        removeIcons(block->id, type);
    }
}

// The icon stays where it is while it fades, as updateParticle finds no block to follow, and
// blockId -1 keeps a later removal by the block's id from matching it again.
void TerrainIconSystem::fadeOut(Particle& icon, IconLink& link)
{
    icon.rates[alphaRate] = removeFadeRate;
    link.block.reset();
    link.blockId = -1;
}

void TerrainIconSystem::removeIcons(std::int32_t blockId, std::int32_t type)
{
    for (Particle* p = firstParticle(); p != nullptr; p = p->next) {
        auto found = links.find(p);
        if (found == links.end()) {
            continue;
        }
        IconLink& link = found->second;
        if (link.blockId == blockId && (type == -1 || link.type == type)) {
            fadeOut(*p, link);
        }
    }
}

void TerrainIconSystem::changeBlockId(std::int32_t oldId, std::int32_t newId)
{
    for (auto& [particle, link] : links) {
        if (link.blockId == oldId) {
            link.blockId = newId;
        }
    }
}

const TerrainIconSystem::IconLink* TerrainIconSystem::linkOf(const Particle* particle) const
{
    const auto found = links.find(particle);
    return found != links.end() ? &found->second : nullptr;
}

void TerrainIconSystem::placeOnBlock(Particle& icon, const IconLink& link, const Block& block)
{
    const float reach = Block::halfCell + faceOffset;
    icon.x = block.centreX;
    icon.y = block.centreY;
    icon.z = block.centreZ;
    switch (link.face) {
    case FaceIndex::top:
        if (link.type == flatIconType) {
            const float base = block.cornerY + block.height;
            // With cornerY 50 and height 25 the icon lies at 76, just above the top; a block with
            // a model has it at 51, just above the base.
            icon.y = block.getModel() != nullptr ? block.cornerY + modelBaseRaise : base + modelBaseRaise;
        } else {
            // Follows the block's height: when height is twice halfCell this equals centreY +
            // reach, and a lower height brings the icon down by the difference.
            icon.y = block.centreY + block.height - Block::halfCell + faceOffset;
        }
        break;
    case FaceIndex::bottom:
        icon.y -= reach;
        break;
    case FaceIndex::minusX:
        icon.x -= reach;
        break;
    case FaceIndex::plusX:
        icon.x += reach;
        break;
    case FaceIndex::minusZ:
        icon.z -= reach;
        break;
    case FaceIndex::plusZ:
        icon.z += reach;
        break;
    default: {
        // Toward the camera.
        Camera* camera = layerCamera();
        if (camera == nullptr) {
            break;
        }
        const Vector3 eye = camera->getPosition();
        const float dx = eye.x - block.centreX;
        const float dy = eye.y - block.centreY;
        const float dz = eye.z - block.centreZ;
        const float length = std::sqrt(dx * dx + dy * dy + dz * dz);
        // A camera exactly at the centre gives length 0 and no direction, so the icon stays at the
        // centre. Otherwise it moves 50 units: an eye 60, 0, 80 away has length 100 and shifts it
        // by 30, 0, 40.
        if (length > 0.0f && std::isfinite(length)) {
            icon.x += dx / length * towardCameraDistance;
            icon.y += dy / length * towardCameraDistance;
            icon.z += dz / length * towardCameraDistance;
        }
        break;
    }
    }
}

void TerrainIconSystem::updateParticle(Particle* particle, int index)
{
    ParticleSystem::updateParticle(particle, index);
    if (particle->dead != 0 || eventSource == nullptr) {
        return;
    }
    auto found = links.find(particle);
    if (found == links.end()) {
        return;
    }
    IconLink& link = found->second;
    // The test for a rate of at least 0 makes the switch happen once. It also protects a removal
    // under way, whose rate of -0.15 would otherwise be replaced by the slower -0.075.
    if (link.type == flashIconType && particle->age > flashHoldSeconds && particle->rates[alphaRate] >= 0.0f) {
        particle->rates[alphaRate] = flashFadeRate;
    }
    if (const Block* block = link.block.get()) {
        placeOnBlock(*particle, link, *block);
    }
    // Alpha alone is not enough, because icons that fade in start at 0 with a rising rate and
    // would die at once. The erase comes last, since it makes both found and link invalid.
    if (particle->alpha <= 0.0f && particle->rates[alphaRate] < 0.0f) {
        particle->dead = 1;
        links.erase(found);
    }
}

void TerrainIconSystem::updateSystem()
{
    ParticleSystem::updateSystem();
}
