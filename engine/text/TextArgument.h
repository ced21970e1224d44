// TextArgument: one typed argument of a localised text (an integer, a floating-point number
// or a text), checked against its conversion before it is formatted.
#pragma once

#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>

class TextArgument {
public:
    enum class Kind : std::uint8_t { Integer, Floating, Text };

    template <std::integral T>
    requires(!std::same_as<T, bool>) TextArgument(T value)
        : kind_(Kind::Integer)
    {
        if constexpr (std::is_signed_v<T>) {
            integer_ = static_cast<std::int64_t>(value);
        } else {
            // An unsigned value above the signed 64-bit range keeps its bits.
            integer_ = static_cast<std::int64_t>(static_cast<std::uint64_t>(value));
        }
    }
    TextArgument(double value)
        : kind_(Kind::Floating)
        , floating_(value)
    {
    }
    // A null pointer is no text: its slot stays empty.
    TextArgument(const char* value)
        : kind_(Kind::Text)
        , text_(value != nullptr ? std::string_view(value) : std::string_view())
        , nullText_(value == nullptr)
    {
    }
    TextArgument(const std::string& value)
        : kind_(Kind::Text)
        , text_(value)
    {
    }
    TextArgument(std::string_view value)
        : kind_(Kind::Text)
        , text_(value)
    {
    }

    Kind kind() const { return kind_; }
    std::int64_t integer() const { return integer_; }
    double floating() const { return floating_; }
    std::string_view text() const { return text_; }
    bool isNullText() const { return nullText_; }

private:
    Kind kind_;
    std::int64_t integer_ = 0;
    double floating_ = 0.0;
    std::string_view text_;
    bool nullText_ = false;
};
