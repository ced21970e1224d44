// GameCurrencyAmount: a bag of amounts of named currencies with an optional capacity, used for
// costs, refunds, storage and wallets.
#pragma once

#include "engine/core/Object.h"

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

class Layout;

// Amounts are 32-bit; sums are computed wider and saturate at the 32-bit limits instead of
// overflowing. An absent currency reads 0. Walks go in name order.
class GameCurrencyAmount : public Object {
public:
    static constexpr int32_t noCapacity = -1;

    // Capacity -1 and empty; with a source, its capacity and then each of its currencies
    // added (so the capacity applies).
    explicit GameCurrencyAmount(const GameCurrencyAmount* source = nullptr);

    // With a capacity: nothing once the total reached it, else at most the room left.
    void add(std::string_view currency, int32_t n);
    void addAll(const GameCurrencyAmount& other);
    void set(std::string_view currency, int32_t n);
    // Not below 0; an absent currency stays absent.
    void subtract(std::string_view currency, int32_t n);
    void subtractAll(const GameCurrencyAmount& other);
    // has, then subtract, with one lookup; false (and no change) when it lacks n.
    bool take(std::string_view currency, int32_t n);
    void clear() { amounts.clear(); }
    int32_t get(std::string_view currency) const;
    int32_t getTotal() const;
    bool has(std::string_view currency, int32_t n) const { return get(currency) >= n; }
    bool containsAll(const GameCurrencyAmount& other) const;
    // True in free-build and when empty; else the global values hold every amount.
    bool isAffordable() const;
    // Every amount becomes ceil(amount x factor), computed in single precision.
    void scale(float factor);
    bool isEmpty() const { return amounts.empty(); }
    // For each registered currency in registration order that is present, of the category
    // (below 0: any) and above 0 (or showZero): separator between entries, the prefix when
    // withPrefix, the amount, then " " and the display name when withName.
    std::string toText(
        std::string_view separator, bool showZero, bool withPrefix, bool withName, int32_t category) const;

    // A new layout (horizontal or vertical, margin 0, spacing 10) with one label box per
    // currency, filled by fillAmountLayout; owned by the caller.
    Layout* createAmountLayout(bool horizontal, const std::string& fontName, float fontSize, int32_t colour,
        bool showZero, bool withIcon, const std::string& textHead, float iconOffsetX, float iconOffsetY,
        float iconSpacing, int32_t category) const;

    int32_t capacity = noCapacity;
    std::map<std::string, int32_t, std::less<>> amounts;
};

// Empties the layout, then adds one label box named after each currency of the amount in
// registration order that matches the category (below 0: any) and is above 0 (or showZero):
// with an icon, the icon image and the text head, prefix and grouped amount; without, the
// prefix and the counted plural of the display name. Size and colour apply only to ".ttf"
// fonts; other fonts keep their own.
void fillAmountLayout(Layout& layout, const GameCurrencyAmount& amount, const std::string& fontName, float fontSize,
    int32_t colour, bool showZero, bool withIcon, const std::string& textHead, float iconOffsetX, float iconOffsetY,
    float iconSpacing, int32_t category);

// A 64-bit sum brought back into 32 bits by saturation.
int32_t saturateToInt32(int64_t value);
