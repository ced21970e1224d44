// ProcessSingletons: the one owner of the teardown of the process-wide singletons.
//
// A singleton registers its teardown once, when it is created; at exit the teardowns run in
// the reverse order of their registration. A singleton that holds what another one owns
// (the global animators hold tweens from the tween pools; the focus highlight is animated by
// the global animators) makes sure the other is created, and so registered, first: it is
// then still whole while the later one goes, and no death hook run by a dying object finds
// freed memory behind it.
//
// The registered singletons keep no static destructor of their own: they live in storage that
// is never released, so a call that reaches one after its teardown finds it empty, not freed.
// The exit run is made by a static object built with the first registration, so the C++
// statics built later are destroyed before it and those built earlier after it.
#pragma once

#include <mutex>
#include <string>
#include <vector>

class ProcessSingletons {
public:
    using Teardown = void (*)();

    // The process-wide owner; built on first use and never destroyed (its teardowns run at
    // exit). Any thread.
    static ProcessSingletons& process();

    // Adds a teardown after every one added before. Any thread.
    void add(const char* name, Teardown teardown);
    // Runs the teardowns, the last added first, each once; one added while they run is run
    // in its turn too.
    void runAll();
    // The names of the teardowns not yet run, in the order they were added.
    std::vector<std::string> names() const;

private:
    struct Entry {
        const char* name;
        Teardown teardown;
    };

    mutable std::mutex lock_;
    std::vector<Entry> entries_;
};
