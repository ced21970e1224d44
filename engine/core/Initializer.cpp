// INITIALIZER: start-up registration objects through which units hook into the global events.
#include "engine/core/Initializer.h"

#include "engine/core/GlobalEvents.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>

struct Initializer::Entry {
    std::string name;
    int order = 0;
    Initializer::Block init = nullptr;
    Initializer::Block teardown = nullptr;
    int objects = 0;
    bool ran = false;
};

namespace {

using Entry = Initializer::Entry;

struct Registry {
    // Recursive: an init block that registers a further object (or asks for `ranNames`) runs
    // under this lock on the same thread.
    std::recursive_mutex mutex;
    // Sorted by (order, name): the order in which init blocks run.
    std::vector<std::unique_ptr<Entry>> entries;
    std::vector<std::string> ranNames;
    std::atomic<bool> pending { false };
};

// Never destroyed: the objects' destructors at exit and the teardown blocks they run may come
// after any other static object's destruction.
Registry& registry()
{
    static Registry* instance = new Registry;
    return *instance;
}

thread_local bool runningInitBlocks = false;

bool comesBefore(const Entry& a, int order, const std::string& name)
{
    return a.order != order ? a.order < order : a.name < name;
}

} // namespace

Initializer::Initializer(const char* name, int order, Block init, Block teardown)
{
    Registry& r = registry();
    const std::lock_guard lock(r.mutex);
    const std::string key(name);
    auto found = std::find_if(r.entries.begin(), r.entries.end(), [&](const auto& e) { return e->name == key; });
    if (found != r.entries.end()) {
        ++(*found)->objects;
        entry_ = found->get();
        return;
    }
    auto entry = std::make_unique<Entry>();
    entry->name = key;
    entry->order = order;
    entry->init = init;
    entry->teardown = teardown;
    entry->objects = 1;
    entry_ = entry.get();
    auto position
        = std::find_if(r.entries.begin(), r.entries.end(), [&](const auto& e) { return !comesBefore(*e, order, key); });
    r.entries.insert(position, std::move(entry));
    r.pending.store(true, std::memory_order_release);
}

Initializer::~Initializer()
{
    Registry& r = registry();
    Block teardown = nullptr;
    {
        const std::lock_guard lock(r.mutex);
        auto found = std::find_if(r.entries.begin(), r.entries.end(), [&](const auto& e) { return e.get() == entry_; });
        if (found == r.entries.end() || --(*found)->objects > 0) {
            return;
        }
        if ((*found)->ran) {
            teardown = (*found)->teardown;
        }
        r.entries.erase(found);
    }
    // Outside the registry's lock: a teardown removes listeners under the global event lock.
    if (teardown != nullptr) {
        teardown();
    }
}

void Initializer::runPending()
{
    if (runningInitBlocks) {
        return;
    }
    Registry& r = registry();
    if (!r.pending.load(std::memory_order_acquire)) {
        return;
    }
    // The global event lock first, then the registry's: the order every path takes, since
    // init blocks add listeners under the global event lock and listeners may add more.
    const std::lock_guard globalLock(GlobalEvents::mutex());
    const std::lock_guard lock(r.mutex);
    runningInitBlocks = true;
    // An init block may construct further registration objects (it must not, but a missed
    // entry would break the order), so the walk restarts until nothing is pending.
    for (bool again = true; again;) {
        again = false;
        for (std::size_t index = 0; index < r.entries.size(); ++index) {
            Entry& entry = *r.entries[index];
            if (entry.ran) {
                continue;
            }
            entry.ran = true;
            r.ranNames.push_back(entry.name);
            const std::size_t before = r.entries.size();
            if (entry.init != nullptr) {
                entry.init();
            }
            if (r.entries.size() != before) {
                // A new entry may sort before this one: walk again from the front.
                again = true;
                break;
            }
        }
    }
    r.pending.store(false, std::memory_order_release);
    runningInitBlocks = false;
}

bool Initializer::hasPending()
{
    return registry().pending.load(std::memory_order_acquire);
}

std::vector<std::string> Initializer::ranNames()
{
    Registry& r = registry();
    const std::lock_guard lock(r.mutex);
    return r.ranNames;
}

void Initializer::markAllPendingForTests()
{
    Registry& r = registry();
    const std::lock_guard lock(r.mutex);
    for (auto& entry : r.entries) {
        entry->ran = false;
    }
    r.ranNames.clear();
    r.pending.store(!r.entries.empty(), std::memory_order_release);
}
