/*
 * Holds the process's music player service in one slot, which the static accessors forward to. The
 * boot event asks for the default player. A platform player takes over through setInstance(),
 * which moves ownership into the slot.
 */
#include "engine/platform/IMediaPlayer.h"

#include "engine/core/GlobalEvents.h"
#include "engine/core/Initializer.h"
#include "engine/core/ServiceSlot.h"

namespace {

ServiceSlot<IMediaPlayer>& slot()
{
    // Built on the first call, so code running during static initialisation can already use the
    // slot.
    static ServiceSlot<IMediaPlayer> services;
    return services;
}

void touchDefault(Event* event)
{
    (void)event;
    IMediaPlayer::getDefault();
}

} // namespace

INITIALIZER(
    IMediaPlayer, { GlobalEvents::addEventListener(GlobalEvent::bootServiceDefaults, Functor(&touchDefault)); }, {});

IMediaPlayer::IMediaPlayer()
{
    className = "IMediaPlayer";
}

IMediaPlayer::~IMediaPlayer() = default;

IMediaPlayer& IMediaPlayer::getDefault()
{
    return slot().getDefault();
}

IMediaPlayer* IMediaPlayer::instance()
{
    return slot().current();
}

void IMediaPlayer::setInstance(std::unique_ptr<IMediaPlayer> player)
{
    slot().install(std::move(player));
}

void IMediaPlayer::resetInstance()
{
    slot().reset();
}

void IMediaPlayer::withCurrent(const std::function<void(IMediaPlayer&)>& use)
{
    slot().withCurrent(use);
}
