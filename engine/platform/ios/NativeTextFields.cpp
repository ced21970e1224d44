#include "engine/platform/ios/NativeTextFields.h"

#include "engine/core/GlobalEvents.h"
#include "engine/core/Initializer.h"
#include "engine/core/KeyTable.h"
#include "engine/core/MoviePlayback.h"
#include "engine/graphics/ScreenMetrics.h"
#include "engine/platform/Device.h"
#include "engine/platform/host/HostTextView.h"
#include "engine/platform/ios/KeyboardDelegate.h"

#include <algorithm>
#include <cmath>
#include <mutex>

namespace {

// Main thread only, apart from the metrics source.
struct State {
    std::map<InputTextFieldContract::Description*, std::unique_ptr<HostTextView>, std::less<>> views;
    std::unique_ptr<KeyboardDelegate> delegate;
    int temporaryFields = 0;
    std::mutex metricsLock;
    std::function<NativeTextFields::Metrics()> metricsSource;
};

State& state()
{
    static State shared;
    return shared;
}

NativeTextFields::Metrics screenMetricsNow()
{
    const ScreenMetrics& screen = screenMetrics();
    NativeTextFields::Metrics metrics;
    metrics.contentScale = screen.contentScale > 0.0f ? screen.contentScale : 1.0f;
    metrics.width = screen.stageWidth;
    metrics.height = screen.stageHeight;
    metrics.scaleX = screen.stageWidth > 0.0f ? static_cast<float>(screen.screenViewport[2]) / screen.stageWidth : 1.0f;
    metrics.scaleY
        = screen.stageHeight > 0.0f ? static_cast<float>(screen.screenViewport[3]) / screen.stageHeight : 1.0f;
    metrics.offsetX = static_cast<float>(screen.screenViewport[0]);
    metrics.offsetY = static_cast<float>(screen.screenViewport[1]);
    return metrics;
}

void onCreated(Event* event)
{
    (void)event;
    NativeTextFields::createDelegate();
}

void onTeardown(Event* event)
{
    (void)event;
    NativeTextFields::releaseDelegate();
}

void onTick(Event* event)
{
    (void)event;
    NativeTextFields::sync();
}

bool near(float value, float target)
{
    return std::fabs(value - target) < 0.01f;
}

void makeView(InputTextFieldContract::Description& description)
{
    auto view = std::make_unique<HostTextView>();
    view->frame = { 0.0f, 0.0f, description.width, description.height };
    if (description.alignment >= InputTextFieldContract::LEFT && description.alignment <= InputTextFieldContract::RIGHT)
        view->alignment = description.alignment;
    view->placeholder = description.placeholder;
    view->returnKeyType = HostTextView::RETURN_KEY_DONE;
    view->hasDelegate = true;
    view->inSuperview = true;
    state().views.emplace(&description, std::move(view));
}

// Removes the views whose description left the live list; answers how many went.
int removeStaleViews()
{
    int removed = 0;
    for (auto it = state().views.begin(); it != state().views.end();) {
        if (InputTextFieldContract::isLive(it->first)) {
            ++it;
            continue;
        }
        HostTextView& view = *it->second;
        view.hasDelegate = false;
        view.resignFirstResponder();
        view.inSuperview = false;
        it = state().views.erase(it);
        ++removed;
    }
    return removed;
}

} // namespace

INITIALIZER(NativeTextFields,
    {
        GlobalEvents::addEventListener(GlobalEvent::applicationCreated, Functor(&onCreated));
        GlobalEvents::addEventListener(GlobalEvent::applicationTeardown, Functor(&onTeardown));
        GlobalEvents::addEventListener(GlobalEvent::mainThreadTick, Functor(&onTick));
    },
    {});

void NativeTextFields::setMetricsSource(std::function<Metrics()> source)
{
    std::lock_guard hold(state().metricsLock);
    state().metricsSource = std::move(source);
}

NativeTextFields::Metrics NativeTextFields::metrics()
{
    std::function<Metrics()> source;
    {
        std::lock_guard hold(state().metricsLock);
        source = state().metricsSource;
    }
    return source ? source() : screenMetricsNow();
}

void NativeTextFields::sync()
{
    if (!InputTextFieldContract::anyEverRegistered())
        return;
    std::lock_guard hold(InputTextFieldContract::lock());
    for (Description* description : InputTextFieldContract::liveFields()) {
        if (state().views.find(description) == state().views.end())
            makeView(*description);
        apply(*description, *state().views[description]);
    }
    if (removeStaleViews() > 0) {
        // The platform settles its keyboard state through a field shown and taken away.
        HostTextView temporary;
        temporary.frame = { 0.0f, 0.0f, TEMPORARY_WIDTH, TEMPORARY_HEIGHT };
        temporary.inSuperview = true;
        temporary.inSuperview = false;
        ++state().temporaryFields;
    }
}

