// The tokenizer and preprocessor of the engine's shader source language.
//
// The assembled text of one shader variant is a list of parts (preamble, key defines,
// snippet, source file pieces). `ShaderPreprocessor::nextToken` walks them in order and
// returns the tokens that survive the directives "#define", "#undef", "#ifdef", "#ifndef",
// "#if", "#elif", "#else" and "#endif"; comments are dropped. Object-like macros go into the
// macro table (the parser expands them); a function-like "#define" line comes back whole as
// one identifier token whose text starts with "#define", for the parser to copy out.
//
// Robustness rules (the sources are ours, but nothing here may stall, overrun or recurse
// without bound):
// - Every call consumes at least one character or moves to the next part: a character the
//   language has no token for, and a "#" word that is no known directive, is consumed and
//   reported as `ShaderToken::invalid` (an unknown directive line is skipped whole).
// - "#if" expressions follow the usual C precedence (unary, then * /, then + -, then the
//   relational and the equality comparisons, then &&, then ||) over 32-bit floats; nesting is
//   capped at `maxConditionDepth` parentheses and macro chains at `maxMacroChain` steps; a
//   malformed expression is logged and counts as false.
// - Tokens and directive lines are cut at 1023 characters; the rest of an over-long line is
//   consumed, not returned as tokens.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Token codes of the tokenizer. Codes 0-45 are the language's; `invalid` marks a consumed
// character (or "#" word) that has no token.
enum class ShaderToken : int {
    leftParen = 0,
    rightParen,
    leftBracket,
    rightBracket,
    leftBrace,
    rightBrace,
    define,
    undef,
    ifdef,
    ifndef,
    if_,
    endif,
    include,
    else_,
    elif,
    lineComment,
    blockCommentStart,
    blockCommentEnd,
    equal,
    notEqual,
    greaterEqual,
    greater,
    lessEqual,
    less,
    logicalAnd,
    logicalOr,
    shiftLeft,
    shiftRight,
    assign,
    plus,
    plusAssign,
    minus,
    minusAssign,
    star,
    starAssign,
    slash,
    slashAssign,
    dot,
    bang,
    pipe,
    ampersand,
    semicolon,
    comma,
    identifier,
    number,
    end,
    invalid,
};

// A bounded reader over a block of characters; never reads past its end.
class ShaderStream {
public:
    explicit ShaderStream(std::string_view text)
        : text_(text)
    {
    }

    bool atEnd() const { return position_ >= text_.size(); }
    // The character `ahead` places on, or NUL past the end.
    char peek(std::size_t ahead = 0) const
    {
        return position_ + ahead < text_.size() ? text_[position_ + ahead] : '\0';
    }
    void advance(std::size_t count = 1)
    {
        position_ = position_ + count < text_.size() ? position_ + count : text_.size();
    }
    std::size_t position() const { return position_; }
    std::string_view rest() const { return text_.substr(position_); }

private:
    std::string_view text_;
    std::size_t position_ = 0;
};

// Object-like macros: name to value text.
using ShaderMacroTable = std::map<std::string, std::string, std::less<>>;

inline constexpr std::size_t shaderTokenCapacity = 1024;
inline constexpr int maxConditionDepth = 64;
inline constexpr int maxMacroChain = 64;

// One raw token: skips (and records in `whitespace`) blanks and line ends, then reads one
// token into `tokenText`. Both texts keep at most 1023 characters.
ShaderToken lexShaderToken(ShaderStream& stream, std::string& tokenText, std::string& whitespace);

// The rest of the current line after leading blanks, with backslash-newline joins applied and
// comments removed; consumes the line feed. At most `capacity` - 1 characters are kept (the
// rest of the line is consumed); returns false when the line was cut.
bool readDirectiveRest(ShaderStream& stream, std::string& out, std::size_t capacity = shaderTokenCapacity);

// Moves to the next line feed, carriage return or "//", without consuming it.
void skipDirectiveRest(ShaderStream& stream);

// The value of an "#if" expression. `ok`, when given, is cleared for a malformed expression
// (whose value is then 0).
float evaluateShaderCondition(ShaderStream& stream, const ShaderMacroTable& macros, bool* ok = nullptr);

bool isShaderMacroDefined(const ShaderMacroTable& macros, std::string_view name);
// The value of a macro, following values that are names of other macros; none when a name
// in the chain is undefined or the chain is longer than `maxMacroChain` (a cycle).
std::optional<std::string> shaderMacroValue(const ShaderMacroTable& macros, std::string_view name);

// The preprocessor state of one composition: the part list, macros and conditional stack.
class ShaderPreprocessor {
public:
    // Starts over on a new part list. The texts must outlive the walk.
    void reset(std::vector<std::string_view> parts);

    // The next token of the assembled text with all directives applied; `ShaderToken::end`
    // once the last part is exhausted (and on every later call).
    ShaderToken nextToken();

    // The text of the token last returned, and the whitespace that preceded it.
    const std::string& tokenText() const { return tokenText_; }
    const std::string& whitespace() const { return whitespace_; }
    const ShaderMacroTable& macros() const { return macros_; }
    // How many unknown characters, unknown directives and bad directive lines were met.
    int problemCount() const { return problems_; }

    // Sets the function that receives the preprocessor's warnings (default: the log).
    using WarningSink = std::function<void(const std::string&)>;
    void setWarningSink(WarningSink sink) { warningSink_ = std::move(sink); }

private:
    struct Condition {
        bool active;
        bool taken;
    };

    bool isActive() const { return conditions_.empty() || conditions_.back().active; }
    bool openNextPart();
    bool handleDefine();
    // Applies a directive or skips a comment; false for a token that is neither.
    bool handleDirectiveOrComment(ShaderToken code);
    void handleUndef();
    void handleIfdef(bool negated);
    void handleIf();
    void handleElif();
    void handleElse();
    void handleEndif();
    void skipComment(ShaderToken code);
    void handleInclude();
    void handleInvalid();
    void warn(const char* what, std::string_view detail);
    float evaluateRest();

    std::vector<std::string_view> parts_;
    std::size_t partIndex_ = 0;
    std::optional<ShaderStream> stream_;
    ShaderMacroTable macros_;
    std::vector<Condition> conditions_;
    std::string tokenText_;
    std::string whitespace_;
    std::string line_;
    int problems_ = 0;
    WarningSink warningSink_;
};
