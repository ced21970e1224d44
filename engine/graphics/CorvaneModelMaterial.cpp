/*
 * Turns a parsed companion document into materials, texture sets, render objects and clips, and
 * keeps each map's texture uses in step with the names in its slots. ModelCompanionDocument::read
 * builds the materials first, through readMaterial and readMap, then matches texture-set names
 * against the finished maps and adds the alternatives. Slot setters that change a name go through
 * syncTextures, which takes uses for the new names and drops the old ones. A material's position
 * in the vector is the index that slotOfCode later expects.
 */
#include "engine/graphics/CorvaneModelMaterial.h"

#include "engine/graphics/TextureData.h"
#include "engine/resources/BundleIndex.h"
#include "engine/resources/Data.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float tilingTolerance = 0.001f;
constexpr std::int32_t firstFixedCode = 4;
constexpr std::int32_t lastFixedCode = 8;
constexpr std::int32_t slotTextureCoordinates = 5;
constexpr std::int32_t slotLightmap = 6;
constexpr std::int32_t slotMixMask = 11;

// The items of a node: the node itself, then its repeats.
std::vector<const Data*> itemsOf(const Data* node)
{
    std::vector<const Data*> list;
    if (node == nullptr)
        return list;
    list.push_back(node);
    for (const auto& [index, item] : node->items)
        list.push_back(&item);
    return list;
}

// An absent child reads as a default here and in the helpers below: no text, 0 or 0.0. Call sites
// can therefore read a sparse document without checks.
std::string textOf(const Data& node, const char* name)
{
    const Data* child = node.findChild(name);
    return child != nullptr ? child->text : std::string();
}

std::int32_t intOf(const Data& node, const char* name)
{
    const Data* child = node.findChild(name);
    return child != nullptr ? child->intValue : 0;
}

double doubleOf(const Data* node)
{
    return node != nullptr ? node->number : 0.0;
}

std::array<float, 3> colourOf(const Data& node, const char* name)
{
    const Data* colour = node.findChild(name);
    if (colour == nullptr)
        return {};
    return { static_cast<float>(doubleOf(colour->findChild("r"))), static_cast<float>(doubleOf(colour->findChild("g"))),
        static_cast<float>(doubleOf(colour->findChild("b"))) };
}

struct MapRule {
    const char* name;
    int map;
    bool enabledAlways;
};

// Document map names and the map each one fills. Two names share the specular map, and
// readMaterial decides between them; only the diffuse map is enabled without tangent space.
constexpr MapRule mapRules[] = {
    { "Diffuse Color", CorvaneModelMaterialMap::diffuse, true },
    { "Bump", CorvaneModelMaterialMap::bump, false },
    { "Normal", CorvaneModelMaterialMap::normal, false },
    { "Specular Level", CorvaneModelMaterialMap::specular, false },
    { "Specular Color", CorvaneModelMaterialMap::specular, false },
    { "Reflection", CorvaneModelMaterialMap::reflection, false },
    { "Glossiness", CorvaneModelMaterialMap::gloss, false },
};

// Expects a map whose enabled state is already final, because the setters called here take or skip
// texture uses according to it.
void readMap(CorvaneModelMaterialMap& map, const Data& item, bool isNormal)
{
    map.setTexture(textOf(item, "texture"));
    map.channel = intOf(item, "channel");
    // A normal map without a method child ends with method 0, while the other maps keep the
    // default 255.
    if (isNormal)
        map.method = static_cast<std::uint8_t>(intOf(item, "method"));
    if (item.hasChild("mixMaskChannel"))
        map.mixMaskChannel = intOf(item, "mixMaskChannel");
    if (item.hasChild("mixMask"))
        map.setMixMask(textOf(item, "mixMask"));
    const std::vector<const Data*> mixes = itemsOf(item.findChild("mixes"));
    const Data* tilingsX = item.findChild("mixTilingsX");
    const Data* tilingsY = item.findChild("mixTilingsY");
    // Entry 0 is the main texture and replaces the one set above; entries 1 to 3 are the mixes.
    // With maxMixes at 3 the loop takes at most four entries and ignores the rest. A missing
    // tiling is passed on as 0.
    for (std::size_t k = 0; k < mixes.size() && k <= CorvaneModelMaterialMap::maxMixes; ++k) {
        const auto index = static_cast<std::int32_t>(k);
        map.setMix(k, mixes[k]->text,
            static_cast<float>(doubleOf(tilingsX != nullptr ? tilingsX->findItem(index) : nullptr)),
            static_cast<float>(doubleOf(tilingsY != nullptr ? tilingsY->findItem(index) : nullptr)));
    }
}

