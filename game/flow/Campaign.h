// Campaign: one race's campaign as the application's data restore walks it: its missions in
// order, each completed or not, and the flag that the campaign changed since it was saved.
#pragma once

#include <cstdint>
#include <vector>

class Campaign {
public:
    struct Mission {
        bool completed = false;
    };

    int32_t missionCount() const { return static_cast<int32_t>(missions.size()); }
    // The mission of that index, or null past either end.
    Mission* mission(int32_t index)
    {
        if (index < 0 || index >= missionCount())
            return nullptr;
        return &missions[static_cast<std::size_t>(index)];
    }

    std::vector<Mission> missions;
    bool changed = false;
};
