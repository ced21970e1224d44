// IntrusiveList: a doubly linked list threaded through link fields of its members (head, tail
// and a count), as the scene graph's invalidation and live-object lists use it.
#pragma once

#include <cstdint>

template <typename T> struct ListLink {
    T* previous = nullptr;
    T* next = nullptr;
};

// An object is a member when its next link is set or when it is the tail; appending a member
// again changes nothing. Members are walked from the head in the order they were appended.
template <typename T, ListLink<T> T::*Link> class IntrusiveList {
public:
    bool contains(const T* object) const { return (object->*Link).next != nullptr || tail == object; }

    void append(T* object)
    {
        if (object == nullptr || contains(object))
            return;
        ListLink<T>& link = object->*Link;
        link.previous = tail;
        link.next = nullptr;
        if (tail != nullptr)
            (tail->*Link).next = object;
        else
            head = object;
        tail = object;
        ++count;
    }

    void remove(T* object)
    {
        if (object == nullptr || !contains(object))
            return;
        ListLink<T>& link = object->*Link;
        if (link.previous != nullptr)
            (link.previous->*Link).next = link.next;
        else
            head = link.next;
        if (link.next != nullptr)
            (link.next->*Link).previous = link.previous;
        else
            tail = link.previous;
        link = {};
        --count;
    }

    // Unlinks and returns the head, or null when empty.
    T* popFront()
    {
        T* first = head;
        remove(first);
        return first;
    }

    // Unlinks every member.
    void clear()
    {
        while (head != nullptr)
            popFront();
    }

    T* head = nullptr;
    T* tail = nullptr;
    std::int32_t count = 0;
};
