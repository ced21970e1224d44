// The fixture of the model tests: small model files written into a temporary bundle folder.
#pragma once

#include "DisplayTestFixture.h"
#include "engine/display/Model.h"
#include "engine/display/SkeletalAnimation.h"
#include "engine/graphics/Pmb2Collection.h"
#include "engine/resources/BundleIndex.h"
#include "engine/resources/Data.h"
#include "engine/resources/Pmb2Writer.h"
#include "tests/engine/resources/Pmb2TestFiles.h"
#include "tests/engine/resources/TempFolder.h"
#include "tools/AnimGenerator.h"

#include <string>
#include <string_view>
#include <vector>

// Registers the skeletal animation described by `text` (the animation generator's language)
// under `baseName`, finished and ready for bone controllers.
inline void registerAnimationText(const char* text, const std::string& baseName)
{
    AnimDescription d;
    std::string error;
    ASSERT_TRUE(AnimGenerator::parse(text, d, error)) << error;
    Data clips;
    clips.parseXml(AnimGenerator::clipList(d));
    SkeletalAnimation a;
    ASSERT_TRUE(parseSkeletalAnimation(AnimGenerator::encode(AnimGenerator::build(d)), &clips, a));
    finishSkeletalAnimation(*registerSkeletalAnimation(baseName, std::move(a)));
    loadAllSkeletalAnimations();
}

// Writes model files into a temporary bundle folder.
struct ModelFiles {
    // A frame model (no bones; with `skeletal` the file's two bones "Root" and "arm" and its
    // node "right hand" on "arm") with one mesh per name, scale 100 and base height 0.5; a mesh
    // whose index is in `far` has its bounds moved 10^6 units along x.
    void install(const std::string& file, const std::vector<std::string>& meshes, const std::vector<int>& far = {},
        bool skeletal = false)
    {
        Pmb2File data = smallCollection();
        if (!skeletal) {
            data.bones.clear();
            data.attachments.clear();
        }
        Pmb2Mesh mesh = data.meshes[0];
        mesh.hasSkin = skeletal;
        data.meshes.clear();
        for (const std::string& name : meshes) {
            mesh.name = name;
            data.meshes.push_back(mesh);
        }
        for (int index : far) {
            for (auto& sphere : data.meshes[static_cast<std::size_t>(index)].spheres)
                sphere[0] += 1.0e6f;
        }
        std::vector<std::uint8_t> bytes;
        ASSERT_TRUE(Pmb2Writer::write(data, bytes));
        folder.write(file, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
        folder.write(Pmb2Collection::companionPath(file),
            "<?xml?>\n<materialSets><materials><name>m</name></materials></materialSets>");
    }
    // The bundle reads its folder once: every file is written before this.
    void ready() { setBundlePath(folder.path()); }

    TempFolder folder;
};

class ModelTest : public DisplayTest, public ModelFiles {
protected:
    void SetUp() override
    {
        DisplayTest::SetUp();
        ModelData::resetForTest();
        Model::resetForTest();
    }
    void TearDown() override
    {
        ModelData::resetForTest();
        Model::resetForTest();
        setBundlePath("/");
        DisplayTest::TearDown();
    }

    static std::vector<std::string> drawnMeshes(const Model& model)
    {
        std::vector<std::string> out;
        for (const ModelDrawEntry& entry : model.getDrawEntries())
            out.push_back(entry.mesh->name);
        return out;
    }
};
