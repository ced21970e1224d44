#include "game/WaitScriptCommands.h"

#include "engine/core/AnimatorObject.h"
#include "engine/core/Initializer.h"
#include "engine/core/InputEvent.h"
#include "engine/core/Log.h"
#include "engine/display/Layer2D.h"
#include "engine/platform/CorvaneApplication.h"
#include "engine/platform/InputScriptRunner.h"
#include "engine/text/TextField.h"
#include "engine/ui/Button.h"
#include "engine/ui/TopLayer.h"
#include "engine/ui/Window.h"
#include "game/hud/TopLayerRZ.h"

#include <algorithm>
#include <array>
#include <string>

namespace {

constexpr const char* usage = "wait window CLASS, wait closed CLASS or wait button X Y";
constexpr std::size_t longestClassName = 64;

enum class Condition { Window, Closed, Button };

bool parseWait(std::span<const std::string_view> arguments, InputScriptValues& values, std::string& error)
{
    if (arguments.size() == 2 && (arguments[0] == "window" || arguments[0] == "closed")) {
        const std::string_view name = arguments[1];
        const auto isNameCharacter = [](char c) {
            return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
        };
        if (name.size() > longestClassName || !std::all_of(name.begin(), name.end(), isNameCharacter)) {
            error = "a window's class is a name of letters, digits and '_' (at most " + std::to_string(longestClassName)
                + ")";
            return false;
        }
        values.numbers.push_back(static_cast<double>(arguments[0] == "window" ? Condition::Window : Condition::Closed));
        values.words.emplace_back(name);
        return true;
    }
    if (arguments.size() == 3 && arguments[0] == "button") {
        values.numbers.push_back(static_cast<double>(Condition::Button));
        return InputScriptCommands::readPoint(arguments[1], arguments[2], values, error);
    }
    error = usage;
    return false;
}

// The application's layers that take touches, the top one first.
std::array<Layer2D*, 2> applicationLayers()
{
    return { CorvaneApplication::topLayer(), dynamic_cast<Layer2D*>(CorvaneApplication::screenLayer()) };
}

// The layers a touch can reach now, the top one first: none while the loading wall stands (it
// swallows every touch), and only the top layer while the screen changes or the main window is
// open.
std::array<Layer2D*, 2> touchableLayers()
{
    Layer2D* top = CorvaneApplication::topLayer();
    if (const auto* wall = dynamic_cast<const TopLayerRZ*>(top); wall != nullptr && wall->busy)
        return { nullptr, nullptr };
    CorvaneApplication* application = CorvaneApplication::instance();
    const bool screenTouchable
        = application == nullptr || !(application->isMainWindowOpen() || CorvaneApplication::isScreenChangeBusy());
    return { top, screenTouchable ? dynamic_cast<Layer2D*>(CorvaneApplication::screenLayer()) : nullptr };
}

void runWait(const InputScriptValues& values, InputScriptRunner& runner)
{
    const auto condition = static_cast<Condition>(values.numbers[0]);
    if (condition != Condition::Button) {
        const std::string name = values.words[0];
        const bool open = condition == Condition::Window;
        runner.waitFor([name, open] {
            const std::array<Layer2D*, 2> layers = applicationLayers();
            return open ? WaitScriptCommands::windowReady(layers, name) : WaitScriptCommands::windowGone(layers, name);
        });
        return;
    }
    const float x = static_cast<float>(values.numbers[1]);
    const float y = static_cast<float>(values.numbers[2]);
    // The runner keeps the condition no longer than itself, and its target with it.
    InputScriptTarget& target = runner.target();
    runner.waitFor([x, y, &target] {
        const std::array<Layer2D*, 2> layers = touchableLayers();
        const std::array<float, 2> at = target.layerPoint(x, y);
        const Button* button = WaitScriptCommands::readyButton(layers, at[0], at[1]);
        if (button != nullptr) {
            const DisplayObject* holder = button->getParent();
            appendLog("WaitScriptCommands::runWait - the %s (in a %s) at %g, %g is ready", button->getClassName().c_str(),
                holder != nullptr ? holder->getClassName().c_str() : "nothing", x, y);
        }
        return button != nullptr;
    });
}

// The object moves or fades, or will: an animation runs or waits to start on it (one just ended
// counts until the animator's next clean-up, a frame at most).
bool moving(DisplayObject& object)
{
    return defaultAnimator().animationCountOf(&object) > 0;
}

// Some text of the object's tree is still typing; hidden parts do not count.
bool typing(DisplayObject& object)
{
    if (!object.visible)
        return false;
    if (const auto* text = dynamic_cast<const TextField*>(&object); text != nullptr && !text->isTypewriterDone())
        return true;
    ChildWalk walk(object.childList());
    for (DisplayObject* child : walk.children())
        if (typing(*child))
            return true;
    return false;
}

// The window has opened and stands still. What it holds may move for ever (a model turning on
// a card), so only the window's own animations count, and its typing text.
bool settledWindow(HostedWindow& window)
{
    return window.isOpen() && !window.isOpening() && !moving(window) && !typing(window);
}

Button* firstButtonAt(DisplayObject& object, InputEvent& touch);

Button* firstButtonAmongChildren(DisplayObject& object, InputEvent& touch)
{
    ChildWalk walk(object.childList());
    const auto& children = walk.children();
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        if (Button* found = firstButtonAt(**it, touch); found != nullptr)
            return found;
    return nullptr;
}

// The button a touch at the point meets first, as the touch walk offers it: the top child
// first, over shown objects only; a disabled button lets the touch pass, its children unasked,
// and an enabled one asks its children only when it offers them the touch before itself. An
// object hidden by its alpha but about to fade in counts as shown, so that a button on its way
// is found (and is not ready while it fades) rather than what lies under it.
Button* firstButtonAt(DisplayObject& object, InputEvent& touch)
{
    if (!object.isVisible() || (object.alpha <= 0.0f && !moving(object)))
        return nullptr;
    auto* button = dynamic_cast<Button*>(&object);
    if (button == nullptr)
        return firstButtonAmongChildren(object, touch);
    if (!button->isEnabled())
        return nullptr;
    if (button->childrenFirst)
        if (Button* found = firstButtonAmongChildren(object, touch); found != nullptr)
            return found;
    return button->isInTouchRegion(&touch) ? button : nullptr;
}

} // namespace

