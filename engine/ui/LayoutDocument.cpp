// Reading layout documents into a layout manager: the build order of a layout's objects, the
// components with their placement, toggle groups and depth groups, and the saved edits.
#include "engine/core/BlobCodec.h"
#include "engine/core/Log.h"
#include "engine/core/ObjectPersistence.h"
#include "engine/resources/Data.h"
#include "engine/resources/SceneDocuments.h"
#include "engine/text/TextStyle.h"
#include "engine/ui/LayoutManager.h"
#include "engine/ui/ToggleButton.h"
#include "engine/ui/ToggleManager.h"
#include "engine/ui/UIDefinition.h"
#include "engine/ui/UILayoutValue.h"
#include "engine/ui/UITweenParsers.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>
#include <set>
#include <string_view>

namespace {

constexpr const char* componentType = "uicomponent";
constexpr const char* textStyleType = "textstyle";
// Matched at the start of the type only, so whatever follows the prefix is free.
constexpr const char* templatePrefix = "uitemplate_";
constexpr const char* variablesType = "globaluivariables";
constexpr const char* toggleTypeProperty = "toggleManagerType";
// A layout's toggle groups are radio groups: one selected, always one.
constexpr std::int32_t radioMaximumSelected = 1;
constexpr bool radioRequiresSelection = true;

const std::string* childText(const Data& node, std::string_view key)
{
    return node.findChildText(key);
}

std::string textOf(const Data& node, std::string_view key)
{
    const std::string* text = childText(node, key);
    return text != nullptr ? *text : std::string();
}

// The objects of a list node, in document order.
std::vector<Data*> listItems(Data* list)
{
    std::vector<Data*> out;
    if (list == nullptr)
        return out;
    // Item 0 is the list node itself and the later ones sit in its `items` under their index. An
    // index without an item is passed over, so the result can be shorter than the count. The
    // pointers lead into the document and hold only as long as its nodes do.
    const std::int32_t count = list->itemCount();
    for (std::int32_t i = 0; i < count; ++i)
        if (i == 0)
            out.push_back(list);
        else if (const auto it = list->items.find(i); it != list->items.end())
            out.push_back(&it->second);
    return out;
}

// Decides which objects are built for their own sake. A missing "en" counts as enabled; only an
// explicit 0 turns the object off. Objects that others refer to are listed by addWithReferences
// without this test.
bool qualifies(const Data& object)
{
    if (textOf(object, "type") != componentType)
        return false;
    const Data* self = object.findChild("self");
    if (self == nullptr)
        return false;
    if (const Data* enabled = object.findChild("en"); enabled != nullptr && enabled->intValue == 0)
        return false;
    const Data* ori = self->findChild("ori");
    return ori != nullptr && ori->number >= 0.0;
}

// A saved coordinate: the decimal number the text starts with (after white space and an
// optional "+"), read the same in every locale; none without one or when it is not finite.
std::optional<float> readSavedCoordinate(std::string_view text)
{
    // std::from_chars skips no white space and takes no leading "+", so both are removed by hand.
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t' || text.front() == '\n'))
        text.remove_prefix(1);
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        // Without this, "+-5" would lose its plus sign and be read as -5.
        if (!text.empty() && (text.front() == '+' || text.front() == '-'))
            return std::nullopt;
    }
    float value = 0.0f;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
    // from_chars accepts "inf" and "nan" as numbers, hence the second test. Text after the number
    // is ignored: "12.5px" reads as 12.5.
    if (result.ec != std::errc() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

} // namespace

// The build list of one layout: qualifying components with their reference chains before them.
struct LayoutManager::BuildOrder {
    // Document nodes by object name. Of two objects with one name, the later one is kept.
    std::map<std::string, Data*> index;
    // Names in the order they are built, each at most once.
    std::vector<std::string> list;

    // Appends the name when `before` is not listed, since the search then gives the end of the
    // list.
    void insertBefore(const std::string& name, const std::string& before)
    {
        const auto at = std::find(list.begin(), list.end(), before);
        list.insert(at, name);
    }
    bool listed(const std::string& name) const { return std::find(list.begin(), list.end(), name) != list.end(); }

