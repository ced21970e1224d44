// Scene documents: XML files with the extension "corvane" describing named scenes of named
// objects, loaded into Data trees, cached by file name, with one current document.
//
// Shape read here: "version" (intValue), then one "scenes" element per scene (scene i is item
// i of the "scenes" child), each with a "name" and one "objects" element per object, each
// object with a "name" and further fields. Documents stay cached for the life of the process
// (until `resetSceneDocumentsForTests`); pointers into them stay valid that long.
//
// Threads: used from one thread at a time (the UI and effect readers).
#pragma once

#include "engine/resources/Data.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Makes the named document current, reading and caching it on first use. An empty name
// stands for the application's bundle name + ".corvane". Returns the document's "version"
// node, or null (changing nothing) when the file cannot be read.
Data* loadSceneFile(std::string_view name);
// Whether the current document has a scene of that name (false without a document).
bool hasScene(std::string_view sceneName);
// The first scene of that name in the current document, or null.
Data* findScene(std::string_view sceneName);
// The objects of the scene holding a child `field` whose text equals `value`, one per object
// name (the first wins), in byte-wise order of the names.
std::vector<Data*> findSceneObjects(Data& scene, std::string_view field, std::string_view value);
// Copies every child of the node except "name" and "type" into the scene properties.
void collectSceneProperties(const Data& node);
// The property's value; when absent, the key itself with `keyAsDefault`, else "".
std::string getSceneProperty(std::string_view key, bool keyAsDefault);

// The current document's format version (0 before any document).
std::int32_t currentSceneVersion();
const std::string& currentSceneFileName();

// The application bundle's name, the default document's base name (set by the platform).
void setApplicationBundleName(std::string_view name);
const std::string& applicationBundleName();

// Forgets every document, the current one and the properties, then runs the forget hook
// (caches above that hold parsed parts of the documents empty themselves). For tests.
void resetSceneDocumentsForTests();
// Installs the hook run by resetSceneDocumentsForTests (null: none).
void setSceneDocumentsForgetHook(void (*hook)());
