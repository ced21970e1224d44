// INITIALIZER: start-up registration objects through which units hook into the global events.
//
//     INITIALIZER(ApplicationBootUp, {
//         GlobalEvents::addEventListener(GlobalEvents::BROADCAST_CREATE_AND_SET_APPLICATION_BOOTUP_INTERFACE,
//                                        Functor(&ApplicationBootUp::createAndSetApplicationSettings));
//     }, { });
//
// The macro defines a static object in the unit that uses it (in a header: in every unit that
// includes it). All objects of one name share one entry: the first one registers it, later
// ones only count; when the last one is destroyed (at exit) the teardown block runs, provided
// the init block ran.
//
// Order. Static construction order differs between links, so the objects do not run their
// init blocks themselves. They only register; the registry runs the pending init blocks all
// at once, sorted by (order, name), so the listeners of every kind are added in the same order
// on every run and in every program: before the first global event is sent or the first
// listener is added outside an init block, or when `Initializer::runPending` is called
// (program entry). `INITIALIZER_ORDERED` gives an entry an order number (default 0; lower runs
// first) for the rare unit whose listeners must come before others'.
//
// Linking. The objects are referenced by nothing, so a static library holding them must be
// linked whole (km_library(INITIALIZERS) and km_program / km_tests(WHOLE)), or the linker
// drops them.
//
// The blocks are pasted into lambdas without captures; a comma outside parentheses inside a
// block would split the macro arguments, so a block that needs one calls a function instead. Init blocks should only
// add listeners: `GlobalEvents::resetForTests` removes every listener and runs the init blocks again.
#pragma once

#include <string>
#include <vector>

class Initializer {
public:
    using Block = void (*)();

    Initializer(const char* name, int order, Block init, Block teardown);
    ~Initializer();
    Initializer(const Initializer&) = delete;
    Initializer& operator=(const Initializer&) = delete;

    // Runs every registered init block that has not run yet, in (order, name) order. Calls
    // from inside an init block return at once. Any thread.
    static void runPending();
    // Whether a registered init block waits to run (cheap; checked before every dispatch).
    static bool hasPending();
    // The names of the entries whose init blocks ran, in the order they ran.
    static std::vector<std::string> ranNames();
    // Marks every entry as not run (its listeners are gone), so that the next `runPending`
    // runs every init block again in the same order. For test fixtures, through
    // `GlobalEvents::resetForTests`.
    static void markAllPendingForTests();

    struct Entry;

private:
    Entry* entry_ = nullptr;
};

#define KM_INITIALIZER_CONCAT2(a, b) a##b
#define KM_INITIALIZER_CONCAT(a, b) KM_INITIALIZER_CONCAT2(a, b)

// A semicolon after the macro is allowed and not needed.
#define INITIALIZER_ORDERED(name, order, init, teardown)                                                               \
    namespace {                                                                                                        \
    [[maybe_unused]] const ::Initializer KM_INITIALIZER_CONCAT(kmInitializer_, name)(                                  \
        #name, order, [] init, [] teardown);                                                                           \
    }

#define INITIALIZER(name, init, teardown) INITIALIZER_ORDERED(name, 0, init, teardown)
