// ResourceFile: the base of the named resources (textures, models, fonts) shared by registries.
#pragma once

#include "engine/core/EventDispatcher.h"

#include <string>
#include <string_view>

// A resource addressed by name; `loaded` says whether its content is in place. It adds no
// virtual operations of its own.
class ResourceFile : public EventDispatcher {
public:
    explicit ResourceFile(std::string_view resourceName)
        : name(resourceName)
    {
        className = "ResourceFile";
    }

    std::string name;
    bool loaded = false;
};