bool WaitScriptCommands::windowReady(std::span<Layer2D* const> layers, std::string_view className)
{
    for (Layer2D* layer : layers) {
        if (layer == nullptr)
            continue;
        for (HostedWindow* window : layer->getWindows())
            if (window != nullptr && window->isOpen() && window->getClassName() == className)
                return settledWindow(*window);
    }
    return false;
}

bool WaitScriptCommands::windowGone(std::span<Layer2D* const> layers, std::string_view className)
{
    for (Layer2D* layer : layers) {
        if (layer == nullptr)
            continue;
        for (HostedWindow* window : layer->getWindows())
            if (window != nullptr && window->getClassName() == className && (window->isOpen() || moving(*window)))
                return false;
    }
    return true;
}

Button* WaitScriptCommands::readyButton(std::span<Layer2D* const> layers, float x, float y)
{
    InputEvent touch;
    touch.kind = InputEvent::TOUCH;
    touch.phase = InputEvent::TOUCH_BEGAN;
    touch.x = x;
    touch.y = y;
    for (Layer2D* layer : layers) {
        if (layer == nullptr || layer->inputBlocked)
            continue;
        Button* button = firstButtonAt(*layer, touch);
        if (button == nullptr)
            continue;
        for (DisplayObject* at = button; at != nullptr; at = at->getParent()) {
            if (moving(*at))
                return nullptr;
            if (auto* window = dynamic_cast<Window*>(at); window != nullptr)
                return settledWindow(*window) ? button : nullptr;
        }
        return button;
    }
    return nullptr;
}

bool WaitScriptCommands::buttonReady(std::span<Layer2D* const> layers, float x, float y)
{
    return readyButton(layers, x, y) != nullptr;
}

void WaitScriptCommands::addTo(InputScriptCommands& table)
{
    table.add(InputScriptCommand { "wait", parseWait, runWait });
}

INITIALIZER(WaitScriptCommands, { WaitScriptCommands::addTo(InputScriptCommands::instance()); }, {});
