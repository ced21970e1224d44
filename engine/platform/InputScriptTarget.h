// InputScriptTarget: what the commands of an input script drive: the view's touches, the
// pointer, the key table, the lifecycle notices and the screen requests.
#pragma once

#include <array>
#include <cstdint>
#include <string>

// Called on the game thread, before the input phase of a frame. Positions are view points
// with y pointing down, as the window reports them.
class InputScriptTarget {
public:
    enum class TouchPhase { Begin, Move, End, Cancel };
    enum class Lifecycle { Resign, Background, Foreground, Active, Terminate };
    enum class PointerMotion { Move, Hover };

    virtual ~InputScriptTarget() = default;

    // Finger 0..7 of the script.
    virtual void touch(int finger, TouchPhase phase, float x, float y) = 0;
    virtual void pointerMotion(PointerMotion motion, float x, float y) = 0;
    // Button 0 primary, 1 secondary, 2 middle.
    virtual void pointerButton(int button, bool down, float x, float y) = 0;
    // A key table code (1..102).
    virtual void key(int code, bool down) = 0;
    // Handed to the application delegate on the main thread's next tick.
    virtual void lifecycle(Lifecycle change) = 0;
    // Asks the application for a screen; false when it refuses now (or there is none yet).
    virtual bool requestScreen(std::int16_t id) = 0;
    // Where a touch or click at the view point reaches the layers: in their logical units, y
    // pointing up. By default the point itself.
    virtual std::array<float, 2> layerPoint(float x, float y) const { return { x, y }; }
    // Writes the next frame shown as a PNG file at `path`; false when this target shows no
    // frames (nothing is written then).
    virtual bool captureFrame(const std::string& path)
    {
        (void)path;
        return false;
    }
};
