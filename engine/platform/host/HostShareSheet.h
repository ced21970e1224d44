// HostShareSheet: the stand-in for the platform's share sheet: it records the items of the
// last sheet presented instead of showing one.
#pragma once

#include <mutex>
#include <string>
#include <vector>

class HostShareSheet {
public:
    struct Item {
        enum class Kind { Text, Url };
        Kind kind = Kind::Text;
        std::string value;
        bool operator==(const Item&) const = default;
    };

    static HostShareSheet& instance();
    static void resetForTests();

    // Replaces the previous sheet (released) by one with these items.
    void present(std::vector<Item> items);
    std::vector<Item> lastItems() const;
    int presentedCount() const;

private:
    mutable std::mutex lock_;
    std::vector<Item> items_;
    int presented_ = 0;
};
