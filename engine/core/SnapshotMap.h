// SnapshotMap: the copy-on-write holder of a listener table that every walk sees unchanged.
#pragma once

#include <utility>

// Holds one container (an ordered map of listener lists, or a list). A walk takes a snapshot
// of the table as it is when the walk begins and keeps it until the walk ends, however
// listeners change the table meanwhile:
//   - a write while no walk shares the table changes it in place;
//   - the first write while a walk shares it copies the table once; further writes go to
//     that copy until another walk begins over it (so one copy per walk depth, not per
//     change);
//   - a walk that begins after a change sees the change, nested walks included;
//   - when the last walk of an old version ends, that version is freed, so once all walks
//     have ended the newest version is the only one left.
// Walks without changes copy and allocate nothing. Walks nest without limit.
//
// The versions are reference-counted nodes; a walk owns a reference to its own node, so it
// stays valid even when the holder itself is destroyed during the walk. Not thread-safe: the
// owner serialises access.
// GCC cannot follow the reference count through inlined walks and warns that a node is used
// after the delete that only the last holder reaches.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wuse-after-free"
#endif
template <typename Container> class SnapshotMap {
    struct Node {
        Container value;
        int references = 1;
    };

    static void release(Node* node)
    {
        if (node != nullptr && --node->references == 0) {
            delete node; // the last holder of this version lets go of it
        }
    }

public:
    // The snapshot one walk reads; releases it when it goes out of scope.
    class Walk {
    public:
        Walk(const Walk&) = delete;
        Walk& operator=(const Walk&) = delete;
        Walk(Walk&& other) noexcept
            : node(std::exchange(other.node, nullptr))
        {
        }
        Walk& operator=(Walk&&) = delete;
        ~Walk() { release(node); }

        const Container& operator*() const { return node->value; }
        const Container* operator->() const { return &node->value; }

    private:
        friend class SnapshotMap;
        explicit Walk(Node* walked)
            : node(walked)
        {
            ++node->references;
        }
        Node* node;
    };

    SnapshotMap() = default;
    SnapshotMap(const SnapshotMap&) = delete;
    SnapshotMap& operator=(const SnapshotMap&) = delete;
    ~SnapshotMap() { release(current); }

    // Opens a walk over the table as it is now (created empty on first use).
    Walk beginWalk()
    {
        if (current == nullptr) {
            current = new Node();
        }
        return Walk(current);
    }

    // The table to modify; copied first when a walk is reading it.
    Container& forWrite()
    {
        if (current == nullptr) {
            current = new Node();
        } else if (current->references > 1) {
            Node* copy = new Node { current->value, 1 };
            release(current);
            current = copy;
        }
        return current->value;
    }

    // The table as it is now, for reading outside a walk; null until first use.
    const Container* peek() const { return current == nullptr ? nullptr : &current->value; }

    // Empties the table. Open walks keep their snapshots.
    void clear()
    {
        release(current);
        current = nullptr;
    }

    // Whether a walk currently shares the newest version (for tests and diagnostics).
    bool isShared() const { return current != nullptr && current->references > 1; }

private:
    Node* current = nullptr;
};
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
