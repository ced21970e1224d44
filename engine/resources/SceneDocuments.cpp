/*
 * Keeps a single SceneState for the process and answers queries from it. A successful
 * loadSceneFile selects the current document; hasScene and findScene search that document, and the
 * node findScene returns is what findSceneObjects filters. The returned pointers lead into the
 * cached trees, so they are not owned by the caller. Properties are a separate table that
 * collectSceneProperties fills and getSceneProperty reads, and switching documents does not clear
 * it.
 */
#include "engine/resources/SceneDocuments.h"

#include "engine/resources/CorvaneReadFile.h"
#include "engine/resources/FileSystem.h"

#include <map>

namespace {

struct SceneState {
    std::map<std::string, Data, std::less<>> cache;
    // Points into a cache entry. Adding entries to a std::map does not move existing ones, so
    // later loads leave it valid.
    Data* current = nullptr;
    std::string currentName;
    std::int32_t currentVersion = 0;
    std::map<std::string, std::string, std::less<>> properties;
    std::string bundleName;
};

SceneState& scenes()
{
    static SceneState instance;
    return instance;
}

} // namespace

Data* loadSceneFile(std::string_view name)
{
    SceneState& state = scenes();
    std::string fileName(name);
    if (fileName.empty()) {
        fileName = state.bundleName + ".corvane";
    }
    auto entry = state.cache.find(fileName);
    if (entry == state.cache.end()) {
        CorvaneReadFile file(fileName, LocationBundle);
        // Returns before the cache or current document is touched, so a failed name is tried again
        // on the next call.
        if (!file.isLoaded()) {
            return nullptr;
        }
        entry = state.cache.emplace(fileName, Data {}).first;
        entry->second.parseXml(file.text());
    }
    Data& document = entry->second;
    state.current = &document;
    state.currentName = fileName;
    Data& version = document.child("version");
    state.currentVersion = version.intValue;
    return &version;
}

Data* findScene(std::string_view sceneName)
{
    SceneState& state = scenes();
    if (state.current == nullptr) {
        return nullptr;
    }
    Data* sceneList = state.current->findChild("scenes");
    if (sceneList == nullptr) {
        return nullptr;
    }
    const std::int32_t count = sceneList->itemCount();
    for (std::int32_t i = 0; i < count; ++i) {
        Data& scene = sceneList->item(i);
        const std::string* text = scene.findChildText("name");
        if (text != nullptr && *text == sceneName) {
            return &scene;
        }
    }
    return nullptr;
}

bool hasScene(std::string_view sceneName)
{
    return findScene(sceneName) != nullptr;
}

std::vector<Data*> findSceneObjects(Data& scene, std::string_view field, std::string_view value)
{
    std::vector<Data*> result;
    Data* objects = scene.findChild("objects");
    if (objects == nullptr) {
        return result;
    }
    // The map both drops repeated names and sorts the result. Objects without a name share the
    // empty key, so just the first of them is kept.
    std::map<std::string, Data*> byName;
    const std::int32_t count = objects->itemCount();
    for (std::int32_t i = 0; i < count; ++i) {
        Data& object = objects->item(i);
        const Data* match = object.findChild(field);
        if (match != nullptr && match->text == value) {
            const std::string* name = object.findChildText("name");
            byName.try_emplace(name != nullptr ? *name : std::string(), &object);
        }
    }
    result.reserve(byName.size());
    for (const auto& [name, object] : byName) {
        result.push_back(object);
    }
    return result;
}

void collectSceneProperties(const Data& node)
{
    SceneState& state = scenes();
    for (const auto& [name, child] : node.children) {
        if (name != "name" && name != "type") {
            // A later node overwrites values of the same name and leaves the others in place.
            state.properties.insert_or_assign(name, child.text);
        }
    }
}

std::string getSceneProperty(std::string_view key, bool keyAsDefault)
{
    const SceneState& state = scenes();
    const auto found = state.properties.find(key);
    if (found != state.properties.end()) {
        return found->second;
    }
    return keyAsDefault ? std::string(key) : std::string();
}

std::int32_t currentSceneVersion()
{
    return scenes().currentVersion;
}

const std::string& currentSceneFileName()
{
    return scenes().currentName;
}

void setApplicationBundleName(std::string_view name)
{
    scenes().bundleName = std::string(name);
}

const std::string& applicationBundleName()
{
    return scenes().bundleName;
}

namespace {

// Returns a reference to the pointer so the setter can assign through it. It lives outside
// SceneState, so a reset keeps the hook.
void (*&forgetHook())()
{
    static void (*hook)() = nullptr;
    return hook;
}

} // namespace

void setSceneDocumentsForgetHook(void (*hook)())
{
    forgetHook() = hook;
}

void resetSceneDocumentsForTests()
{
    // This also clears the bundle name. The hook runs afterwards and therefore sees the emptied
    // state.
    scenes() = SceneState {};
    if (forgetHook() != nullptr)
        forgetHook()();
}
