/*
 * Installs a hook that looks up a node's position in a turret model, loading each model at its
 * first request and answering later ones from a cache.
 */
#include "game/TurretModelNodes.h"

#include "engine/graphics/Pmb2Collection.h"
#include "engine/resources/BundleIndex.h"
#include "game/world/TurretHooks.h"

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace {

// The tag bits of the untagged model file.
constexpr int untaggedModel = 0;

// The node positions of a model, or null when the file cannot be read.
std::unique_ptr<Pmb2Collection> readNodes(const std::string& model)
{
    const std::string path = findBestVariant(model, untaggedModel);
    if (path.empty() || !bundleFileExists(path)) {
        return nullptr;
    }
    auto collection = std::make_unique<Pmb2Collection>();
    // These switches must be set before load, which does the reading.
    collection->loadGeometry = false;
    collection->loadMaterials = false;
    collection->loadTangentSpace = false;
    if (!collection->load(path)) {
        return nullptr;
    }
    return collection;
}

} // namespace

void installTurretModelNodes()
{
    // A map of unique_ptr cannot be copied, so the lambda holds it by shared_ptr; copies of the
    // lambda share one cache.
    auto models = std::make_shared<std::map<std::string, std::unique_ptr<Pmb2Collection>>>();
    turretHooks().modelNodePosition
        = [models](const std::string& model, const std::string& node) -> std::optional<std::array<float, 3>> {
        auto found = models->find(model);
        if (found == models->end()) {
            // A failed read is stored as null too, so a missing model is not tried again.
            found = models->emplace(model, readNodes(model)).first;
        }
        const Pmb2Collection* nodes = found->second.get();
        if (nodes == nullptr || !nodes->hasNode(node)) {
            return std::nullopt;
        }
        return nodes->getDummyPosition(node, 0.0f);
    };
}
