// ChildList: a display object's ordered children, copied on write while a walk is running so
// that handlers may change the children of the object being walked.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

class DisplayObject;

// Every walk holds the list it started on; a change during a walk goes to a private copy
// which becomes the list in use, so the walk never sees it and every query afterwards does.
// Walks may nest to any depth; the latest copy is in use when the last one ends.
class ChildList {
public:
    using List = std::vector<DisplayObject*>;
    using Snapshot = std::shared_ptr<const List>;

    ChildList();

    // The list in use (read-only queries).
    const List& get() const { return *current_; }
    // Starts a walk: the returned list does not change until the walk ends.
    Snapshot beginIteration();
    void endIteration();
    // The list every change goes to: a private copy while some walk shares the list in use.
    List& getForWrite();
    // Drops every version; one empty list remains.
    void reset();
    int iterationDepth() const { return depth_; }

private:
    std::shared_ptr<List> current_;
    int depth_ = 0;
};

// Walks the children of a list for the lifetime of the scope.
class ChildWalk {
public:
    explicit ChildWalk(ChildList& list)
        : list_(list)
        , snapshot_(list.beginIteration())
    {
    }
    ~ChildWalk() { list_.endIteration(); }
    ChildWalk(const ChildWalk&) = delete;
    ChildWalk& operator=(const ChildWalk&) = delete;

    const ChildList::List& children() const { return *snapshot_; }

private:
    ChildList& list_;
    ChildList::Snapshot snapshot_;
};
