// Shape parser of the shader source language.
#include "engine/graphics/ShaderParser.h"

#include <charconv>

// Fills a ShaderSourceModel from the preprocessor's token stream in one forward pass with a single
// token of lookahead. `parseShaderSource` clears the model and runs a Parser, whose `run` loop
// picks out structs, the two stage functions and function-like macro lines and steps over every
// other token. The parse helpers advance the same shared token, so each must leave it on the last
// token it has used, because `run` steps past that one itself. Object-like macro values are
// substituted here, by looking names up in the preprocessor's table as it stands at that point of
// the stream.
void ShaderSourceModel::clear()
{
    structs.clear();
    functions.clear();
    for (std::string& type : colorOutputTypes) {
        type.clear();
    }
    topLevelMacroText.clear();
}

// The view is looked up first, so a string key is built only for a new name. The returned
// reference stays valid while other structs are added, because map nodes do not move.
std::vector<ShaderMember>& ShaderSourceModel::structMembers(std::string_view name)
{
    auto it = structs.find(name);
    if (it == structs.end()) {
        it = structs.emplace(std::string(name), std::vector<ShaderMember> {}).first;
    }
    return it->second;
}

namespace {

// Reads the leading digits only, so "4.0" gives 4. Zero, a negative number, text without digits
// and a value too large for int all give 0, which the model reads as "not an array".
int parseCount(std::string_view text)
{
    int value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    return result.ec == std::errc() && value > 0 ? value : 0;
}

// Takes exactly six characters: "color2" gives 2, while "color4" and "color10" give -1. The result
// can therefore index the four colour output types directly once it is not negative.
int colorIndexOf(std::string_view attribute)
{
    if (attribute.size() == 6 && attribute.starts_with("color") && attribute[5] >= '0' && attribute[5] <= '3') {
        return attribute[5] - '0';
    }
    return -1;
}

class Parser {
public:
    Parser(ShaderPreprocessor& tokens, ShaderSourceModel& model)
        : tokens_(tokens)
        , model_(model)
    {
    }

    void run()
    {
        next();
        // Holds the token before the current one. For "FragmentOut fragmentFunction(" it is
        // "FragmentOut" when the function name is met, which makes it the return type.
        std::string previous;
        while (token_ != ShaderToken::end) {
            const std::string& text = tokens_.tokenText();
            if (token_ == ShaderToken::identifier && text == "struct") {
                parseStruct();
            } else if (token_ == ShaderToken::identifier
                && (text == vertexFunctionName || text == fragmentFunctionName)) {
                parseFunction(previous);
            } else if (token_ == ShaderToken::identifier && text.starts_with("#define")) {
                // The preprocessor hands over a function-like macro as one identifier token whose
                // text is the whole line, without its line end.
                model_.topLevelMacroText += text;
                model_.topLevelMacroText += '\n';
            }
            // A helper may have run into the end of the stream, so the token has to be tested
            // again before it is stepped over.
            if (token_ == ShaderToken::end) {
                break;
            }
            previous = tokens_.tokenText();
            next();
        }
    }

private:
    void next() { token_ = tokens_.nextToken(); }
    bool is(ShaderToken code) const { return token_ == code; }
    const std::string& text() const { return tokens_.tokenText(); }

    // The value of an object-like macro of this name, when there is one.
    const std::string* macroValue(const std::string& name) const
    {
        const auto it = tokens_.macros().find(name);
        return it == tokens_.macros().end() ? nullptr : &it->second;
    }

