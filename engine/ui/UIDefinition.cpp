/*
 * Turns a definition document into a tree of live components and keeps the templates, variables
 * and document version shared between builds. buildComponentTree starts a fresh context and hands
 * over to buildTree, which sorts the entries, applies "base" entries to the component itself and
 * passes the rest to buildEntry. That creates the object, attaches it, merges its templates,
 * applies its keys and calls buildTree again for nested definitions. Templates and the document
 * version are read during the build, so they must be set before it starts.
 */
#include "engine/ui/UIDefinition.h"

#include "engine/core/Log.h"
#include "engine/effects/Effect.h"
#include "engine/text/TextField.h"
#include "engine/ui/DynamicList.h"
#include "engine/ui/DynamicListRow.h"
#include "engine/ui/LabelButton.h"
#include "engine/ui/LabelToggle.h"
#include "engine/ui/List.h"
#include "engine/ui/ProgressBar.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UIComponent.h"

#include <algorithm>
#include <set>
#include <vector>

namespace {

// Font size of the text fields the factory makes.
constexpr std::int32_t factoryTextSize = 10;

// The keys the component applier and the builder read.
constexpr const char* componentKeys[] = { "otype", "texture", "texture_frame_width", "texture_frame_height",
    "texture_num_rows", "texture_num_cols", "texture_num_frames", "texture_tile", "9h", "9v", "a", "x", "y", "w", "h",
    "wh_balance", "type", "sx", "sy", "rx", "ry", "r", "color", "ori", "ref", "en", "template", "ci", "name" };

// An effect placed by a definition plays at half scale and full intensity.
constexpr float definitionEffectScale = 0.5f;
constexpr float definitionEffectIntensity = 1.0f;

std::string lowerCase(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
        [](char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); });
    return text;
}

// What one document's build logs only once, and how deep it is.
struct BuildContext {
    // Holds prefixed keys such as "key:" or "kind:" plus the text, so an unknown key and an
    // unknown kind of the same name are each logged.
    std::set<std::string, std::less<>> logged;
    int depth = 0;

    void logOnce(const std::string& key, const char* format, const std::string& value)
    {
        if (logged.insert(key).second)
            logMessage(format, value.c_str());
    }
};

bool isSubDefinition(const Data& node)
{
    // A child with a "type" of its own is an object to build; one without is a plain key such as
    // "x" or "color".
    return node.hasChild("type");
}

bool isLeftOut(const Data& entry)
{
    const Data* en = entry.findChild("en");
    return en != nullptr && en->intValue == 0;
}

// A name whose first "_X" is at its end marks an entry older documents build and newer skip.
bool isOlderDocumentEntry(const std::string& name)
{
    const std::size_t at = name.find("_X");
    // "icon_X" matches, but "icon_X_X" does not, because its first "_X" is not at the end.
    return at != std::string::npos && at + 2 == name.size();
}

void insertBefore(std::vector<std::string>& order, const std::string& current, const std::string& name)
{
    order.insert(std::find(order.begin(), order.end(), current), name);
}

// Step 1 and 2: the names in build order, each "ref" target before its referrer, "self" first.
std::vector<std::string> buildOrder(const Data& definition)
{
    std::vector<std::string> order;
    const auto listed
        = [&order](const std::string& name) { return std::find(order.begin(), order.end(), name) != order.end(); };
    for (const auto& [name, entry] : definition.children) {
        if (!isSubDefinition(entry) || isLeftOut(entry) || (documentVersion() >= 2 && isOlderDocumentEntry(name)))
            continue;
        if (!listed(name))
            order.push_back(name);
        // A chain that comes back to a name it has visited ends there.
        std::set<std::string, std::less<>> visited { name };
        std::string current = name;
        for (const Data* at = &entry; at != nullptr;) {
            const std::string* ref = at->findChildText("ref");
            if (ref == nullptr || !visited.insert(*ref).second)
                break;
            if (!listed(*ref))
                insertBefore(order, current, *ref);
            at = definition.findChild(*ref);
            current = *ref;
        }
    }
    // Moved to the front even if a "ref" placed it elsewhere, because the other entries need the
    // component it may create. The name is added even when the definition has no such entry;
    // buildTree then skips it.
    std::erase(order, std::string("self"));
    order.insert(order.begin(), "self");
    return order;
}

