// Tokenizer, directive handling and the "#if" evaluator of the shader source language.
#include "engine/graphics/ShaderPreprocessor.h"

#include "engine/core/Log.h"

#include <charconv>
#include <cmath>
#include <string_view>

namespace {

// Turns an ordered list of source parts into one token stream, with comments and directives
// already dealt with. `nextToken` lexes the current part, opens the next when it runs out, and
// applies directives to a macro table and a stack of conditions that both carry over from part to
// part until `reset`. Tokens in a switched-off branch are dropped, but its conditional directives
// are still followed so that each "#endif" finds its partner. An "#if" line is first read into a
// buffer and then evaluated on its own by a recursive-descent parser working in floats. Malformed
// input leads to counted warnings and a fallback value, and reading goes on.
constexpr std::size_t maxKept = shaderTokenCapacity - 1;
// Warnings after this many in one composition are counted but not printed.
constexpr int maxWarningsShown = 16;

// Compares byte ranges instead of asking the locale, so the result is the same everywhere and
// bytes above 127 are never letters.
bool isLetter(char c)
{
    const auto u = static_cast<unsigned char>(c);
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || u == '_';
}
bool isDigit(char c)
{
    const auto u = static_cast<unsigned char>(c);
    return u >= '0' && u <= '9';
}
bool isBlankOrLineEnd(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Characters beyond the limit are dropped while the caller goes on advancing, so an overlong name
// is cut but still consumed as one token.
void appendKept(std::string& out, char c)
{
    if (out.size() < maxKept) {
        out.push_back(c);
    }
}

// A leading number of a text, as the standard conversion reads it (0 when there is none).
float leadingFloat(std::string_view text)
{
    std::size_t start = 0;
    while (start < text.size() && (text[start] == ' ' || text[start] == '\t')) {
        ++start;
    }
    // The fixed format reads no exponent, so "1e3" gives 1. Reading stops at the first character
    // that does not belong to the number: "0.5f" gives 0.5.
    float value = 0.0f;
    const char* first = text.data() + start;
    const auto result = std::from_chars(first, text.data() + text.size(), value, std::chars_format::fixed);
    return result.ec == std::errc() ? value : 0.0f;
}

struct Directive {
    std::string_view word;
    ShaderToken code;
};
// Longer words first, so that "#if" matches only what "#ifdef" and "#ifndef" did not.
constexpr Directive directives[] = {
    { "#ifdef", ShaderToken::ifdef },
    { "#ifndef", ShaderToken::ifndef },
    { "#endif", ShaderToken::endif },
    { "#if", ShaderToken::if_ },
    { "#define", ShaderToken::define },
    { "#undef", ShaderToken::undef },
    { "#include", ShaderToken::include },
    { "#else", ShaderToken::else_ },
    { "#elif", ShaderToken::elif },
};

// Tries the two-character operators before the single ones, so ">=" never splits into ">" and "=".
// Each path consumes at least one character, which keeps the callers' loops moving.
ShaderToken lexOperator(ShaderStream& stream, std::string& text)
{
    const char c = stream.peek();
    const char n = stream.peek(1);
    // The text is copied before the stream advances, because `rest()` begins at the read position.
    auto take = [&](std::size_t length, ShaderToken code) {
        text.assign(stream.rest().substr(0, length));
        stream.advance(length);
        return code;
    };
    switch (c) {
    case '(':
        return take(1, ShaderToken::leftParen);
    case ')':
        return take(1, ShaderToken::rightParen);
    case '[':
        return take(1, ShaderToken::leftBracket);
    case ']':
        return take(1, ShaderToken::rightBracket);
    case '{':
        return take(1, ShaderToken::leftBrace);
    case '}':
        return take(1, ShaderToken::rightBrace);
    case ';':
        return take(1, ShaderToken::semicolon);
    case ',':
        return take(1, ShaderToken::comma);
    case '.':
        return take(1, ShaderToken::dot);
    case '=':
        return n == '=' ? take(2, ShaderToken::equal) : take(1, ShaderToken::assign);
    case '!':
        return n == '=' ? take(2, ShaderToken::notEqual) : take(1, ShaderToken::bang);
    case '>':
        if (n == '=')
            return take(2, ShaderToken::greaterEqual);
        if (n == '>')
            return take(2, ShaderToken::shiftRight);
        return take(1, ShaderToken::greater);
    case '<':
        if (n == '=')
            return take(2, ShaderToken::lessEqual);
        if (n == '<')
            return take(2, ShaderToken::shiftLeft);
        return take(1, ShaderToken::less);
    case '&':
        return n == '&' ? take(2, ShaderToken::logicalAnd) : take(1, ShaderToken::ampersand);
    case '|':
        return n == '|' ? take(2, ShaderToken::logicalOr) : take(1, ShaderToken::pipe);
    case '+':
        return n == '=' ? take(2, ShaderToken::plusAssign) : take(1, ShaderToken::plus);
    case '-':
        return n == '=' ? take(2, ShaderToken::minusAssign) : take(1, ShaderToken::minus);
    case '*':
        if (n == '/')
            return take(2, ShaderToken::blockCommentEnd);
        if (n == '=')
            return take(2, ShaderToken::starAssign);
        return take(1, ShaderToken::star);
    case '/':
        if (n == '/')
            return take(2, ShaderToken::lineComment);
        if (n == '*')
            return take(2, ShaderToken::blockCommentStart);
        if (n == '=')
            return take(2, ShaderToken::slashAssign);
        return take(1, ShaderToken::slash);
    default:
        // No token starts with this character: consume it, so that the caller moves on.
        return take(1, ShaderToken::invalid);
    }
}

} // namespace

// Splits off one token together with the blanks before it, so a caller that joins `whitespace` and
// `text` again gets the source spelling back, apart from what the length limit cuts. Directive
// words come back as their own codes, but their arguments stay in the stream for the handlers.
ShaderToken lexShaderToken(ShaderStream& stream, std::string& text, std::string& whitespace)
{
    whitespace.clear();
    text.clear();
    while (!stream.atEnd() && isBlankOrLineEnd(stream.peek())) {
        appendKept(whitespace, stream.peek());
        stream.advance();
    }
    if (stream.atEnd()) {
        return ShaderToken::end;
    }
    const char c = stream.peek();
    if (isLetter(c)) {
        while (!stream.atEnd() && (isLetter(stream.peek()) || isDigit(stream.peek()))) {
            appendKept(text, stream.peek());
            stream.advance();
        }
        return ShaderToken::identifier;
    }
    if (isDigit(c)) {
        // Takes digits and dots only. "1.5f" becomes the number "1.5" and then the identifier "f"
        // with no blanks between them, so the two still join up when the text is put together
        // again.
        while (!stream.atEnd() && (isDigit(stream.peek()) || stream.peek() == '.')) {
            appendKept(text, stream.peek());
            stream.advance();
        }
        return ShaderToken::number;
    }
    if (c == '#') {
        const std::string_view rest = stream.rest();
        for (const Directive& directive : directives) {
            if (rest.starts_with(directive.word)) {
                // The zero character stands in when the directive word ends the text; it is
                // neither letter nor digit, so an "#endif" at the very end still matches.
                const char after = rest.size() > directive.word.size() ? rest[directive.word.size()] : '\0';
                if (isLetter(after) || isDigit(after)) {
                    continue; // "#iffy" is not "#if"
                }
                text.assign(directive.word);
                stream.advance(directive.word.size());
                return directive.code;
            }
        }
        // "##" or an unknown "#" word: consumed whole and reported.
        appendKept(text, '#');
        stream.advance();
        while (!stream.atEnd() && (isLetter(stream.peek()) || isDigit(stream.peek()))) {
            appendKept(text, stream.peek());
            stream.advance();
        }
        return ShaderToken::invalid;
    }
    return lexOperator(stream, text);
}

// Gathers the rest of a logical line and consumes its line end, so the next token begins on the
// following line. Continued lines are joined without a blank. Input beyond `capacity` - 1
// characters is still consumed but not kept, and the result is then false. Blanks before the text
// are dropped, those after it are kept: "#define A 1 // x" gives "1 ".
bool readDirectiveRest(ShaderStream& stream, std::string& out, std::size_t capacity)
{
    out.clear();
    // Without the test a capacity of 0 would wrap round to a huge unsigned limit.
    const std::size_t kept = capacity > 0 ? capacity - 1 : 0;
    bool whole = true;
    auto append = [&](char c) {
        if (out.size() < kept) {
            out.push_back(c);
        } else {
            whole = false;
        }
    };
    while (!stream.atEnd() && (stream.peek() == ' ' || stream.peek() == '\t')) {
        stream.advance();
    }
    while (!stream.atEnd()) {
        const char c = stream.peek();
        if (c == '\n') {
            stream.advance();
            break;
        }
        if (c == '\\' && stream.peek(1) == '\n') {
            stream.advance(2);
            continue;
        }
        if (c == '\\' && stream.peek(1) == '\r' && stream.peek(2) == '\n') {
            stream.advance(3);
            continue;
        }
        if (c == '/' && stream.peek(1) == '/') {
            // A line comment ends the directive; its text is not part of a macro value.
            while (!stream.atEnd() && stream.peek() != '\n') {
                stream.advance();
            }
            // The loop goes round again to meet the line end, which then closes the directive in
            // the usual way.
            continue;
        }
        if (c == '/' && stream.peek(1) == '*') {
            stream.advance(2);
            while (!stream.atEnd() && !(stream.peek() == '*' && stream.peek(1) == '/')) {
                stream.advance();
            }
            stream.advance(2);
            // A block comment counts as one blank, so the words on both sides of it do not run
            // together. It may span lines, and the directive then continues after it.
            append(' ');
            continue;
        }
        append(c);
        stream.advance();
    }
    return whole;
}

// Stops in front of the line end or a "//" and leaves it in the stream, unlike
// `readDirectiveRest`. The line end thus becomes part of the next token's whitespace, and
// `nextToken` drops the comment.
void skipDirectiveRest(ShaderStream& stream)
{
    while (!stream.atEnd()) {
        const char c = stream.peek();
        if (c == '\n' || c == '\r' || (c == '/' && stream.peek(1) == '/')) {
            return;
        }
        stream.advance();
    }
}

bool isShaderMacroDefined(const ShaderMacroTable& macros, std::string_view name)
{
    return macros.find(name) != macros.end();
}

// Follows names until a value does not start with a letter: with A defined as "B" and B as "2", A
// gives "2". Only the leading name of a value is followed. A name without a macro gives no value,
// while a macro defined as nothing gives an empty text.
std::optional<std::string> shaderMacroValue(const ShaderMacroTable& macros, std::string_view name)
{
    auto it = macros.find(name);
    for (int step = 0; it != macros.end(); ++step) {
        const std::string& value = it->second;
        if (value.empty() || !isLetter(value.front())) {
            return value;
        }
        if (step >= maxMacroChain) {
            return std::nullopt; // a cycle, or a chain no source needs
        }
        std::size_t length = 0;
        while (length < value.size() && (isLetter(value[length]) || isDigit(value[length]))) {
            ++length;
        }
        it = macros.find(std::string_view(value).substr(0, length));
    }
    return std::nullopt;
}

namespace {

// Recursive descent over the tokens of an "#if" line, with C's precedence.
class ConditionParser {
public:
    ConditionParser(ShaderStream& stream, const ShaderMacroTable& macros)
        : stream_(stream)
        , macros_(macros)
    {
    }

