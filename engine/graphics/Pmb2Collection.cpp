#include "engine/graphics/Pmb2Collection.h"

#include "engine/core/Log.h"
#include "engine/graphics/GraphicsBootstrap.h"
#include "engine/resources/BundleIndex.h"
#include "engine/resources/CorvaneReadFile.h"
#include "engine/resources/ModelFileSettings.h"
#include "engine/resources/Pmb2JsonReader.h"
#include "engine/resources/Pmb2Reader.h"
#include "engine/resources/Pmb2Writer.h"

#include <algorithm>
#include <cctype>

namespace {

constexpr int bundleLocation = 0;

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
    setupRenderStates();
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
        const CorvaneModelMaterial* material
            = model->materialIndex >= 0 && static_cast<std::size_t>(model->materialIndex) < materials.size()
            ? materials[static_cast<std::size_t>(model->materialIndex)].get()
            : nullptr;
        model->renderStates.setup(*model, material, options);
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
        model.lightmapChannel = object.lightmapChannel;
        model.lightmapTexture = object.lightmapTexture;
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
                created->mainTexture = map.texture;
                if (map.map == CorvaneModelMaterialMap::normal)
                    created->method = 0;
            }
        }
        materials.push_back(std::move(material));
    }
    if (!setContents(std::move(model.file)))
        return false;
    finishLoading();
    setupRenderStates();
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