void logUnknownKeys(const Data& entry, BuildContext& context)
{
    for (const auto& named : entry.children) {
        const std::string& key = named.first;
        if (isSubDefinition(named.second))
            continue;
        // A structured binding is captured through a name of its own (older clang refuses it).
        const bool known = std::any_of(
            std::begin(componentKeys), std::end(componentKeys), [&name = key](const char* k) { return name == k; });
        if (!known)
            context.logOnce("key:" + key, "buildComponentTree - key \"%s\" is not read; skipped", key);
    }
}

bool hasSubDefinitions(const Data& entry)
{
    return std::any_of(
        entry.children.begin(), entry.children.end(), [](const auto& named) { return isSubDefinition(named.second); });
}

UIComponent* buildTree(Data& definition, DisplayObject* parent, UIComponent* component, BuildContext& context);

// Step 3 for one entry of a kind other than "base"; returns the created object or null.
DisplayObject* buildEntry(
    const std::string& name, Data& entry, const std::string& kind, UIComponent* component, BuildContext& context)
{
    if (component == nullptr) {
        context.logOnce("nocomponent", "buildComponentTree - no component to hold \"%s\"; not built", name);
        return nullptr;
    }
    DisplayObject* object = createComponentByType(kind);
    if (object == nullptr) {
        context.logOnce("kind:" + kind, "buildComponentTree - kind \"%s\" is not made here; skipped", kind);
        return nullptr;
    }
    // The object is added and named before its keys are applied, since alignment needs the parent
    // and looks up siblings by name.
    component->addChild(object);
    object->setName(name);
    // Declared out here because "applied" may point to it until the nested build is done. Merging
    // into a copy leaves the document's own entry unchanged.
    Data merged;
    Data* applied = &entry;
    if (entry.hasChild("template")) {
        merged = mergeTemplates(entry);
        applied = &merged;
    }
    auto* sub = dynamic_cast<UIComponent*>(object);
    // Other classes may read further keys of their own, so the check against the component keys is
    // limited to the plain class.
    if (sub != nullptr && sub->getClassName() == "UIComponent")
        logUnknownKeys(*applied, context);
    object->applyData(applied);
    if (sub != nullptr && hasSubDefinitions(*applied)) {
        if (context.depth >= UIDefinitionLimit::maxNestingDepth) {
            context.logOnce("depth", "buildComponentTree - \"%s\" is nested too deeply; its parts are not built", name);
        } else {
            ++context.depth;
            // The nested buildTree names its component after the definition's "name", or with an
            // empty text when there is none. Without restoring the kept name, later siblings could
            // not find this object through "ref".
            const std::string kept = object->getName();
            buildTree(*applied, component, sub, context);
            if (!applied->hasChild("name"))
                object->setName(kept);
            --context.depth;
        }
    }
    return object;
}

UIComponent* buildTree(Data& definition, DisplayObject* parent, UIComponent* component, BuildContext& context)
{
    std::map<int, std::vector<DisplayObject*>> placed;
    for (const std::string& name : buildOrder(definition)) {
        Data* entry = definition.findChild(name);
        if (entry == nullptr || !isSubDefinition(*entry))
            continue;
        const std::string kind = lowerCase(*entry->findChildText("type"));
        if (kind == "base") {
            // Created when the caller passed no component; with no parent either, the new one is
            // handed back unattached. A further "base" entry applies its keys to the same
            // component.
            if (component == nullptr) {
                component = new UIComponent();
                if (parent != nullptr)
                    parent->addChild(component);
            }
            component->setName(name);
            logUnknownKeys(*entry, context);
            component->applyData(entry);
            continue;
        }
        // Checked again here because buildOrder also lists "ref" targets without looking at their
        // "en" key.
        if (isLeftOut(*entry))
            continue;
        DisplayObject* object = buildEntry(name, *entry, kind, component, context);
        // Objects sharing an index stay in build order within its list, and a negative index
        // counts as 0. The reordering waits until the loop has ended, when the children exist.
        if (const Data* ci = entry->findChild("ci"); object != nullptr && ci != nullptr)
            placed[std::clamp(ci->intValue, 0, UIDefinitionLimit::maxChildIndex)].push_back(object);
    }
    if (component == nullptr) {
        context.logOnce("nocomponent", "buildComponentTree - definition \"%s\" has no component; nothing built",
            definition.hasChild("name") ? *definition.findChildText("name") : std::string());
        return nullptr;
    }
    const std::string* ownName = definition.findChildText("name");
    component->setName(ownName != nullptr ? *ownName : std::string());
    component->reorderChildren(placed);
    return component;
}

} // namespace

