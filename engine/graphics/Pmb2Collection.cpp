#include "engine/graphics/Pmb2Collection.h"

#include "engine/core/Log.h"
#include "engine/graphics/CvBuffer.h"
#include "engine/graphics/GraphicsBootstrap.h"
#include "engine/graphics/IGraphics.h"
#include "engine/graphics/ModelSceneHooks.h"
#include "engine/resources/BundleIndex.h"
#include "engine/resources/CorvaneReadFile.h"
#include "engine/resources/ModelFileSettings.h"
#include "engine/resources/Pmb2JsonReader.h"
#include "engine/resources/Pmb2Reader.h"
#include "engine/resources/Pmb2Writer.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace {

constexpr int bundleLocation = 0;
constexpr std::size_t slotTangent = 2;
constexpr std::size_t slotBinormal = 3;
// The skin streams come from the "bone" section, never from the channel data.
constexpr std::int32_t firstSkinSlot = 15;

std::string lowerExtension(const std::string& path)
{
    const std::size_t dot = path.rfind('.');
    std::string extension = dot == std::string::npos ? std::string() : path.substr(dot + 1);
    std::transform(extension.begin(), extension.end(), extension.begin(),
        [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension;
}

} // namespace

std::string Pmb2Collection::companionPath(const std::string& filePath)
{
    const std::size_t dot = filePath.rfind('.');
    const std::size_t slash = filePath.rfind('/');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return filePath + ".xml";
    return filePath.substr(0, dot + 1) + "xml";
}

const CorvaneModelMaterial* Pmb2Collection::findMaterial(const std::string& name) const
{
    for (const auto& material : materials) {
        if (material->name == name)
            return material.get();
    }
    return nullptr;
}

const CorvaneModelMaterial* Pmb2Collection::materialAt(std::int32_t index) const
{
    if (index < 0 || static_cast<std::size_t>(index) >= materials.size())
        return nullptr;
    return materials[static_cast<std::size_t>(index)].get();
}

bool Pmb2Collection::load(const std::string& filePath)
{
    path = filePath;
    const std::string extension = lowerExtension(filePath);
    isJson = extension == "pmb2json";
    if (isJson)
        return loadJson();
    if (extension != "pmb2") {
        logMessage("Pmb2Collection::load - %s is not a model file", filePath.c_str());
        return false;
    }
    if (!bundleFileExists(filePath)) {
        logMessage("Pmb2Collection::load - %s is not in the bundle", filePath.c_str());
        return false;
    }
    if (loadMaterials) {
        const std::string companion = companionPath(filePath);
        CorvaneReadFile text;
        if (!bundleFileExists(companion) || !text.load(companion, bundleLocation)) {
            logMessage("Pmb2Collection::load - the companion document %s is missing or unreadable", companion.c_str());
            return false;
        }
        document = Data();
        document.parseXml(text.text());
    }
    CorvaneReadFile file;
    if (!file.load(filePath, bundleLocation)) {
        logMessage("Pmb2Collection::load - could not read %s", filePath.c_str());
        return false;
    }
    return loadBytes(file.data(), file.size());
}

bool Pmb2Collection::loadBytes(const std::uint8_t* data, std::int32_t size)
{
    const bool unlit = ModelFileSettings::of(path).unlit;
    ModelCompanionDocument companion;
    if (loadMaterials)
        companion.read(document, loadTangentSpace, unlit);
    Pmb2ReadOptions options;
    options.loadGeometry = loadGeometry;
    options.loadBounds = loadBounds;
    options.loadDummies = loadDummies;
    options.loadTangentSpace = loadTangentSpace;
    options.unlit = unlit;
    const bool useMaterials = loadMaterials;
    options.slotOfCode = [&companion, useMaterials](std::int32_t mesh, std::int32_t material, std::int32_t code) {
        return companion.slotOfCode(useMaterials ? material : -1, companion.lightmapChannelOf(mesh), code);
    };
    Pmb2File decoded;
    if (!Pmb2Reader::read(data, size, options, decoded))
        return false;
    for (Pmb2Mesh& mesh : decoded.meshes) {
        if (!loadMaterials)
            mesh.materialIndex = -1;
        else if (mesh.materialIndex < 0 || static_cast<std::size_t>(mesh.materialIndex) >= companion.materials.size()) {
            logMessage("Pmb2Collection::loadBytes - %s names a material the document does not have", path.c_str());
            return false;
        }
    }
    if (!setContents(std::move(decoded)) || !applyCompanion(companion)) {
        models.clear();
        return false;
    }
    finishLoading();
    return true;
}

void Pmb2Collection::setupRenderStates()
{
    ModelRenderStates::Options options;
    options.textureSetCount = textureSetCount;
    options.unlit = ModelFileSettings::of(path).unlit;
    options.cullBackFaces = cullBackFaces;
    options.hasBones = !bones.empty();
    options.manyTextureUnits = graphicsCapabilities().capManyTextureUnits;
    for (const auto& model : models) {
        model->renderStates.setup(*model, materialAt(model->materialIndex), options);
    }
}

bool Pmb2Collection::applyCompanion(ModelCompanionDocument& companion)
{
    for (const ModelRenderObject& object : companion.renderObjects) {
        if (object.model < 0 || static_cast<std::size_t>(object.model) >= models.size()) {
            logMessage("Pmb2Collection::applyCompanion - a render object names a model the file does not have");
            return false;
        }
        CorvaneModel& model = *models[static_cast<std::size_t>(object.model)];
        model.shaderName = object.shader;
        model.setLightmap(object.lightmapChannel, object.lightmapTexture);
    }
    materials = std::move(companion.materials);
    textureSetCount = companion.textureSetCount;
    cullBackFaces = companion.cullBackFaces;
    for (const auto& [name, range] : companion.clips) {
        addClip(name, range.first, range.second);
        addClip(name + "_reverse", range.second, range.first);
    }
    return true;
}

bool Pmb2Collection::loadJson()
{
    Pmb2JsonModel model;
    if (!Pmb2JsonReader::load(path, bundleLocation, model))
        return false;
    for (const Pmb2JsonMaterial& source : model.materials) {
        auto material = std::make_unique<CorvaneModelMaterial>();
        material->name = source.name;
        material->index = static_cast<std::int32_t>(materials.size());
        material->ambient = material->diffuse = material->specular = { 150, 150, 150 };
        material->glossiness = 0.2f;
        material->specularIntensity = 0.2f;
        material->alphaOverride = true;
        for (const Pmb2JsonMap& map : source.maps) {
            if (CorvaneModelMaterialMap* created = material->createMap(map.map, true)) {
                created->setTexture(map.texture);
                if (map.map == CorvaneModelMaterialMap::normal)
                    created->method = 0;
            }
        }
        materials.push_back(std::move(material));
    }
    if (!setContents(std::move(model.file)))
        return false;
    finishLoading();
    return true;
}

bool Pmb2Collection::save(const std::string& filePath, int location) const
{
    Pmb2File file;
    if (!contents(file)) {
        logMessage("Pmb2Collection::save - %s keeps streams only on the GPU; nothing was written", path.c_str());
        return false;
    }
    return Pmb2Writer::save(file, filePath, location);
}

bool Pmb2Collection::readVertexSource(Pmb2File& decoded) const
{
    if (isJson || !Pmb2Reader::isSectionedVersion(version))
        return false;
    CorvaneReadFile file;
    if (!bundleFileExists(path) || !file.load(path, bundleLocation)) {
        logMessage("Pmb2Collection::readVertexSource - could not read %s again", path.c_str());
        return false;
    }
    Pmb2ReadOptions options;
    options.loadBounds = false;
    options.loadDummies = false;
    options.loadTangentSpace = loadTangentSpace;
    options.unlit = ModelFileSettings::of(path).unlit;
    // Each channel goes back to the slot it filled at the load.
    options.slotOfCode = [this](std::int32_t mesh, std::int32_t, std::int32_t code) {
        if (mesh < 0 || static_cast<std::size_t>(mesh) >= models.size())
            return -1;
        const auto& codes = models[static_cast<std::size_t>(mesh)]->channelCodes;
        const auto found = std::find(codes.begin(), codes.end(), code);
        return found == codes.end() ? -1 : static_cast<std::int32_t>(found - codes.begin());
    };
    if (!Pmb2Reader::read(file.data(), file.size(), options, decoded))
        return false;
    bool same = decoded.meshes.size() == models.size();
    for (std::size_t i = 0; same && i < models.size(); ++i) {
        const Pmb2Mesh& mesh = decoded.meshes[i];
        const CorvaneModel& model = *models[i];
        same = mesh.vertexCount == model.vertexCount && mesh.triangleCount == model.triangleCount
            && mesh.indexType == model.indexType;
    }
    if (!same)
        logMessage("Pmb2Collection::readVertexSource - %s no longer matches the loaded models", path.c_str());
    return same;
}

void Pmb2Collection::reloadVertexData()
{
    Pmb2File decoded;
    if (!readVertexSource(decoded))
        return;
    for (std::size_t i = 0; i < models.size(); ++i) {
        CorvaneModel& model = *models[i];
        for (Pmb2Channel& channel : decoded.meshes[i].channels) {
            if (channel.slot < 0 || channel.slot >= firstSkinSlot || channel.data.empty())
                continue;
            VertexStream& stream = model.streams[static_cast<std::size_t>(channel.slot)];
            if (model.channelCodes[static_cast<std::size_t>(channel.slot)] != channel.code || stream.data() != nullptr
                || stream.bufferId() != 0)
                continue;
            stream.setExternalData(static_cast<std::uint16_t>(channel.keyframeCount), &timeline);
            if (!stream.resize(static_cast<std::uint32_t>(model.vertexCount))
                || channel.data.size() > std::size_t(stream.capacity()) * stream.elementSize() * stream.keyframeCount())
                continue;
            std::memcpy(stream.data(), channel.data.data(), channel.data.size());
            stream.setKeyframeMap(std::move(channel.keyframeIndex));
            if (!model.geometry.hasStream(&stream))
                model.geometry.addStream(&stream);
        }
    }
}

void Pmb2Collection::loadShadowSource()
{
    if (std::all_of(models.begin(), models.end(), [](const auto& model) { return model->hasShadowData(2); }))
        return;
    Pmb2File decoded;
    if (!readVertexSource(decoded))
        return;
    for (std::size_t i = 0; i < models.size(); ++i) {
        CorvaneModel& model = *models[i];
        if (model.hasShadowData(2))
            continue;
        for (Pmb2Channel& channel : decoded.meshes[i].channels) {
            if (channel.slot != Pmb2Reader::slotPosition || channel.data.empty())
                continue;
            VertexStream positions;
            if (!positions.init(0, channel.componentType, static_cast<std::uint8_t>(channel.components),
                    static_cast<std::uint32_t>(model.vertexCount), channel.normalised))
                break;
            positions.setExternalData(static_cast<std::uint16_t>(channel.keyframeCount), &timeline);
            if (!positions.allocate())
                break;
            std::memcpy(positions.data(), channel.data.data(), channel.data.size());
            positions.setKeyframeMap(std::move(channel.keyframeIndex));
            model.buildShadowMesh(positions, decoded.meshes[i].indices);
            break;
        }
    }
}

void Pmb2Collection::refreshMapStates(bool allMaps)
{
    using M = CorvaneModelMaterialMap;
    for (const auto& model : models) {
        const CorvaneModelMaterial* material = materialAt(model->materialIndex);
        if (material == nullptr)
            continue;
        const M& m2 = material->maps[M::normal];
        const M& m3 = material->maps[M::specular];
        const M& m4 = material->maps[M::reflection];
        const M& m5 = material->maps[M::gloss];
        model->renderStates.forEach([&](RenderState& state, std::int32_t set) {
            state.setTexture(TextureSlot::NORMAL_MAP, ModelRenderStates::textureOf(m2.mainTextureFor(set)));
            state.setNormalMapEnabled(m2.present());
            if (!allMaps)
                return;
            state.setTexture(TextureSlot::SPECULAR_MAP, ModelRenderStates::textureOf(m3.mainTextureFor(set)));
            state.setSpecularMapEnabled(m3.present());
            if (m3.present())
                state.setSpecularityEnabled(true);
            state.setTexture(TextureSlot::GLOSS_MAP, ModelRenderStates::textureOf(m2.mainTextureFor(set)));
            state.setGlossMapEnabled(m5.present());
            state.setTexture(TextureSlot::REFLECTION_MAP, ModelRenderStates::textureOf(m4.mainTextureFor(set)));
            state.setReflectionMapEnabled(m4.present());
        });
    }
}

void Pmb2Collection::reuploadReleasedModels()
{
    const GraphicsLock lock;
    for (const auto& model : models) {
        if (model->uploaded && model->vertexBuffer == nullptr)
            model->uploadVertexBuffers(model->keepCpuData);
    }
}

namespace {

// Queues the model's vertex buffer for deletion and clears the streams that lived in it,
// but for the slots `keep` names.
void dropVertexBuffer(CorvaneModel& model, bool keepTangentSlots)
{
    const GraphicsLock lock;
    for (std::size_t slot = 0; slot < model.streams.size(); ++slot) {
        VertexStream& stream = model.streams[slot];
        if (stream.bufferId() == 0 || (keepTangentSlots && (slot == slotTangent || slot == slotBinormal)))
            continue;
        model.geometry.removeStream(&stream);
        stream.clear();
    }
    if (IGraphics* graphics = getGraphics())
        graphics->releaseVertexBuffer(std::move(model.vertexBuffer));
    model.vertexBuffer.reset();
}

} // namespace

void Pmb2Collection::releaseExtraMaterialMaps()
{
    for (const auto& material : materials)
        material->maps[CorvaneModelMaterialMap::normal].setEnabled(false);
    bool released = false;
    for (const auto& model : models) {
        const bool tangentOnGpu
            = model->streams[slotTangent].bufferId() != 0 || model->streams[slotBinormal].bufferId() != 0;
        if (!tangentOnGpu || model->vertexBuffer == nullptr)
            continue;
        dropVertexBuffer(*model, false);
        released = true;
    }
    loadTangentSpace = false;
    if (released) {
        reloadVertexData();
        reuploadReleasedModels();
        if (const auto& clear = ModelSceneCalls::instance().clearRenderCaches)
            clear();
    }
    refreshMapStates(false);
}

void Pmb2Collection::restoreExtraMaterialMaps()
{
    using M = CorvaneModelMaterialMap;
    for (const auto& material : materials) {
        for (int which : { M::normal, M::specular, M::gloss, M::reflection, M::bump })
            material->maps[static_cast<std::size_t>(which)].setEnabled(true);
    }
    for (const auto& model : models) {
        const bool missing = (model->channelCodes[slotTangent] >= 0 && model->streams[slotTangent].data() == nullptr
                                 && model->streams[slotTangent].bufferId() == 0)
            || (model->channelCodes[slotBinormal] >= 0 && model->streams[slotBinormal].data() == nullptr
                && model->streams[slotBinormal].bufferId() == 0);
        if (model->uploaded && missing && model->vertexBuffer != nullptr)
            dropVertexBuffer(*model, true);
    }
    refreshMapStates(true);
    loadTangentSpace = true;
    reloadVertexData();
    if (const auto& clear = ModelSceneCalls::instance().clearRenderCaches)
        clear();
    reuploadReleasedModels();
}
