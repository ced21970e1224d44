// ResourceName: the one spelling of a resource name inside the resource folder.
#pragma once

#include <string>
#include <string_view>

// Resource names come from documents and markup ("./Arial.ttf", "fonts/../Arial.ttf"). Every
// reader of the resource folder and every cache keyed by a resource name goes through
// `canonical`, so that one file has one name and no name reaches outside the folder.
//
// The canonical name is relative, uses "/" between its segments and has no empty, "." or
// ".." segment: "." and empty segments are dropped and "a/.." cancels out. Refused, with a
// logged error and an empty result: the empty name, absolute names (a leading "/"), names
// that climb above the folder (".." with nothing left to cancel, even when a later segment
// comes back in), names that collapse to nothing (".") and names holding a NUL byte.
//
// Threads: any; no state.
class ResourceName {
public:
    // The canonical name, or an empty string (logged) when the name is refused.
    static std::string canonical(std::string_view name);
    // Whether the name is already in canonical form (nothing to collapse, nothing to refuse).
    static bool isCanonical(std::string_view name);
};