void readMaterial(CorvaneModelMaterial& material, const Data& item, bool tangentSpace, bool unlit)
{
    material.name = textOf(item, "name");
    if (item.hasChild("shader"))
        material.shader = textOf(item, "shader");
    material.ambient = colourOf(item, "ambient");
    material.diffuse = colourOf(item, "diffuse");
    material.specular = colourOf(item, "specular");
    material.glossiness = static_cast<float>(doubleOf(item.findChild("glossiness")));
    material.specularIntensity = static_cast<float>(doubleOf(item.findChild("specularIntensity")));
    material.emission = static_cast<float>(doubleOf(item.findChild("emission")));
    material.alphaOverride = intOf(item, "alphaOverride") != 0;
    material.hasAlpha = intOf(item, "hasAlpha") != 0;
    const std::vector<const Data*> maps = itemsOf(item.findChild("maps"));
    // The level map wins over the colour map wherever the two stand in the list, so the whole list
    // is searched before a map is created.
    bool hasSpecularLevel = false;
    for (const Data* map : maps)
        hasSpecularLevel = hasSpecularLevel || textOf(*map, "name") == "Specular Level";
    for (const Data* map : maps) {
        const std::string name = textOf(*map, "name");
        for (const MapRule& rule : mapRules) {
            if (name != rule.name)
                continue;
            if ((rule.map == CorvaneModelMaterialMap::normal && unlit)
                || (name == "Specular Color" && hasSpecularLevel))
                break;
            // createMap returns null for a map that already exists, so with duplicate names the
            // first entry is kept and later ones are ignored.
            if (CorvaneModelMaterialMap* created = material.createMap(rule.map, false)) {
                created->setEnabled(rule.enabledAlways || tangentSpace);
                readMap(*created, *map, rule.map == CorvaneModelMaterialMap::normal);
            }
            break;
        }
    }
}

// Adds replacement j as the alternative for texture set j + 1 in each slot that holds base. With
// base a and replacements b and c, a map whose main texture is a, with no alternatives yet, gets b
// and c, and mainTextureFor(2) then returns c.
void addTextureSet(CorvaneModelMaterialMap& map, const std::string& base, const std::vector<std::string>& replacements)
{
    for (std::size_t j = 0; j < replacements.size(); ++j) {
        const std::string& replacement = replacements[j];
        if (map.mainTexture == base)
            map.addMainSetTexture(replacement);
        if (map.mixMask == base)
            map.addMixMaskSetTexture(replacement);
        for (std::size_t k = 0; k < map.mixes.size(); ++k) {
            if (map.mixes[k] == base)
                map.setMixSetTexture(static_cast<std::int32_t>(j + 1), k + 1, replacement);
        }
    }
}

} // namespace

CorvaneModelMaterialMap::~CorvaneModelMaterialMap()
{
    releaseAll();
}

CorvaneModelMaterialMap::CorvaneModelMaterialMap(CorvaneModelMaterialMap&& other) noexcept
{
    *this = std::move(other);
}

// Hands texture uses over without changing their counts: this map releases its own, then takes
// over the other's retained list.
CorvaneModelMaterialMap& CorvaneModelMaterialMap::operator=(CorvaneModelMaterialMap&& other) noexcept
{
    if (this == &other)
        return *this;
    releaseAll();
    channel = other.channel;
    enabled = other.enabled;
    real = other.real;
    method = other.method;
    hasTiling = other.hasTiling;
    mixMaskChannel = other.mixMaskChannel;
    mainTexture = std::move(other.mainTexture);
    mainSetTextures = std::move(other.mainSetTextures);
    mixMask = std::move(other.mixMask);
    mixMaskSetTextures = std::move(other.mixMaskSetTextures);
    mixes = std::move(other.mixes);
    mixSetTextures = std::move(other.mixSetTextures);
    mixTilings = std::move(other.mixTilings);
    retained = std::move(other.retained);
    discreteAlphaNames = std::move(other.discreteAlphaNames);
    // The source must be left without retained names, or its destructor would release uses that
    // now belong to this map.
    other.retained.clear();
    return *this;
}

std::vector<std::string> CorvaneModelMaterialMap::slotNames() const
{
    std::vector<std::string> names;
    auto add = [&names](const std::string& name) {
        if (!name.empty())
            names.push_back(name);
    };
    add(mainTexture);
    std::for_each(mainSetTextures.begin(), mainSetTextures.end(), add);
    add(mixMask);
    std::for_each(mixMaskSetTextures.begin(), mixMaskSetTextures.end(), add);
    std::for_each(mixes.begin(), mixes.end(), add);
    for (const auto& list : mixSetTextures)
        std::for_each(list.begin(), list.end(), add);
    return names;
}