void NativeTextFields::apply(Description& description, HostTextView& view)
{
    using Contract = InputTextFieldContract;
    view.userInteraction = !isMoviePlaying() && description.interactionEnabled;
    if (std::exchange(description.dirty[Contract::STYLE], false)) {
        const int border = description.borderStyle;
        view.borderStyle = border >= Contract::LINE && border <= Contract::ROUNDED_RECT ? border : 0;
        if (description.textColour >= Contract::CLEAR && description.textColour <= Contract::WHITE)
            view.textColour = description.textColour;
        if (description.backgroundColour >= Contract::CLEAR && description.backgroundColour <= Contract::WHITE)
            view.backgroundColour = description.backgroundColour;
        view.autocorrection = description.autocorrection;
    }
    if (std::exchange(description.dirty[Contract::FONT], false)) {
        view.fontName = description.fontName;
        view.fontSize = static_cast<float>(description.fontSize) * (Device::isTablet() ? TABLET_FONT_FACTOR : 1.0f);
    }
    if (std::exchange(description.dirty[Contract::TEXT], false))
        view.text = description.text;
    const bool frame = std::exchange(description.dirty[Contract::FRAME], false);
    const bool size = std::exchange(description.dirty[Contract::SIZE], false);
    if (frame || size)
        layout(description, view);
    if (std::exchange(description.dirty[Contract::FOCUS], false) && view.becomeFirstResponder()) {
        if (KeyboardDelegate* keyboard = delegate(); keyboard != nullptr)
            keyboard->textFieldDidBeginEditing(view);
    }
    if (std::exchange(description.dirty[Contract::INTERACTION], false))
        view.userInteraction = description.interactionEnabled;
    const float rotation = metrics().rotation;
    if (description.lastRotation != rotation) {
        layout(description, view);
        description.lastRotation = rotation;
    }
}

void NativeTextFields::layout(Description& description, HostTextView& view)
{
    const Metrics m = metrics();
    const float cs = m.contentScale;
    const float x = description.x;
    const float y = description.y;
    const float w = description.width;
    const float h = description.height;
    const int a = description.alignment;
    const bool turned = near(std::fabs(m.rotation), 90.0f);
    float xa = x;
    if (turned && near(m.rotation, -90.0f)) {
        xa = a == InputTextFieldContract::LEFT ? x + w : a == InputTextFieldContract::CENTRE ? x + 0.5f * w : x;
        view.frame = { m.scaleX / cs * (m.width - h - y) + m.offsetX / cs,
            m.scaleY / cs * (m.height - xa) + m.offsetY / cs, m.scaleX / cs * h, m.scaleY / cs * w };
        view.rotationRadians = (description.rotation - 90.0f) * DEGREES_TO_RADIANS;
        return;
    }
    xa = a == InputTextFieldContract::RIGHT ? x - w : a == InputTextFieldContract::CENTRE ? x - 0.5f * w : x;
    if (turned) {
        view.frame = { m.scaleX / cs * y + m.offsetX / cs, m.scaleY / cs * xa + m.offsetY / cs, m.scaleX / cs * h,
            m.scaleY / cs * w };
        view.rotationRadians = (description.rotation + 90.0f) * DEGREES_TO_RADIANS;
        return;
    }
    view.frame = { m.scaleX / cs * xa + m.offsetX / cs, m.scaleY / cs * (m.height - y - h) + m.offsetY / cs,
        m.scaleX / cs * w, m.scaleY / cs * h };
    view.rotationRadians = description.rotation * DEGREES_TO_RADIANS;
}

HostTextView* NativeTextFields::focusedView()
{
    for (auto& [description, view] : state().views) {
        (void)description;
        if (view->isFirstResponder())
            return view.get();
    }
    return nullptr;
}

bool NativeTextFields::isEditing()
{
    return focusedView() != nullptr;
}

bool NativeTextFields::typeText(std::string_view utf8)
{
    HostTextView* view = focusedView();
    KeyboardDelegate* keyboard = delegate();
    if (view == nullptr || keyboard == nullptr)
        return false;
    keyboard->shouldChangeCharacters(*view, view->text.size(), 0, utf8);
    return true;
}

bool NativeTextFields::editingKey(int key, bool down)
{
    HostTextView* view = focusedView();
    KeyboardDelegate* keyboard = delegate();
    if (view == nullptr || keyboard == nullptr)
        return false;
    if (!down)
        return true;
    if (key == KeyTable::BACKSPACE && !view->text.empty()) {
        const std::size_t last = InputTextFieldContract::lastCharacterLength(view->text);
        keyboard->shouldChangeCharacters(*view, view->text.size() - last, last, {});
    } else if (key == KeyTable::ENTER) {
        keyboard->textFieldShouldReturn(*view);
    }
    return true;
}

NativeTextFields::Description* NativeTextFields::descriptionOf(const HostTextView& view)
{
    for (auto& [description, held] : state().views) {
        if (held.get() == &view)
            return description;
    }
    return nullptr;
}

HostTextView* NativeTextFields::viewOf(const Description* description)
{
    const auto found = state().views.find(description);
    return found == state().views.end() ? nullptr : found->second.get();
}

std::size_t NativeTextFields::viewCount()
{
    return state().views.size();
}

int NativeTextFields::temporaryFieldsMade()
{
    return state().temporaryFields;
}

void NativeTextFields::createDelegate()
{
    state().delegate = std::make_unique<KeyboardDelegate>();
}

void NativeTextFields::releaseDelegate()
{
    state().delegate.reset();
}

KeyboardDelegate* NativeTextFields::delegate()
{
    return state().delegate.get();
}

void NativeTextFields::resetForTests()
{
    state().views.clear();
    state().delegate.reset();
    state().temporaryFields = 0;
    setMetricsSource(nullptr);
}
