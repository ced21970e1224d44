/*
 * Holds the process's screen-recording service in one slot and offers it through static members
 * and free functions. The boot event asks for the default object. The free functions go through
 * the static members, so both sets of names act on the same slot and can be mixed.
 */
#include "engine/platform/IGameReplay.h"

#include "engine/core/GlobalEvents.h"
#include "engine/core/Initializer.h"
#include "engine/core/ServiceSlot.h"

namespace {

ServiceSlot<IGameReplay>& slot()
{
    static ServiceSlot<IGameReplay> services;
    return services;
}

void touchDefault(Event* event)
{
    (void)event;
    IGameReplay::getDefault();
}

} // namespace

INITIALIZER(
    IGameReplay, { GlobalEvents::addEventListener(GlobalEvent::bootServiceDefaults, Functor(&touchDefault)); }, {});

IGameReplay::IGameReplay()
{
    className = "IGameReplay";
}

IGameReplay::~IGameReplay() = default;

IGameReplay& IGameReplay::getDefault()
{
    return slot().getDefault();
}

IGameReplay* IGameReplay::instance()
{
    return slot().current();
}

void IGameReplay::setInstance(std::unique_ptr<IGameReplay> replay)
{
    slot().install(std::move(replay));
}

void IGameReplay::resetInstance()
{
    slot().reset();
}

void IGameReplay::withCurrent(const std::function<void(IGameReplay&)>& use)
{
    slot().withCurrent(use);
}

IGameReplay& getDefaultGameReplay()
{
    return IGameReplay::getDefault();
}

void setGameReplay(std::unique_ptr<IGameReplay> replay)
{
    // Resetting first is what makes a null argument mean "back to the default", since nothing is
    // installed after it.
    IGameReplay::resetInstance();
    if (replay) {
        IGameReplay::setInstance(std::move(replay));
    }
}

void resetGameReplay()
{
    IGameReplay::resetInstance();
}

IGameReplay& currentGameReplay()
{
    IGameReplay* current = IGameReplay::instance();
    // The fallback lets callers use the reference without a null test, which a caller of
    // instance() has to consider itself.
    return current != nullptr ? *current : IGameReplay::getDefault();
}