    float parse()
    {
        next();
        if (token_ == ShaderToken::end) {
            return 0.0f; // an expression without operands is false
        }
        const float value = parseOr();
        // A token left over, as in "1 2" or "1)", means the line is not one expression, so the
        // whole of it counts as malformed.
        if (token_ != ShaderToken::end) {
            ok_ = false;
        }
        return ok_ ? value : 0.0f;
    }
    bool ok() const { return ok_; }

private:
    // Uses the same threshold as the handlers of "#if" and "#elif", so a value counts as true
    // inside an expression exactly when it would on its own.
    static bool truthy(float v) { return std::fabs(v) >= 0.001f; }

    static bool relevant(ShaderToken t)
    {
        switch (t) {
        case ShaderToken::leftParen:
        case ShaderToken::rightParen:
        case ShaderToken::plus:
        case ShaderToken::minus:
        case ShaderToken::star:
        case ShaderToken::slash:
        case ShaderToken::equal:
        case ShaderToken::notEqual:
        case ShaderToken::greaterEqual:
        case ShaderToken::greater:
        case ShaderToken::lessEqual:
        case ShaderToken::less:
        case ShaderToken::logicalAnd:
        case ShaderToken::logicalOr:
        case ShaderToken::bang:
        case ShaderToken::identifier:
        case ShaderToken::number:
        case ShaderToken::end:
            return true;
        default:
            return false;
        }
    }

