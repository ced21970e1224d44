#include "game/hud/Controls.h"

#include "game/hud/PauseWindow.h"

#include <memory>

namespace {

Controls*& live()
{
    static Controls* controls = nullptr;
    return controls;
}

} // namespace

Controls::Controls()
{
    className = "Controls";
    auto window = std::make_unique<PauseWindow>();
    pauseWindow = window.get();
    addWindow(window.release());
    live() = this;
}

Controls::~Controls()
{
    if (live() == this)
        live() = nullptr;
}

Controls* Controls::current()
{
    return live();
}