void CorvaneModelMaterialMap::syncTextures()
{
    std::vector<std::string> wanted = present() ? slotNames() : std::vector<std::string> {};
    // New uses are taken before the old ones go, so a texture named both before and after the
    // change does not lose its last use in between.
    for (const std::string& name : wanted) {
        if (TextureData* texture = TextureData::getOrCreate(name))
            texture->retain();
    }
    releaseAll();
    retained = std::move(wanted);
    // Built from all named slots even when the map is disabled, so hasDiscreteAlphaVariant does
    // not depend on present().
    discreteAlphaNames.clear();
    for (const std::string& name : slotNames()) {
        if (hasVariant(name, discreteAlphaTag))
            discreteAlphaNames.push_back(name);
    }
}

void CorvaneModelMaterialMap::releaseAll()
{
    // Uses find rather than getOrCreate, so a texture already gone from the registry is skipped
    // instead of being created again.
    for (const std::string& name : retained) {
        if (TextureData* texture = TextureData::find(name))
            texture->release();
    }
    retained.clear();
}

bool CorvaneModelMaterialMap::hasDiscreteAlphaVariant(const std::string& name) const
{
    return std::find(discreteAlphaNames.begin(), discreteAlphaNames.end(), name) != discreteAlphaNames.end();
}

void CorvaneModelMaterialMap::setEnabled(bool on)
{
    if (!real || enabled == on)
        return;
    // Must change before the sync, which reads it through present().
    enabled = on;
    syncTextures();
}

void CorvaneModelMaterialMap::setTexture(const std::string& name)
{
    mainTexture = name;
    syncTextures();
}

void CorvaneModelMaterialMap::addMainSetTexture(const std::string& name)
{
    mainSetTextures.push_back(name);
    syncTextures();
}

void CorvaneModelMaterialMap::setMixMask(const std::string& name)
{
    mixMask = name;
    syncTextures();
}

void CorvaneModelMaterialMap::addMixMaskSetTexture(const std::string& name)
{
    mixMaskSetTextures.push_back(name);
    syncTextures();
}

void CorvaneModelMaterialMap::setMix(std::size_t index, const std::string& name, float tilingX, float tilingY)
{
    // Tilings are appended, not stored at index, so calls have to come in the order 0, 1, 2 for
    // pair k to belong to entry k.
    mixTilings.emplace_back(tilingX, tilingY);
    // A tiling of 1.0005 still counts as 1, while 1.01 on either axis sets hasTiling, and a later
    // mix does not clear it.
    if (std::fabs(tilingX - 1.0f) >= tilingTolerance || std::fabs(tilingY - 1.0f) >= tilingTolerance)
        hasTiling = true;
    if (index == 0)
        setTexture(name);
    else if (mixes.size() < maxMixes) {
        mixes.push_back(name);
        syncTextures();
    }
}

void CorvaneModelMaterialMap::setMixSetTexture(std::int32_t set, std::size_t index, const std::string& name)
{
    if (set < 1)
        return;
    // Set 2 goes to mainSetTextures[1]. A set past the end is appended at the next position: with
    // one alternative stored, a name given for set 5 becomes the one for set 2.
    if (index == 0) {
        const auto slot = static_cast<std::size_t>(set - 1);
        if (slot < mainSetTextures.size())
            mainSetTextures[slot] = name;
        else
            mainSetTextures.push_back(name);
    } else {
        // List k - 1 holds the alternatives of mix k (mixes[k - 1]); a document cannot grow
        // more lists than the map has mixes.
        if (index > mixes.size())
            return;
        if (mixSetTextures.size() < index)
            mixSetTextures.resize(index);
        // The set number does not choose the position here, so the alternatives of a mix must
        // arrive in set order.
        mixSetTextures[index - 1].push_back(name);
    }
    syncTextures();
}

const std::string& CorvaneModelMaterialMap::mainTextureFor(std::int32_t set) const
{
    if (set <= 0 || static_cast<std::size_t>(set) > mainSetTextures.size())
        return mainTexture;
    return mainSetTextures[static_cast<std::size_t>(set - 1)];
}

CorvaneModelMaterialMap* CorvaneModelMaterial::createMap(int which, bool enabled)
{
    if (which < 0 || which >= CorvaneModelMaterialMap::mapCount || maps[static_cast<std::size_t>(which)].real)
        return nullptr;
    CorvaneModelMaterialMap& map = maps[static_cast<std::size_t>(which)];
    map = CorvaneModelMaterialMap();
    map.real = true;
    map.setEnabled(enabled);
    return &map;
}

