/*
 * Holds amounts of named currencies in a name-ordered map and does the arithmetic on them,
 * widening sums to 64 bits and saturating the result. Only add enforces the capacity; set,
 * subtract and scale write without looking at it. Most questions need just the map, while
 * isAffordable and toText also consult the shared currency table or its global values. For
 * display, createAmountLayout makes a layout and fillAmountLayout turns the rows of
 * amountLayoutRows into label boxes.
 */
#include "game/data/GameCurrencyAmount.h"

#include "game/data/GameCurrency.h"

#include "engine/ui/LabelBox.h"
#include "engine/ui/Layout.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

int32_t saturateToInt32(int64_t value)
{
    return static_cast<int32_t>(
        std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

GameCurrencyAmount::GameCurrencyAmount(const GameCurrencyAmount* source)
{
    className = "GameCurrencyAmount";
    if (source != nullptr) {
        capacity = source->capacity;
        // The capacity is copied first, so add trims a source that holds more than it allows:
        // capacity 10 with a = 8 and b = 5 arrives as a = 8, b = 2.
        for (const auto& [currency, n] : source->amounts) {
            add(currency, n);
        }
    }
}

void GameCurrencyAmount::add(std::string_view currency, int32_t n)
{
    if (capacity >= 0) {
        const int32_t total = getTotal();
        if (total >= capacity) {
            return;
        }
        // The total can be negative, since set takes negative amounts, so the room is worked out
        // in 64 bits. It is at least 1 here, and the smaller of it and n fits 32 bits.
        n = static_cast<int32_t>(std::min<int64_t>(n, int64_t { capacity } - total));
    }
    auto found = amounts.find(currency);
    if (found == amounts.end()) {
        found = amounts.emplace(std::string(currency), 0).first;
    }
    found->second = saturateToInt32(int64_t { found->second } + n);
}

void GameCurrencyAmount::addAll(const GameCurrencyAmount& other)
{
    // A copy: `other` may be this amount.
    const auto adding = other.amounts;
    for (const auto& [currency, n] : adding) {
        add(currency, n);
    }
}

void GameCurrencyAmount::set(std::string_view currency, int32_t n)
{
    auto found = amounts.find(currency);
    if (found == amounts.end()) {
        amounts.emplace(std::string(currency), n);
    } else {
        found->second = n;
    }
}

void GameCurrencyAmount::subtract(std::string_view currency, int32_t n)
{
    auto found = amounts.find(currency);
    if (found != amounts.end()) {
        found->second = saturateToInt32(std::max<int64_t>(int64_t { found->second } - n, 0));
    }
}

bool GameCurrencyAmount::take(std::string_view currency, int32_t n)
{
    auto found = amounts.find(currency);
    // An absent currency counts as 0, so asking for 0 or less succeeds without creating an entry.
    if (found == amounts.end()) {
        return n <= 0;
    }
    if (found->second < n) {
        return false;
    }
    found->second = saturateToInt32(std::max<int64_t>(int64_t { found->second } - n, 0));
    return true;
}

void GameCurrencyAmount::subtractAll(const GameCurrencyAmount& other)
{
    const auto taking = other.amounts;
    for (const auto& [currency, n] : taking) {
        subtract(currency, n);
    }
}

int32_t GameCurrencyAmount::get(std::string_view currency) const
{
    auto found = amounts.find(currency);
    return found == amounts.end() ? 0 : found->second;
}

int32_t GameCurrencyAmount::getTotal() const
{
    int64_t total = 0;
    for (const auto& [currency, n] : amounts) {
        total += n;
    }
    // Saturating only the finished sum keeps it exact when negatives follow: 2147483647, 10 and
    // -20 give 2147483637, while clamping at each step would give 2147483627.
    return saturateToInt32(total);
}

bool GameCurrencyAmount::containsAll(const GameCurrencyAmount& other) const
{
    return std::all_of(other.amounts.begin(), other.amounts.end(),
        [this](const auto& entry) { return get(entry.first) >= entry.second; });
}

bool GameCurrencyAmount::isAffordable() const
{
    if (isCurrencyFreeBuild() || amounts.empty()) {
        return true;
    }
    return std::all_of(amounts.begin(), amounts.end(),
        [](const auto& entry) { return getPlayerCurrency(entry.first, -1) >= entry.second; });
}

void GameCurrencyAmount::scale(float factor)
{
    for (auto& [currency, n] : amounts) {
        // Rounds up, so 3 at factor 0.5 becomes 2 and -3 becomes -1. Single precision holds whole
        // numbers exactly up to 16777216; 16777217 at factor 1 comes back as 16777216.
        const float scaled = std::ceil(static_cast<float>(n) * factor);
        // NaN, as from 0 times infinity, fails both range tests below, and casting it to an
        // integer is undefined, so it is caught first.
        if (std::isnan(scaled)) {
            n = 0;
        } else if (scaled >= 2147483647.0f) {
            // As a float the limit just tested is 2147483648, and the next float below it is
            // 2147483520, so no value too large for 32 bits reaches the cast.
            n = std::numeric_limits<int32_t>::max();
        } else if (scaled <= -2147483648.0f) {
            n = std::numeric_limits<int32_t>::min();
        } else {
            n = static_cast<int32_t>(scaled);
        }
    }
}

std::string GameCurrencyAmount::toText(
    std::string_view separator, bool showZero, bool withPrefix, bool withName, int32_t category) const
{
    std::string text;
    // Walking the registered names gives registration order, which the map cannot, and leaves out
    // amounts whose currency is not registered.
    for (const std::string& name : registeredCurrencyNames()) {
        const GameCurrency* currency = findCurrency(name);
        auto found = amounts.find(name);
        if (currency == nullptr || found == amounts.end() || (category >= 0 && currency->category != category)
            || (found->second <= 0 && !showZero)) {
            continue;
        }
        if (!text.empty()) {
            text += separator;
        }
        if (withPrefix) {
            text += currency->prefix;
        }
        text += std::to_string(found->second);
        if (withName) {
            text += " " + currency->displayName;
        }
    }
    return text;
}

namespace {

constexpr float amountLayoutSpacing = 10.0f;
constexpr const char* trueTypeSuffix = ".ttf";

} // namespace

Layout* GameCurrencyAmount::createAmountLayout(bool horizontal, const std::string& fontName, float fontSize,
    int32_t colour, bool showZero, bool withIcon, const std::string& textHead, float iconOffsetX, float iconOffsetY,
    float iconSpacing, int32_t category) const
{
    auto layout = std::make_unique<Layout>(
        horizontal ? LayoutCode::horizontal : LayoutCode::vertical, 0.0f, amountLayoutSpacing);
    fillAmountLayout(*layout, *this, fontName, fontSize, colour, showZero, withIcon, textHead, iconOffsetX,
        iconOffsetY, iconSpacing, category);
    return layout.release();
}

void fillAmountLayout(Layout& layout, const GameCurrencyAmount& amount, const std::string& fontName, float fontSize,
    int32_t colour, bool showZero, bool withIcon, const std::string& textHead, float iconOffsetX, float iconOffsetY,
    float iconSpacing, int32_t category)
{
    layout.destroyAllChildren();
    // The suffix is looked for anywhere in the name and in lower case only; without it, size 0 and
    // colour -1 are passed in place of the arguments.
    const bool ownLook = fontName.find(trueTypeSuffix) == std::string::npos;
    for (const CurrencyLabelRow& row : amountLayoutRows(amount, showZero, withIcon, textHead, category)) {
        auto box = std::make_unique<LabelBox>();
        box->setName(row.name);
        box->setPadding(0.0f, -1.0f, -1.0f, -1.0f);
        box->iconOffsetX = iconOffsetX;
        box->iconOffsetY = iconOffsetY;
        box->iconGap = iconSpacing;
        // A currency without an icon still gets the text form made for icons, because the rows
        // were built from withIcon alone.
        if (withIcon && !row.icon.empty())
            box->setChildTexture(LabelBoxChild::icon, row.icon);
        box->setChildText(LabelBoxChild::label, row.text, fontName, ownLook ? 0.0f : fontSize, ownLook ? -1 : colour);
        layout.addChild(box.release());
    }
}
