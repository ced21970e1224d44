/*
 * Keeps one process-wide controller and drives it from two global listeners: the boot event
 * creates it, and the update event passes the frame time to advance(). schedule() appends to the
 * queue, while advance() moves the clock and plays what is due. Neither takes a lock, so both must
 * run on the same thread.
 */
#include "engine/platform/HapticController.h"

#include "engine/core/FrameRate.h"
#include "engine/core/GlobalEvents.h"
#include "engine/core/Initializer.h"
#include "engine/platform/Device.h"

#include <memory>

namespace {

std::unique_ptr<HapticController>& held()
{
    static std::unique_ptr<HapticController> controller;
    return controller;
}

void create(Event* event)
{
    (void)event;
    // A repeated boot event keeps the existing controller, with its clock and queued entries.
    if (!held())
        held() = std::make_unique<HapticController>();
}

void update(Event* event)
{
    (void)event;
    if (HapticController* controller = HapticController::instance(); controller != nullptr)
        controller->advance(static_cast<double>(frameTime()));
}

} // namespace

INITIALIZER(HapticController,
    {
        GlobalEvents::addEventListener(GlobalEvent::bootStaticTables, Functor(&create));
        GlobalEvents::addEventListener(GlobalEvent::updateEvent, Functor(&update));
    },
    {});

HapticController::HapticController()
{
    className = "HapticController";
}

HapticController::~HapticController() = default;

HapticController* HapticController::instance()
{
    return held().get();
}

void HapticController::resetForTests()
{
    held().reset();
}

void HapticController::schedule(int kind, double fireTime)
{
    queue_.push_back({ kind, fireTime });
}

void HapticController::advance(double seconds)
{
    clock_ += seconds;
    for (auto entry = queue_.begin(); entry != queue_.end();) {
        // The queue is not sorted, so the scan covers the whole list, and entries due together
        // play in scheduling order, not by fireTime. With the clock at 1.0, advance(0.5) plays an
        // entry set for 1.5 and keeps one set for 1.6.
        if (entry->fireTime > clock_) {
            ++entry;
            continue;
        }
        if (Device* device = Device::instance(); device != nullptr)
            device->playHapticFeedback(entry->kind);
        // A due entry is dropped even when there is no device, so it cannot play late.
        entry = queue_.erase(entry);
    }
}