std::map<std::string, Data, std::less<>>& uiTemplates()
{
    static std::map<std::string, Data, std::less<>> templates;
    return templates;
}

std::map<std::string, std::string, std::less<>>& globalUiVariables()
{
    static std::map<std::string, std::string, std::less<>> variables;
    return variables;
}

std::int32_t& documentVersion()
{
    static std::int32_t version = 1;
    return version;
}

void setGlobalUiVariables(const Data& node)
{
    for (const auto& [name, child] : node.children) {
        if (name != "name" && name != "type")
            globalUiVariables()[name] = child.text;
    }
}

WeakPointer<Object>& cachedUIDefinition()
{
    static WeakPointer<Object> cached;
    return cached;
}

void releaseCachedUIDefinition()
{
    if (Object* cached = cachedUIDefinition().get(); cached != nullptr)
        cached->destroy(true);
    cachedUIDefinition() = nullptr;
}

// Unlike releaseCachedUIDefinition, this drops the weak reference without destroying the object
// behind it.
void resetUIDefinitionForTests()
{
    cachedUIDefinition() = nullptr;
    uiTemplates().clear();
    globalUiVariables().clear();
    documentVersion() = 1;
}

UIComponent* buildComponentTree(Data& definition, DisplayObject* parent, UIComponent* component)
{
    BuildContext context;
    return buildTree(definition, parent, component, context);
}

std::string registerUiTemplate(const Data& node)
{
    const std::string* found = node.findChildText("name");
    const std::string name = found != nullptr ? *found : std::string();
    if (found == nullptr)
        logMessage("registerUiTemplate - a template has no \"name\"; stored under the empty name");
    Data copy = node;
    const std::string* type = node.findChildText("type");
    std::string kind = lowerCase(type != nullptr ? *type : std::string());
    constexpr std::string_view prefix = "uitemplate_";
    // Searches from the start after each removal until no prefix is left: "UITemplate_Button" is
    // lowered and becomes "button".
    for (std::size_t at = kind.find(prefix); at != std::string::npos; at = kind.find(prefix))
        kind.erase(at, prefix.size());
    // Only the stored copy gets the shortened kind. A template without a "type" receives an empty
    // one, and registering a name again replaces the earlier template.
    copy.child("type").setText(kind);
    uiTemplates()[name] = std::move(copy);
    return name;
}

// Matches lower-case names exactly, so callers lower the kind first, as buildTree does. The caller
// receives a new object to attach; "base" gives null here because buildTree handles it itself.
DisplayObject* createComponentByType(const std::string& type)
{
    if (type == "sprite")
        return new UIComponent();
    if (type == "textfield") {
        auto* field = new TextField("", factoryTextSize, UIComponent::textGridRows, UIComponent::textGridColumns);
        // Fontless, but a later font name is used at this size.
        field->fontSize = factoryTextSize;
        return field;
    }
    if (type == "button")
        return new LabelButton();
    if (type == "togglebutton")
        return new LabelToggle();
    if (type == "slider")
        return new Slider();
    if (type == "progressbar")
        return new ProgressBar();
    if (type == "list")
        return new List(ListOrientation::vertical, List::initialPaneSize, List::initialPaneSize);
    if (type == "effect")
        return new Effect(definitionEffectScale, definitionEffectIntensity);
    if (type == "list_dynamic")
        return new DynamicList(nullptr, false, List::initialPaneSize, List::initialPaneSize);
    return nullptr;
}

// Follows the chain from the nearest template outwards: an entry using "big", whose own template
// is "plain", merges "big" and then "plain". It stops at a name already merged, at one that is not
// registered, or at the step limit, so a circular chain ends too.
Data mergeTemplates(const Data& entry)
{
    Data copy = entry;
    std::set<std::string, std::less<>> merged;
    for (int step = 0; step < UIDefinitionLimit::maxTemplateChain; ++step) {
        const std::string* name = copy.findChildText("template");
        if (name == nullptr || !merged.insert(*name).second)
            break;
        const auto found = uiTemplates().find(*name);
        if (found == uiTemplates().end())
            break;
        const Data& source = found->second;
        copy.merge(source, false);
        const std::string* next = source.findChildText("template");
        if (next == nullptr)
            break;
        // Moves the copy on to the next link, which the following round reads as its template
        // name.
        copy.child("template").setText(*next);
    }
    return copy;
}
