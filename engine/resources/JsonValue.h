// JsonValue: a small tagged JSON value with its own lenient reader, used by the JSON model
// format; it keeps arrays and objects apart, numbers as integers or doubles, and skips
// comments between tokens.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>

class JsonValue {
public:
    enum Kind : std::uint8_t {
        KIND_NONE = 0,
        KIND_ARRAY = 1,
        KIND_OBJECT = 2,
        KIND_STRING = 3,
        KIND_DOUBLE = 4,
        KIND_INTEGER = 5, // integers and booleans (true 1, false 0)
    };
    // Arrays and objects deeper than this are not read (the reader stops there).
    static constexpr int maxNesting = 128;

    using Array = std::map<std::int32_t, JsonValue>;
    using Object = std::map<std::string, JsonValue>;

    JsonValue() = default;
    JsonValue(const JsonValue&) = delete;
    JsonValue& operator=(const JsonValue&) = delete;
    JsonValue(JsonValue&&) noexcept = default;
    JsonValue& operator=(JsonValue&&) noexcept = default;
    ~JsonValue() = default;

    void clear();
    void setString(std::string_view text);
    void setDouble(double value);
    void setInteger(std::int64_t value);

    // A value of kind none first becomes an empty object; the member, created when missing.
    // On a value of another kind: a detached empty value (nothing is changed).
    JsonValue& member(const std::string& key);
    // A value of kind none first becomes an empty array; the element, created when missing.
    JsonValue& element(std::int32_t index);
    // The member of that name when this is an object and the member a string; else null.
    const std::string* memberString(const std::string& key) const;
    // The member of that name when this is an object and it has one; else null.
    const JsonValue* find(const std::string& key) const;

    // Integers in decimal, doubles in fixed notation with two decimals, strings as they are;
    // "" for the other kinds.
    std::string toString() const;

    Kind kind() const { return kind_; }
    std::int64_t integer() const { return integer_; }
    double number() const { return number_; }
    const std::string& string() const;
    const Array* array() const { return array_.get(); }
    const Object* object() const { return object_.get(); }

    // Reads the whole file and parses it from its start; false when the file does not load.
    static bool loadFile(JsonValue& value, std::string_view name, int location);
    // Parses the value at `position` into `value` and advances the position. Anything that
    // is not a value stores nothing and leaves the position where it was.
    static void parse(std::string_view text, std::size_t& position, JsonValue& value);
    // Skips whitespace and both forms of comment, repeatedly.
    static void skipSpace(std::string_view text, std::size_t& position);

private:
    static void parseAt(std::string_view text, std::size_t& position, JsonValue& value, int depth);
    static void parseNumber(std::string_view text, std::size_t& position, JsonValue& value);
    static void parseString(std::string_view text, std::size_t& position, std::string& out);
    static void parseArray(std::string_view text, std::size_t& position, JsonValue& value, int depth);
    static void parseObject(std::string_view text, std::size_t& position, JsonValue& value, int depth);

    Kind kind_ = KIND_NONE;
    std::int64_t integer_ = 0;
    double number_ = 0.0;
    std::unique_ptr<std::string> string_;
    std::unique_ptr<Array> array_;
    std::unique_ptr<Object> object_;
};
