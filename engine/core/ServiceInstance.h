// ServiceInstance: the installed instance of a service interface, with the interface's own
// neutral default as the fallback.
#pragma once

#include <atomic>

// One per interface type: `get` answers the installed instance, or the default (a
// default-constructed Interface that lives for the process) when none is installed. The
// installer keeps ownership. Any thread: the pointer is atomic.
template <typename Interface> class ServiceInstance {
public:
    static Interface& get()
    {
        Interface* service = installed().load();
        return service != nullptr ? *service : fallback();
    }
    // Installs a service (not owned); null puts the default back.
    static void set(Interface* service) { installed() = service; }
    static Interface& fallback()
    {
        static Interface defaultService;
        return defaultService;
    }

private:
    static std::atomic<Interface*>& installed()
    {
        static std::atomic<Interface*> service { nullptr };
        return service;
    }
};
