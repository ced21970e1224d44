// InstalledPlugin: the one platform implementation of a service that a plug-in unit creates
// on a start-up global event and deletes on a teardown event.
#pragma once

#include <memory>

// `create` makes the implementation (once) and hands it to `install`, which makes it the
// service's current instance; `destroy` hands null to `install` first, then deletes it. The
// slot is the process's only owner of the implementation. Start-up and teardown thread.
template <typename Implementation> class InstalledPlugin {
public:
    using Install = void (*)(Implementation* implementation);

    static Implementation* get() { return slot().get(); }
    // True when this call created it.
    static bool create(Install install)
    {
        if (slot() != nullptr)
            return false;
        slot() = std::make_unique<Implementation>();
        install(slot().get());
        return true;
    }
    static void destroy(Install install)
    {
        if (slot() == nullptr)
            return;
        install(nullptr);
        slot().reset();
    }

private:
    static std::unique_ptr<Implementation>& slot()
    {
        static std::unique_ptr<Implementation> implementation;
        return implementation;
    }
};
