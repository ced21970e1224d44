#include "engine/display/ChildList.h"

ChildList::ChildList()
    : current_(std::make_shared<List>())
{
}

ChildList::Snapshot ChildList::beginIteration()
{
    ++depth_;
    return current_;
}

void ChildList::endIteration()
{
    if (depth_ > 0)
        --depth_;
}

ChildList::List& ChildList::getForWrite()
{
    // A walk (or a finished walk's snapshot still held) shares the list: write to a copy.
    if (current_.use_count() > 1)
        current_ = std::make_shared<List>(*current_);
    return *current_;
}

void ChildList::reset()
{
    current_ = std::make_shared<List>();
}
