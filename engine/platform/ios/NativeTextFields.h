// NativeTextFields: the platform side of the toolkit's text-entry fields: one native text
// view per live description, kept in step with it on every main-thread tick, laid out for the
// interface rotation, and fed with typed text and editing keys.
#pragma once

#include "engine/core/InputTextFieldContract.h"

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <string_view>

class HostTextView;
class KeyboardDelegate;

class NativeTextFields {
public:
    using Description = InputTextFieldContract::Description;

    // The frame of the temporary field made after views were removed.
    static constexpr float TEMPORARY_WIDTH = 480.0f;
    static constexpr float TEMPORARY_HEIGHT = 320.0f;
    static constexpr float DEGREES_TO_RADIANS = 0.01745329f;
    static constexpr float TABLET_FONT_FACTOR = 2.0f;

    // The view metrics a layout reads: content scale (pixels per point), interface rotation
    // in degrees, the view's size in engine units, engine-to-pixel scales and pixel offsets.
    struct Metrics {
        float contentScale = 1.0f;
        float rotation = 0.0f;
        float width = 480.0f;
        float height = 320.0f;
        float scaleX = 1.0f;
        float scaleY = 1.0f;
        float offsetX = 0.0f;
        float offsetY = 0.0f;
    };
    // The screen's metrics by default; the host view never turns its interface (a rotation
    // exchanges its width and height), so the rotation is 0 unless a test gives one.
    static void setMetricsSource(std::function<Metrics()> source);
    static Metrics metrics();

    // Main thread, every tick.
    static void sync();
    static void apply(Description& description, HostTextView& view);
    static void layout(Description& description, HostTextView& view);

    // Typed text for the focused view (main thread); false when no view edits.
    static bool typeText(std::string_view utf8);
    // Keys while a view edits go to it: backspace deletes a character, Enter returns. True
    // when the key was taken.
    static bool editingKey(int key, bool down);
    static bool isEditing();

    // The description whose view this is, or null; the caller holds the text-field lock.
    static Description* descriptionOf(const HostTextView& view);
    static HostTextView* viewOf(const Description* description);
    static std::size_t viewCount();
    static int temporaryFieldsMade();
    // Application made / torn down: the delegate.
    static void createDelegate();
    static void releaseDelegate();
    static KeyboardDelegate* delegate();

    // No views, no delegate, screen metrics. For tests.
    static void resetForTests();

private:
    static HostTextView* focusedView();
};