    void parseStruct()
    {
        next();
        if (is(ShaderToken::end))
            return;
        // A copy is needed, since `text()` refers to the preprocessor's buffer and the next token
        // overwrites it.
        const std::string name = text();
        next(); // the opening brace
        if (is(ShaderToken::end))
            return;
        next();
        while (!is(ShaderToken::rightBrace) && !is(ShaderToken::end)) {
            ShaderMember member;
            member.type = text();
            next();
            if (is(ShaderToken::end))
                return;
            member.name = text();
            next();
            if (is(ShaderToken::leftBracket)) {
                next();
                if (is(ShaderToken::number)) {
                    member.arraySize = parseCount(text());
                    next(); // "]"
                    next(); // ";"
                } else if (is(ShaderToken::leftBracket)) {
                    // The lexer gives "[[color1]]" as two opening brackets, one identifier and two
                    // closing brackets, so each bracket is stepped over by itself.
                    next();
                    member.colorIndex = colorIndexOf(text());
                    if (member.colorIndex >= 0) {
                        model_.colorOutputTypes[member.colorIndex] = member.type;
                    }
                    next(); // "]"
                    next(); // "]"
                    next(); // ";"
                }
            }
            // Only the member's type is replaced, by one lookup. The colour output type above was
            // recorded before this, with the name as written in the source.
            if (const std::string* value = macroValue(member.type)) {
                member.type = *value;
            }
            model_.structMembers(name).push_back(std::move(member));
            if (is(ShaderToken::end))
                return;
            // Moves from the ";" to the type of the next member, or to the closing brace that ends
            // the loop.
            next();
        }
        if (is(ShaderToken::rightBrace)) {
            next(); // the ";" after the struct
        }
    }

    void parseFunction(const std::string& returnType)
    {
        // Taken before any further token is read, since `text()` is still the function's name
        // here. The reference stays good because map nodes do not move.
        ShaderFunction& function = model_.functions[text()];
        function.returnType = returnType;
        next(); // "("
        if (is(ShaderToken::end))
            return;
        next();
        // A function without parameters.
        bool more = !is(ShaderToken::rightParen);
        while (more && !is(ShaderToken::end)) {
            ShaderMember parameter;
            parameter.type = text();
            // Pushed for each parameter before its brackets are looked at, which keeps this list
            // and `parameters` the same length; an array size then overwrites the last entry.
            function.parameterArrayCounts.push_back(0);
            next();
            parameter.name = text();
            next();
            if (is(ShaderToken::leftBracket)) {
                next();
                if (is(ShaderToken::number)) {
                    function.parameterArrayCounts.back() = parseCount(text());
                    next(); // "]"
                } else if (is(ShaderToken::identifier)) {
                    // A size given by name is looked up once: with "#define COUNT 4", "[COUNT]"
                    // gives 4. A name without a macro leaves the count at 0.
                    if (const std::string* value = macroValue(text())) {
                        function.parameterArrayCounts.back() = parseCount(*value);
                    }
                    next(); // "]"
                } else if (is(ShaderToken::leftBracket)) {
                    next();
                    parameter.colorIndex = colorIndexOf(text());
                    if (parameter.colorIndex >= 0) {
                        model_.colorOutputTypes[parameter.colorIndex] = parameter.type;
                    }
                    // Skips the arguments of an attribute such as "[[buffer(0)]]" up to its first
                    // closing bracket.
                    while (!is(ShaderToken::rightBracket) && !is(ShaderToken::end)) {
                        next();
                    }
                    next(); // the second "]"
                }
                next();
            }
            function.parameters.push_back(std::move(parameter));
            more = is(ShaderToken::comma);
            if (more) {
                next();
            }
        }
        if (is(ShaderToken::end))
            return;
        next(); // "{"
        if (is(ShaderToken::end))
            return;
        function.body.reserve(8192);
        // The opening brace is already read and counts as 1. The brace that closes the function
        // returns before anything is appended, so the body text holds neither outer brace.
        int depth = 1;
        for (next(); !is(ShaderToken::end); next()) {
            if (is(ShaderToken::leftBrace)) {
                ++depth;
            } else if (is(ShaderToken::rightBrace)) {
                if (depth == 1) {
                    return;
                }
                --depth;
            }
            function.body += tokens_.whitespace();
            // The macro's value is appended as it is stored and is not scanned again for further
            // macro names.
            if (const std::string* value = macroValue(text())) {
                function.body += *value;
            } else {
                function.body += text();
            }
            if (text().starts_with("#define")) {
                // A macro line inside a body must end its own line.
                function.body += '\n';
            }
        }
    }

    ShaderPreprocessor& tokens_;
    ShaderSourceModel& model_;
    ShaderToken token_ = ShaderToken::end;
};

} // namespace

void parseShaderSource(ShaderPreprocessor& tokens, ShaderSourceModel& model)
{
    model.clear();
    Parser(tokens, model).run();
}
