// Pmb2Collection: the model collection read from "pmb2" and "pmb2json" files, with the
// materials of its companion document, and written back as "pmb2".
#pragma once

#include "engine/graphics/CorvaneModelCollection.h"
#include "engine/graphics/CorvaneModelMaterial.h"
#include "engine/resources/Data.h"

#include <memory>
#include <string>
#include <vector>

class Pmb2Collection : public CorvaneModelCollection {
public:
    // Reads the file by its lower-cased extension ("pmb2" or "pmb2json") from the bundle;
    // false with a log line for a missing, unreadable or refused file (the collection then
    // holds no models).
    bool load(const std::string& filePath);
    // Reads a decoded "pmb2" file's bytes (the companion document already in `document`).
    bool loadBytes(const std::uint8_t* data, std::int32_t size);
    // Writes the collection as a sectioned file at a location (CorvaneWriteFile); false when
    // a stream lives only on the GPU or the write fails.
    bool save(const std::string& filePath, int location) const;

    const CorvaneModelMaterial* findMaterial(const std::string& name) const;
    const CorvaneModelMaterial* materialAt(std::int32_t index) const override;
    std::int32_t getTextureSetCount() const override { return textureSetCount; }

    // Re-reads, from the file the collection was loaded from, the vertex data of every
    // declared stream that has neither data nor a GPU buffer (the skin streams excepted).
    // Nothing for a "pmb2json" or legacy collection, or when the file no longer matches.
    void reloadVertexData() override;
    // Builds the shadow mesh of every model that has none from the positions and indices of
    // the file.
    void loadShadowSource() override;
    // The lower lighting quality: normal maps off, tangent-space streams dropped (buffers
    // holding them released and rebuilt without them), the render states following.
    void releaseExtraMaterialMaps();
    // The higher lighting quality: every extra map on again, tangent-space streams read back
    // from the file, buffers rebuilt.
    void restoreExtraMaterialMaps();

    bool loadGeometry = true;
    bool loadBounds = true;
    bool loadDummies = true;
    bool loadMaterials = true;
    bool loadTangentSpace = true;
    bool cullBackFaces = false;
    bool isJson = false;
    std::int32_t textureSetCount = 1;
    Data document;
    std::vector<std::unique_ptr<CorvaneModelMaterial>> materials;

    // The companion path: the extension (only) replaced by "xml".
    static std::string companionPath(const std::string& filePath);

    // Sets up every model's render states from its material (unlit files and back-face
    // culling included).
    void setupRenderStates() override;

private:
    bool loadJson();
    // The file read again for its vertex data; false (with a log line) when it cannot be read
    // or no longer has the models' shapes.
    bool readVertexSource(Pmb2File& decoded) const;
    void refreshMapStates(bool allMaps);
    // Uploads again, under the graphics lock, every uploaded model that has no buffer now.
    void reuploadReleasedModels();
    bool applyCompanion(ModelCompanionDocument& companion);
};
