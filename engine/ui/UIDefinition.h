// The UI definition format's builder: component trees from definition nodes, templates, the
// component factory and the global state the definitions read (templates, variables and the
// version of the scene document loaded last).
#pragma once

#include "engine/core/WeakReference.h"
#include "engine/resources/Data.h"

#include <cstdint>
#include <map>
#include <string>

class DisplayObject;
class Object;
class UIComponent;

namespace UIDefinitionLimit {
// Deepest definition nesting the builder follows; deeper sub-definitions are not built.
inline constexpr int maxNestingDepth = 32;
// Longest template chain merged into one entry.
inline constexpr int maxTemplateChain = 64;
// Child indexes ("ci") outside 0..this are clamped: the reordering never allocates by them.
inline constexpr std::int32_t maxChildIndex = 4096;
} // namespace UIDefinitionLimit

// Templates by name, filled by registerUiTemplate.
std::map<std::string, Data, std::less<>>& uiTemplates();
// Global UI variables: name to replacement text.
std::map<std::string, std::string, std::less<>>& globalUiVariables();
// The "version" of the scene document loaded last; 1 before any is loaded.
std::int32_t& documentVersion();
// Every named child of a "globaluivariables" object except "name" and "type" becomes a
// variable whose value is the child's text.
void setGlobalUiVariables(const Data& node);
// The toolkit's cached definition object, held weakly.
WeakPointer<Object>& cachedUIDefinition();
// Destroys the cached definition object (deferred) and clears the pointer; the application's
// destructor calls it.
void releaseCachedUIDefinition();
// Empties the templates and variables and sets the version back to 1. For tests.
void resetUIDefinitionForTests();

// Builds a component definition into `component` (null: its "base" entry creates one and adds
// it to `parent`). Returns the component, or null when there was none to build into.
UIComponent* buildComponentTree(Data& definition, DisplayObject* parent, UIComponent* component);
// Stores a copy of the node under its "name" with the "uitemplate_" prefix taken out of its
// type; returns the name.
std::string registerUiTemplate(const Data& node);
// A new object of the lower-case kind, or null for a kind the factory does not make.
DisplayObject* createComponentByType(const std::string& type);
// The entry with the keys of its template chain merged in (keys it has win).
Data mergeTemplates(const Data& entry);