// Appends to materials, renderObjects and clips without clearing them, so it expects a fresh
// object; material indices also start at 0 on each call.
void ModelCompanionDocument::read(const Data& document, bool tangentSpace, bool unlit)
{
    const Data* sets = document.findChild("textureSets");
    // Counts the names in the first texture set, the base included: a base with two replacements
    // gives 3. No sets, or a set without names, gives 1.
    textureSetCount = 1;
    if (sets != nullptr)
        textureSetCount
            = std::max<std::int32_t>(1, static_cast<std::int32_t>(itemsOf(sets->findChild("texture")).size()));
    const Data* properties = document.findChild("properties");
    cullBackFaces = properties != nullptr && intOf(*properties, "cullBackFaces") == 1;
    const Data* materialSets = document.findChild("materialSets");
    const std::vector<const Data*> items
        = materialSets != nullptr ? itemsOf(materialSets->findChild("materials")) : std::vector<const Data*> {};
    for (std::size_t i = 0; i < items.size(); ++i) {
        auto material = std::make_unique<CorvaneModelMaterial>();
        material->index = static_cast<std::int32_t>(i);
        readMaterial(*material, *items[i], tangentSpace, unlit);
        materials.push_back(std::move(material));
    }
    // Runs after the materials are complete, since it matches names already stored in their maps.
    // The first name is the base and the rest are its replacements.
    for (const Data* set : itemsOf(sets)) {
        const std::vector<const Data*> names = itemsOf(set->findChild("texture"));
        if (names.empty())
            continue;
        std::vector<std::string> replacements;
        for (std::size_t j = 1; j < names.size(); ++j)
            replacements.push_back(names[j]->text);
        for (const auto& material : materials) {
            for (CorvaneModelMaterialMap& map : material->maps) {
                // Disabled maps get no alternatives, so enabling one later leaves it with only its
                // own textures.
                if (map.present())
                    addTextureSet(map, names[0]->text, replacements);
            }
        }
    }
    for (const Data* object : itemsOf(document.findChild("renderObjects"))) {
        // A render object lacking either lightmap entry is dropped whole, its shader included.
        if (!object->hasChild("lightmapChannel") || !object->hasChild("lightmapTexture"))
            continue;
        renderObjects.push_back(ModelRenderObject { intOf(*object, "index"), textOf(*object, "shader"),
            intOf(*object, "lightmapChannel"), textOf(*object, "lightmapTexture") });
    }
    if (const Data* animations = document.findChild("animations")) {
        for (const auto& [name, clip] : animations->children)
            clips.emplace_back(name, std::make_pair(intOf(clip, "start"), intOf(clip, "end")));
    }
}

// The checks run in a fixed order and the first match decides. For a material with only a diffuse
// map, on channel 1 with mix mask channel 0, and lightmap channel 2, code 1 gives slot 5, code 0
// gives 11, code 2 gives 6 and code 6 gives 2. A lightmap sharing channel 1 would still give 5.
std::int32_t ModelCompanionDocument::slotOfCode(
    std::int32_t materialIndex, std::int32_t lightmapChannel, std::int32_t code) const
{
    if (code >= firstFixedCode && code <= lastFixedCode)
        return code - firstFixedCode;
    if (materialIndex >= 0 && static_cast<std::size_t>(materialIndex) < materials.size()) {
        const auto& maps = materials[static_cast<std::size_t>(materialIndex)]->maps;
        const CorvaneModelMaterialMap& diffuse = maps[CorvaneModelMaterialMap::diffuse];
        // Tests real and not present(), so a map that exists but is disabled still claims its
        // channel.
        if (diffuse.real && diffuse.channel == code)
            return slotTextureCoordinates;
        if (diffuse.real && diffuse.mixMaskChannel == code)
            return slotMixMask;
        for (int which : { CorvaneModelMaterialMap::normal, CorvaneModelMaterialMap::specular }) {
            if (maps[static_cast<std::size_t>(which)].real && maps[static_cast<std::size_t>(which)].channel == code)
                return slotTextureCoordinates;
        }
    }
    if (lightmapChannel != -1 && lightmapChannel == code)
        return slotLightmap;
    return -1;
}

std::int32_t ModelCompanionDocument::lightmapChannelOf(std::int32_t model) const
{
    // When several render objects name the same model, the last one decides.
    std::int32_t channel = -1;
    for (const ModelRenderObject& object : renderObjects) {
        if (object.model == model)
            channel = object.lightmapChannel;
    }
    return channel;
}
