// ServiceSlot: the shared-instance scheme of the platform services: a default object built
// on first use, the current object, and the installation of a platform object.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>

// `current` is the default object until a platform object is installed; installing destroys
// a previous non-default object, `reset` destroys it and makes the default current again.
// Any thread.
template <typename Service> class ServiceSlot {
public:
    Service& getDefault()
    {
        static Service service;
        return service;
    }
    Service* current()
    {
        Service* installed = current_.load();
        return installed != nullptr ? installed : &getDefault();
    }
    void install(std::unique_ptr<Service> service)
    {
        std::unique_ptr<Service> previous;
        std::lock_guard<std::mutex> hold(lock_);
        previous = std::move(installed_);
        installed_ = std::move(service);
        current_ = installed_.get();
    }
    void reset() { install(nullptr); }
    // Calls `use` with the current object while no installation can replace it (for other
    // threads than the installing one, such as the main thread's tick).
    template <typename Use> void withCurrent(Use use)
    {
        std::lock_guard<std::mutex> hold(lock_);
        use(*current());
    }

private:
    std::mutex lock_;
    std::unique_ptr<Service> installed_;
    std::atomic<Service*> current_ { nullptr };
};