    void next()
    {
        // Tokens that have no meaning in a condition are skipped. The loop ends at the latest with
        // the end of the stream, and a line comment is treated as that end.
        for (;;) {
            token_ = lexShaderToken(stream_, text_, whitespace_);
            if (token_ == ShaderToken::lineComment) {
                token_ = ShaderToken::end;
            }
            if (relevant(token_)) {
                return;
            }
        }
    }

    // Guards every recursive step, so that hostile nesting cannot exhaust the stack.
    bool enter()
    {
        // Every nested parenthesis and every prefix operator passes through `parseUnary`, so
        // counting there bounds the whole recursion.
        if (++depth_ > maxConditionDepth) {
            ok_ = false;
        }
        return ok_;
    }

    float parseOr()
    {
        float left = parseAnd();
        while (ok_ && token_ == ShaderToken::logicalOr) {
            next();
            // The right side is parsed even when the left already decides the result, since its
            // tokens have to be consumed. `parseAnd` does the same.
            const float right = parseAnd();
            left = (truthy(left) || truthy(right)) ? 1.0f : 0.0f;
        }
        return left;
    }
    float parseAnd()
    {
        float left = parseEquality();
        while (ok_ && token_ == ShaderToken::logicalAnd) {
            next();
            const float right = parseEquality();
            left = (truthy(left) && truthy(right)) ? 1.0f : 0.0f;
        }
        return left;
    }
    float parseEquality()
    {
        float left = parseRelational();
        while (ok_ && (token_ == ShaderToken::equal || token_ == ShaderToken::notEqual)) {
            const bool equal = token_ == ShaderToken::equal;
            next();
            const float right = parseRelational();
            // Two values closer than 0.001 count as equal. For "2 != 2", `same` is true and
            // `equal` is false, so the result is 0.
            const bool same = std::fabs(left - right) < 0.001f;
            left = (equal == same) ? 1.0f : 0.0f;
        }
        return left;
    }
    float parseRelational()
    {
        float left = parseAdditive();
        while (ok_
            && (token_ == ShaderToken::less || token_ == ShaderToken::lessEqual || token_ == ShaderToken::greater
                || token_ == ShaderToken::greaterEqual)) {
            // Saved because `next` replaces `token_` before the comparison is made.
            const ShaderToken op = token_;
            next();
            const float right = parseAdditive();
            bool result = false;
            switch (op) {
            case ShaderToken::less:
                result = left < right;
                break;
            case ShaderToken::lessEqual:
                result = left <= right;
                break;
            case ShaderToken::greater:
                result = left > right;
                break;
            default:
                result = left >= right;
                break;
            }
            left = result ? 1.0f : 0.0f;
        }
        return left;
    }
    float parseAdditive()
    {
        float left = parseMultiplicative();
        // Looping instead of recursing groups from the left: "5 - 2 - 1" is (5 - 2) - 1, which is
        // 2.
        while (ok_ && (token_ == ShaderToken::plus || token_ == ShaderToken::minus)) {
            const bool plus = token_ == ShaderToken::plus;
            next();
            const float right = parseMultiplicative();
            left = plus ? left + right : left - right;
        }
        return left;
    }
    float parseMultiplicative()
    {
        float left = parseUnary();
        while (ok_ && (token_ == ShaderToken::star || token_ == ShaderToken::slash)) {
            const bool times = token_ == ShaderToken::star;
            next();
            const float right = parseUnary();
            // This is float division, so "1 / 2" gives 0.5, which counts as true.
            left = times ? left * right : left / right;
        }
        return left;
    }
    // Prefix operators nest by recursion and bind tighter than any binary operator, so "!A == B"
    // compares the negated A with B.
    float parseUnary()
    {
        if (!enter()) {
            return 0.0f;
        }
        float value = 0.0f;
        if (token_ == ShaderToken::minus) {
            next();
            value = -parseUnary();
        } else if (token_ == ShaderToken::plus) {
            next();
            value = parseUnary();
        } else if (token_ == ShaderToken::bang) {
            next();
            value = truthy(parseUnary()) ? 0.0f : 1.0f;
        } else {
            value = parsePrimary();
        }
        // Leaving a level gives its depth back, so the limit applies to nesting and not to the
        // length of the expression.
        --depth_;
        return value;
    }
    float parsePrimary()
    {
        switch (token_) {
        case ShaderToken::number: {
            const float value = leadingFloat(text_);
            next();
            return value;
        }
        case ShaderToken::identifier: {
            if (text_ == "defined") {
                return parseDefined();
            }
            // The name has to be looked up before `next` overwrites `text_`. A name without a
            // value counts as 0, as in C.
            const std::optional<std::string> value = shaderMacroValue(macros_, text_);
            next();
            return value ? leadingFloat(*value) : 0.0f;
        }
        case ShaderToken::leftParen: {
            next();
            // Starts again at the loosest level, so any expression may stand between parentheses.
            const float value = parseOr();
            if (token_ != ShaderToken::rightParen) {
                ok_ = false;
                return 0.0f;
            }
            next();
            return value;
        }
        default:
            ok_ = false; // an operand is missing
            return 0.0f;
        }
    }
    // "defined(NAME)" or "defined NAME".
    float parseDefined()
    {
        next();
        const bool parenthesised = token_ == ShaderToken::leftParen;
        if (parenthesised) {
            next();
        }
        if (token_ != ShaderToken::identifier) {
            ok_ = false;
            return 0.0f;
        }
        // Asks only whether the name is in the table, so a macro with an empty value or the value
        // 0 still gives 1.
        const float value = isShaderMacroDefined(macros_, text_) ? 1.0f : 0.0f;
        next();
        if (parenthesised) {
            if (token_ != ShaderToken::rightParen) {
                ok_ = false;
                return 0.0f;
            }
            next();
        }
        return value;
    }