    // Follows the "ref" names from `name` outwards and puts each new one directly before the
    // object that refers to it. If A refers to B and B to C, the list grows from A to B, A and
    // then to C, B, A. A reference that is already listed keeps its place.
    void addWithReferences(const std::string& name)
    {
        if (!listed(name))
            list.push_back(name);
        // Ends a loop of references: for A to B and back to A, B goes before A, and the second
        // sight of A stops the walk.
        std::set<std::string> visited { name };
        std::string current = name;
        for (;;) {
            const Data* object = index.count(current) != 0 ? index.at(current) : nullptr;
            const Data* self = object != nullptr ? object->findChild("self") : nullptr;
            const std::string* ref = self != nullptr ? self->findChildText("ref") : nullptr;
            if (ref == nullptr || !visited.insert(*ref).second)
                return;
            if (!listed(*ref))
                insertBefore(*ref, current);
            // A name the document does not define is still listed, but has no references to
            // follow; buildObjects passes over it.
            if (index.count(*ref) == 0)
                return;
            current = *ref;
        }
    }
};

// Builds the named layout, from `file` if one is given and loads, otherwise from the scene file in
// use. Returns false when no scene has that name.
bool LayoutManager::loadLayout(const std::string& name, const std::string& file)
{
    const std::string previous = currentSceneFileName();
    const bool switched = !file.empty() && loadSceneFile(file) != nullptr;
    bool built = false;
    if (hasScene(name)) {
        setup(name, container.get(), true);
        applyData(findScene(name));
        // The entries exist only now, so the saved positions are read again and set on them,
        // unless edits are disabled.
        revertEdits();
        built = true;
    }
    // The build above reads the scene of `file`, so the previous one is put back only after it,
    // also when nothing was built.
    if (switched)
        loadSceneFile(previous);
    return built;
}

void LayoutManager::applyData(Data* node)
{
    if (node == nullptr)
        return;
    buildObjects(*node);
}

// Works in three steps: index all objects by name, register styles, templates and variables while
// listing the components, then build the list. Because building waits for the second step, a
// component can use a style that stands after it in the document.
void LayoutManager::buildObjects(Data& layoutEntry)
{
    BuildOrder order;
    const std::vector<Data*> objects = listItems(layoutEntry.findChild("objects"));
    // Filled completely before any chain is followed, so a reference may name an object further
    // down.
    for (Data* object : objects)
        order.index[textOf(*object, "name")] = object;
    std::set<std::string> reportedTypes;
    for (Data* object : objects) {
        const std::string type = textOf(*object, "type");
        const std::string name = textOf(*object, "name");
        if (type == textStyleType) {
            TextStyleRegistry::instance().registerTextStyleFromData(*object);
            // Styles, templates and variables leave the index, so a component that refers to one
            // by name does not get it built as an object.
            order.index.erase(name);
        } else if (type.rfind(templatePrefix, 0) == 0) {
            registerUiTemplate(*object);
            order.index.erase(name);
        } else if (type == variablesType) {
            setGlobalUiVariables(*object);
            order.index.erase(name);
        } else if (qualifies(*object)) {
            order.addWithReferences(name);
        }
    }
    DisplayObject* parent = root_.get() != nullptr ? root_.get() : container.get();
    std::map<int, std::vector<DisplayObject*>> depthGroups;
    for (const std::string& name : order.list) {
        const auto found = order.index.find(name);
        if (found != order.index.end())
            buildOne(*found->second, parent, depthGroups);
    }
    // Done once at the end, when the children to be sorted are all there.
    if (parent != nullptr && !depthGroups.empty())
        parent->reorderChildren(depthGroups);
    relayout();
    // Needs the relayout before it: the shift is worked out from where each component now stands.
    rebindSlideTransitions();
}

// Creates one component with its children, registers them by name and gives the component an entry
// if it has an "ori". The document's x and y become the entry's offsets.
void LayoutManager::buildOne(
    Data& object, DisplayObject* parent, std::map<int, std::vector<DisplayObject*>>& depthGroups)
{
    DisplayObject* component = buildComponentTree(object, parent, nullptr);
    if (component == nullptr)
        return;
    components_[component->getName()].set(component);
    registerChildren(component);
    Data* self = object.findChild("self");
    if (self == nullptr)
        return;
    // Both axes start from 0, so a coordinate that is missing or not finite means an offset of 0.
    component->setPosition(0.0f, 0.0f, 0.0f);
    // A value that is not finite leaves the offset as it is (the parser logged it).
    if (const std::string* x = self->findChildText("x"); x != nullptr)
        if (const float value = parseTweenX(UIProperty::x, *x, component, &component->x); std::isfinite(value))
            component->x = value;
    if (const std::string* y = self->findChildText("y"); y != nullptr)
        if (const float value = parseTweenY(UIProperty::y, *y, component, &component->y); std::isfinite(value))
            component->y = value;
    const Data* ori = self->findChild("ori");
    if (ori != nullptr && container.get() != nullptr) {
        // The container is the reference unless "ref" names another object that is already a child
        // of `parent`. That is why references have to be built first; a component naming itself
        // also gets the container.
        DisplayObject* reference = container.get();
        const std::string ref = textOf(*self, "ref");
        if (!ref.empty() && ref != component->getName() && parent != nullptr)
            if (DisplayObject* named = parent->getChildByName(ref); named != nullptr)
                reference = named;
        addComponentEntry(
            component, component->getName(), reference, ori->intValue, true, component->x, component->y, 0.0f);
        component->updateTransitionStartPositions();
    }
    // A "ci" below 0 joins group 0, and one above the limit joins the last group.
    if (const Data* ci = self->findChild("ci"); ci != nullptr)
        depthGroups[std::clamp(ci->intValue, 0, UIDefinitionLimit::maxChildIndex)].push_back(component);
}

// Covers the direct children only. They get no entry, but getComponent finds them through
// components_ and their events reach the manager's listeners.
void LayoutManager::registerChildren(DisplayObject* component)
{
    const Functor forward(this, &LayoutManager::dispatchLayoutEvent);
    for (int i = 0; i < component->getNumChildren(); ++i) {
        DisplayObject* child = component->getChildAt(i);
        components_[child->getName()].set(child);
        // Taken off first, so that registering a child again does not forward its events twice.
        child->removeEventListener(EventDispatcher::ANY_EVENT_TYPE, forward);
        child->addAnyEventListener(forward);
        joinToggleGroup(child);
    }
}

void LayoutManager::joinToggleGroup(DisplayObject* child)
{
    auto* toggle = dynamic_cast<ToggleButton*>(child);
    if (toggle == nullptr || !toggle->hasProperty(toggleTypeProperty))
        return;
    const std::string type = toggle->getStringProperty(toggleTypeProperty);
    // For a type not met before, this lookup inserts an empty slot, which is filled below. The
    // group forwards its events through the manager like the children do.
    std::unique_ptr<ToggleManager>& group = toggleGroups_[type];
    if (!group) {
        group = std::make_unique<ToggleManager>(radioMaximumSelected, radioRequiresSelection);
        group->tag = type;
        group->addAnyEventListener(Functor(this, &LayoutManager::dispatchLayoutEvent));
    }
    group->addToggle(toggle);
}

// Moves x and y transitions from the component to its entry's offsets, because relayout writes the
// component's position from those and would overwrite a slide made on it directly.
void LayoutManager::rebindSlideTransitions()
{
    for (auto& [name, weak] : components_) {
        DisplayObject* component = weak.get();
        LayoutEntry* entry = component != nullptr ? getEntry(name) : nullptr;
        // Registered children have no entry, and an entry of the same name may hold another
        // object; both are left alone.
        if (entry == nullptr || entry->component.get() != component)
            continue;
        for (DisplayObject::Transition& transition : component->transitions) {
            if (transition.property == DisplayObject::transitionX) {
                // With a component at x 140 and an offset of 40 the shift is -100, so a slide from
                // 0 to 140 becomes one from -100 to 40 and covers the same distance.
                const float shift = entry->offsetX - component->x;
                transition.startValue += shift;
                transition.endValue += shift;
                transition.field = &entry->offsetX;
            } else if (transition.property == DisplayObject::transitionY) {
                const float shift = entry->offsetY - component->y;
                transition.startValue += shift;
                transition.endValue += shift;
                transition.field = &entry->offsetY;
            }
        }
    }
}

// ---- Saved edits ------------------------------------------------------------------------------

std::string LayoutManager::editPropertyName(std::int32_t deviceModel, const std::string& name, char axis)
{
    // Device model 3, name "title" and axis x give "3.title.x". The model is part of the key, so
    // each device model has its own positions.
    return std::to_string(deviceModel) + "." + name + "." + axis;
}

// Drops the fixed positions in memory and reads the stored ones again. An entry without a stored
// position goes back to its anchor.
void LayoutManager::revertEdits()
{
    // A pointer device neither stores nor reads edits.
    if (editsDisabled())
        return;
    savedPositions_.clear();
    const ObjectStoreAccess access = objectStoreAccess();
    savedEdits = access.getString != nullptr && !tag.empty() ? access.getString(tag) : std::string();
    if (!savedEdits.empty()) {
        bool complete = false;
        const StringMap values = unpackStringMap(savedEdits, &complete);
        // A text that decodes only in part is not used at all. The flag limits the message to once
        // per manager.
        if (!complete) {
            if (!editsLogged_)
                KM_LOG_ERROR("LayoutManager::revertEdits - the saved edits of \"%s\" do not decode", tag.c_str());
            editsLogged_ = true;
        } else {
            for (const auto& [key, text] : values) {
                // A value that is no number loses only its own coordinate; the others still count.
                if (const std::optional<float> value = readSavedCoordinate(text))
                    savedPositions_[key] = *value;
            }
        }
    }
    for (auto& [name, entry] : layoutEntries_) {
        // Cleared first, because loadEditedPositions writes only the coordinates it finds.
        entry->fixedX = LayoutEntry::noFixedPosition;
        entry->fixedY = LayoutEntry::noFixedPosition;
        loadEditedPositions(*entry);
    }
    relayout();
}

void LayoutManager::loadEditedPositions(LayoutEntry& entry)
{
    if (savedPositions_.empty())
        return;
    // Without the hook the model counts as 0.
    const std::int32_t model = layer2DHooks().deviceModel ? layer2DHooks().deviceModel() : 0;
    const auto x = savedPositions_.find(editPropertyName(model, entry.name, 'x'));
    const auto y = savedPositions_.find(editPropertyName(model, entry.name, 'y'));
    // The axes are read separately, but getEntryPosition uses a fixed position only when both are
    // set.
    if (x != savedPositions_.end())
        entry.fixedX = x->second;
    if (y != savedPositions_.end())
        entry.fixedY = y->second;
}

// An entry with only one fixed coordinate does not count, in line with getEntryPosition.
bool LayoutManager::hasEdits() const
{
    return std::any_of(layoutEntries_.begin(), layoutEntries_.end(), [](const auto& item) {
        return item.second->fixedX != LayoutEntry::noFixedPosition
            && item.second->fixedY != LayoutEntry::noFixedPosition;
    });
}