    ShaderStream& stream_;
    const ShaderMacroTable& macros_;
    ShaderToken token_ = ShaderToken::end;
    std::string text_;
    std::string whitespace_;
    int depth_ = 0;
    bool ok_ = true;
};

} // namespace

// Reads the stream to its end for a well-formed expression. `ok` may be null. An empty expression
// gives 0 and still counts as well formed, whereas a malformed one gives 0 with `ok` set to false.
float evaluateShaderCondition(ShaderStream& stream, const ShaderMacroTable& macros, bool* ok)
{
    ConditionParser parser(stream, macros);
    const float value = parser.parse();
    if (ok != nullptr) {
        *ok = parser.ok();
    }
    return value;
}

// Must run before each new composition, as macros, open conditions and the warning count would
// otherwise carry over. The parts are held as views, so their texts must outlive the reading.
void ShaderPreprocessor::reset(std::vector<std::string_view> parts)
{
    parts_ = std::move(parts);
    partIndex_ = 0;
    stream_.reset();
    macros_.clear();
    conditions_.clear();
    tokenText_.clear();
    whitespace_.clear();
    problems_ = 0;
}

// Advances to the next part, or empties `stream_` when none is left, so that further calls of
// `nextToken` keep returning the end. A token cannot reach across two parts.
bool ShaderPreprocessor::openNextPart()
{
    if (partIndex_ >= parts_.size()) {
        stream_.reset();
        return false;
    }
    stream_.emplace(parts_[partIndex_]);
    ++partIndex_;
    return true;
}

void ShaderPreprocessor::warn(const char* what, std::string_view detail)
{
    // Counted before the limit is tested, so `problems_` holds the full number. The 16th message
    // carries the closing note and later ones are only counted.
    ++problems_;
    if (problems_ > maxWarningsShown) {
        return;
    }
    std::string message = what;
    if (!detail.empty()) {
        message += ": ";
        message.append(detail.substr(0, 80));
    }
    if (problems_ == maxWarningsShown) {
        message += " (further problems are not shown)";
    }
    if (warningSink_) {
        warningSink_(message);
    } else {
        logMessage("CvShader::nextToken - %s", message.c_str());
    }
}

float ShaderPreprocessor::evaluateRest()
{
    // Reading the line into a buffer first removes comments and continuations and keeps the
    // expression parser from running into the next source line. A line that was cut is still
    // evaluated as far as it was kept.
    if (!readDirectiveRest(*stream_, line_)) {
        warn("directive line too long, cut", line_);
    }
    ShaderStream lineStream(line_);
    bool ok = true;
    const float value = evaluateShaderCondition(lineStream, macros_, &ok);
    if (!ok) {
        warn("malformed #if expression, taken as false", line_);
    }
    return value;
}

// True means that `tokenText_` now holds a macro line to pass on as a token, and such a macro is
// not entered in the table. False means the directive has been dealt with here, either recorded as
// an object-like macro or dropped.
bool ShaderPreprocessor::handleDefine()
{
    if (!isActive()) {
        // In a switched-off branch the line is consumed whole, so neither its name nor its value
        // comes up as tokens.
        readDirectiveRest(*stream_, line_);
        return false;
    }
    std::string name;
    std::string gap;
    const ShaderToken nameToken = lexShaderToken(*stream_, name, gap);
    // A line end in the gap means the identifier found stands on a later line and is not this
    // macro's name.
    if (nameToken != ShaderToken::identifier || gap.find('\n') != std::string::npos) {
        warn("#define without a name", name);
        if (nameToken != ShaderToken::end) {
            readDirectiveRest(*stream_, line_);
        }
        return false;
    }
    // Looked at before the rest is read, because `readDirectiveRest` drops the blanks in front of
    // the value.
    const bool blankAfterName = stream_->peek() == ' ' || stream_->peek() == '\t';
    if (!readDirectiveRest(*stream_, line_)) {
        warn("#define line too long, cut", name);
    }
    if (!line_.empty() && line_.front() == '(') {
        // Function-like (or a value in parentheses): handed to the parser as one line. The
        // blank after the name is kept, so that "#define A (1)" stays an object-like macro
        // for the GLSL compiler instead of becoming a macro with a parameter named 1.
        tokenText_ = "#define ";
        tokenText_ += name;
        if (blankAfterName) {
            tokenText_ += ' ';
        }
        tokenText_ += line_;
        if (tokenText_.size() > maxKept) {
            warn("#define line too long, cut", name);
            tokenText_.resize(maxKept);
        }
        // Makes the macro line start on a line of its own when the parser appends it to a function
        // body.
        whitespace_ = "\n";
        return true;
    }
    // A second definition replaces the first, and "#define A" at the end of the text stores an
    // empty value.
    macros_[name] = line_;
    return false;
}

ShaderToken ShaderPreprocessor::nextToken()
{
    for (;;) {
        // Also passes over empty parts, since each newly opened part is tested here before
        // anything is lexed from it.
        if (!stream_ || stream_->atEnd()) {
            if (!openNextPart()) {
                tokenText_.clear();
                whitespace_.clear();
                return ShaderToken::end;
            }
            continue;
        }
        const ShaderToken code = lexShaderToken(*stream_, tokenText_, whitespace_);
        if (code == ShaderToken::define) {
            if (handleDefine()) {
                return ShaderToken::identifier;
            }
            continue;
        }
        if (code == ShaderToken::end) {
            continue; // the part is exhausted: the next one follows
        }
        // Directives are handled before the branch is tested, because a switched-off branch must
        // still see its nested "#if" and its own "#else" or "#endif". Ordinary tokens are handed
        // out only from an active branch.
        if (!handleDirectiveOrComment(code) && isActive()) {
            return code;
        }
    }
}

// True means the token was used up here and the caller should fetch another; false marks an
// ordinary token of the language.
bool ShaderPreprocessor::handleDirectiveOrComment(ShaderToken code)
{
    switch (code) {
    case ShaderToken::undef:
        handleUndef();
        return true;
    case ShaderToken::ifdef:
    case ShaderToken::ifndef:
        handleIfdef(code == ShaderToken::ifndef);
        return true;
    case ShaderToken::if_:
        handleIf();
        return true;
    case ShaderToken::elif:
        handleElif();
        return true;
    case ShaderToken::else_:
        handleElse();
        return true;
    case ShaderToken::endif:
        handleEndif();
        return true;
    case ShaderToken::lineComment:
    case ShaderToken::blockCommentStart:
        skipComment(code);
        return true;
    case ShaderToken::include:
        handleInclude();
        return true;
    case ShaderToken::invalid:
        handleInvalid();
        return true;
    default:
        return false;
    }
}

void ShaderPreprocessor::handleUndef()
{
    if (!isActive()) {
        // The name can stay in the stream, as tokens of a switched-off branch are dropped anyway.
        return;
    }
    std::string name;
    std::string gap;
    if (lexShaderToken(*stream_, name, gap) == ShaderToken::identifier) {
        macros_.erase(name);
    }
    skipDirectiveRest(*stream_);
}

void ShaderPreprocessor::handleIfdef(bool negated)
{
    if (!isActive()) {
        // Inside a switched-off branch the block is marked as already taken, so no "#else" or
        // "#elif" of its own can switch it on.
        conditions_.push_back({ false, true });
        return;
    }
    std::string name;
    std::string gap;
    lexShaderToken(*stream_, name, gap);
    bool condition = isShaderMacroDefined(macros_, name);
    if (negated) {
        condition = !condition;
    }
    conditions_.push_back({ condition, condition });
    skipDirectiveRest(*stream_);
}

void ShaderPreprocessor::handleIf()
{
    if (isActive()) {
        const bool condition = std::fabs(evaluateRest()) >= 0.001f;
        conditions_.push_back({ condition, condition });
    } else {
        // The expression is read but not evaluated, so a malformed condition in a switched-off
        // branch gives no warning.
        readDirectiveRest(*stream_, line_);
        conditions_.push_back({ false, true });
    }
}

// Evaluates its expression only when no earlier branch of the block was chosen. For "#if 0",
// "#elif 1", "#else" the entry goes from inactive and not taken, to active, to inactive and taken,
// so the "#else" stays off.
void ShaderPreprocessor::handleElif()
{
    if (conditions_.empty()) {
        readDirectiveRest(*stream_, line_);
    } else if (conditions_.back().active) {
        // The branch just ending was the chosen one, so the block is marked as taken and every
        // later branch stays off.
        conditions_.back() = { false, true };
        readDirectiveRest(*stream_, line_);
    } else if (!conditions_.back().taken) {
        conditions_.back().active = std::fabs(evaluateRest()) >= 0.001f;
    } else {
        readDirectiveRest(*stream_, line_);
    }
}

void ShaderPreprocessor::handleElse()
{
    skipDirectiveRest(*stream_);
    if (conditions_.empty()) {
        return;
    }
    Condition& condition = conditions_.back();
    if (condition.active) {
        condition = { false, true };
    } else if (!condition.taken) {
        // No branch has been chosen so far, so this one is. The enclosing branch is known to be
        // active, since otherwise the entry would have been pushed as taken.
        condition.active = true;
    }
}

void ShaderPreprocessor::handleEndif()
{
    skipDirectiveRest(*stream_);
    // An "#endif" without an open block is ignored instead of popping an empty stack.
    if (!conditions_.empty()) {
        conditions_.pop_back();
    }
}

// Runs in switched-off branches too, so a directive word inside a comment there does not change
// the conditions. A block comment left open ends with its part.
void ShaderPreprocessor::skipComment(ShaderToken code)
{
    if (code == ShaderToken::lineComment) {
        // The line end is left in the stream so that it reaches the next token's whitespace and
        // the lines stay apart.
        while (!stream_->atEnd() && stream_->peek() != '\n' && stream_->peek() != '\r') {
            stream_->advance();
        }
        return;
    }
    while (!stream_->atEnd() && !(stream_->peek() == '*' && stream_->peek(1) == '/')) {
        stream_->advance();
    }
    stream_->advance(2);
}

void ShaderPreprocessor::handleInclude()
{
    // Include lines are expanded only in a program's own file, when its parts are split; one
    // met here (inside an included file) is dropped.
    if (isActive()) {
        warn("#include inside an included file is not expanded", "");
    }
    // Consumes the file name as well; its quotation marks would otherwise come back as invalid
    // characters, each with a warning.
    readDirectiveRest(*stream_, line_);
}

void ShaderPreprocessor::handleInvalid()
{
    // After an unknown "#" word the rest of its line is dropped, since its arguments mean nothing
    // alone. For any other stray character only that character is lost and the line goes on.
    if (tokenText_.starts_with('#')) {
        if (isActive()) {
            warn("unknown directive skipped", tokenText_);
        }
        readDirectiveRest(*stream_, line_);
    } else if (isActive()) {
        warn("unexpected character skipped", tokenText_);
    }
}
