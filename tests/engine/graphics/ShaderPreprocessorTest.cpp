/*
 * Tests the shader preprocessor from the bottom up: the tokenizer, the reader for the rest of a
 * directive line, the condition evaluator, macro lookup, and then whole runs over several source
 * parts. The lower layers work on a ShaderStream that they advance, so many checks look at what is
 * left in the stream as well as at the result. The evaluate helper wraps one condition, and
 * preprocess drains a ShaderPreprocessor and collects its tokens, warnings and final macro table.
 */
#include "engine/graphics/ShaderPreprocessor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

float evaluate(std::string_view text, const ShaderMacroTable& macros = {}, bool* ok = nullptr)
{
    ShaderStream stream(text);
    return evaluateShaderCondition(stream, macros, ok);
}

// Runs the preprocessor over parts and returns the surviving token texts joined by blanks.
struct PreprocessRun {
    std::string tokens;
    std::vector<std::string> warnings;
    ShaderMacroTable macros;
};

PreprocessRun preprocess(std::vector<std::string_view> parts)
{
    ShaderPreprocessor pre;
    PreprocessRun run;
    pre.setWarningSink([&](const std::string& w) { run.warnings.push_back(w); });
    pre.reset(std::move(parts));
    // The bound turns a preprocessor that keeps returning tokens without reaching the end into a
    // test failure instead of an endless loop.
    for (int guard = 0; guard < 100000; ++guard) {
        const ShaderToken token = pre.nextToken();
        if (token == ShaderToken::end) {
            // The table is copied only at the end, because defines and undefs change it while
            // tokens are being read.
            run.macros = pre.macros();
            return run;
        }
        if (!run.tokens.empty()) {
            run.tokens += ' ';
        }
        run.tokens += pre.tokenText();
    }
    ADD_FAILURE() << "the preprocessor did not end";
    return run;
}

TEST(ShaderTokenizer, ReadsTokensAndTheWhitespaceBeforeThem)
{
    ShaderStream stream(" \t\nfoo_1 1.5f >>= #ifndef #iffy ");
    std::string text;
    std::string space;
    EXPECT_EQ(lexShaderToken(stream, text, space), ShaderToken::identifier);
    EXPECT_EQ(text, "foo_1");
    EXPECT_EQ(space, " \t\n");
    EXPECT_EQ(lexShaderToken(stream, text, space), ShaderToken::number);
    // The suffix is not part of the number: 1.5f lexes as 1.5 and then, with nothing between them,
    // the identifier f.
    EXPECT_EQ(text, "1.5");
    EXPECT_EQ(lexShaderToken(stream, text, space), ShaderToken::identifier);
    EXPECT_EQ(text, "f");
    EXPECT_EQ(space, "");
    // There is no combined token for >>=; it splits into a shift and an assignment.
    EXPECT_EQ(lexShaderToken(stream, text, space), ShaderToken::shiftRight);
    EXPECT_EQ(lexShaderToken(stream, text, space), ShaderToken::assign);
    EXPECT_EQ(lexShaderToken(stream, text, space), ShaderToken::ifndef);
    EXPECT_EQ(text, "#ifndef");
    // A known directive name must match as a whole, so #iffy is not read as #if followed by fy.
    EXPECT_EQ(lexShaderToken(stream, text, space), ShaderToken::invalid);
    EXPECT_EQ(text, "#iffy");
    EXPECT_EQ(lexShaderToken(stream, text, space), ShaderToken::end);
    // Reading past the end is allowed and gives end again.
    EXPECT_EQ(lexShaderToken(stream, text, space), ShaderToken::end);
}

TEST(ShaderTokenizer, ConsumesCharactersOutsideTheLanguage)
{
    for (const char* text : { "?", ":", "%", "^", "~", "\"", "'", "@", "$", "`", "\\", "##", "\x80", "\xff" }) {
        ShaderStream stream(text);
        std::string token;
        std::string space;
        EXPECT_EQ(lexShaderToken(stream, token, space), ShaderToken::invalid) << text;
        // The position must move even for an invalid token, or a caller that skips invalid tokens
        // would read the same character forever.
        EXPECT_GT(stream.position(), 0u) << text;
    }
}

TEST(ShaderTokenizer, KeepsAtMost1023CharactersOfAToken)
{
    const std::string longName(3000, 'a');
    ShaderStream stream(longName);
    std::string token;
    std::string space;
    EXPECT_EQ(lexShaderToken(stream, token, space), ShaderToken::identifier);
    EXPECT_EQ(token.size(), 1023u);
    // The surplus 1977 characters are consumed too, so they do not come back as a second
    // identifier.
    EXPECT_TRUE(stream.atEnd());
}

TEST(ShaderDirectiveRest, JoinsContinuedLinesAndDropsComments)
{
    ShaderStream stream("  a \\\nb \\\r\nc // note\nnext");
    std::string rest;
    EXPECT_TRUE(readDirectiveRest(stream, rest));
    // Leading blanks go, both kinds of continued line end are joined, and the blank before the
    // comment stays. The final newline is consumed, which leaves the stream at the next line.
    EXPECT_EQ(rest, "a b c ");
    EXPECT_EQ(stream.rest(), "next");

    ShaderStream block("x /* y */ z\r\n");
    EXPECT_TRUE(readDirectiveRest(block, rest));
    // The block comment turns into one blank, which with its two neighbours makes three. A
    // carriage return that does not follow a backslash is kept.
    EXPECT_EQ(rest, "x   z\r");
}

TEST(ShaderDirectiveRest, CutsAnOverLongLineButConsumesAllOfIt)
{
    const std::string line = std::string(2000, 'x') + "\nafter";
    ShaderStream stream(line);
    std::string rest;
    // A false result reports the cut. With a limit of 1024, 1023 characters are kept, and the
    // stream still moves past the whole line so that its tail is not taken for source.
    EXPECT_FALSE(readDirectiveRest(stream, rest, 1024));
    EXPECT_EQ(rest.size(), 1023u);
    EXPECT_EQ(stream.rest(), "after");
}

TEST(ShaderCondition, FollowsArithmeticPrecedence)
{
    struct Case {
        const char* text;
        float value;
    };
    // Some rows separate two possible readings: 1 || 0 && 0 is 1 only if && binds tighter, and 8 /
    // 2 / 2 is 2 only if division groups from the left. Equality has a tolerance: 1.0005 equals 1,
    // but 1.002 does not.
    const Case cases[] = {
        { "2 * 3 + 1", 7.0f },
        { "2 * 3 + 1 == 7", 1.0f },
        { "2 * 3 + 1 == 8", 0.0f },
        { "1 + 2 * 3", 7.0f },
        { "(1 + 2) * 3", 9.0f },
        { "8 / 2 / 2", 2.0f },
        { "10 - 2 - 3", 5.0f },
        { "-3 + 5", 2.0f },
        { "- -2", 2.0f },
        { "!0", 1.0f },
        { "!5 + 1", 1.0f },
        { "1 || 0 && 0", 1.0f },
        { "(1 || 0) && 0", 0.0f },
        { "1 < 2 == 1", 1.0f },
        { "3 >= 3 && 2 > 1 && 1 <= 1 && 0 < 1", 1.0f },
        { "1.0005 == 1", 1.0f },
        { "1.002 != 1", 1.0f },
        { "", 0.0f },
        { "4 // a comment 0", 4.0f },
    };
    for (const Case& c : cases) {
        // Starts at the opposite of the expected value, so an evaluator that left it unwritten
        // would fail the check.
        bool ok = false;
        EXPECT_FLOAT_EQ(evaluate(c.text, {}, &ok), c.value) << c.text;
        EXPECT_TRUE(ok) << c.text;
    }
}

TEST(ShaderCondition, ReadsMacrosAndDefined)
{
    const ShaderMacroTable macros
        = { { "X", "" }, { "Y", "2" }, { "B", "C" }, { "C", "5" }, { "LOOP", "LOOP" }, { "F", "1.5f" } };
    EXPECT_EQ(evaluate("defined(X) && Y > 1", macros), 1.0f);
    EXPECT_EQ(evaluate("defined X && !defined(Z)", macros), 1.0f);
    EXPECT_EQ(evaluate("!defined(X)", macros), 0.0f);
    // defined yields a plain number that arithmetic can use: -1 + 2 is 1.
    EXPECT_EQ(evaluate("-defined(X) + 2", macros), 1.0f);
    EXPECT_EQ(evaluate("Z", macros), 0.0f);
    // Lookup follows names through the table: B gives C, and C gives 5.
    EXPECT_EQ(evaluate("B == 5", macros), 1.0f);
    // A macro that names itself must end the lookup and count as 0, not loop.
    EXPECT_EQ(evaluate("LOOP", macros), 0.0f);
    // The f suffix in a macro value is tolerated: 1.5 * 2 is 3.
    EXPECT_EQ(evaluate("F * 2", macros), 3.0f);
    EXPECT_EQ(evaluate("X", macros), 0.0f);
}

TEST(ShaderCondition, MalformedExpressionsAreFalse)
{
    // A valid start does not rescue the rest: 1 2 gives 0 with ok false, not 1.
    for (const char* text : { "(1", "1 +", "1 2", ")", "defined(", "defined(X", "* 3", "1 ) 2" }) {
        bool ok = true;
        EXPECT_EQ(evaluate(text, {}, &ok), 0.0f) << text;
        EXPECT_FALSE(ok) << text;
    }
}

TEST(ShaderCondition, DeepNestingIsRefusedNotRecursedInto)
{
    // One level of recursion per parenthesis would exhaust the stack at this depth, so the
    // evaluator has to give up early and report failure.
    const std::string deep = std::string(100000, '(') + "1" + std::string(100000, ')');
    bool ok = true;
    EXPECT_EQ(evaluate(deep, {}, &ok), 0.0f);
    EXPECT_FALSE(ok);
    // Unary operators nest as well, so a chain of them needs the same limit as parentheses.
    const std::string minuses = std::string(100000, '-') + "1";
    EXPECT_EQ(evaluate(minuses, {}, &ok), 0.0f);
    EXPECT_FALSE(ok);
    // Twenty levels must still evaluate, which keeps the limit from being set too low.
    const std::string shallow = std::string(20, '(') + "1" + std::string(20, ')');
    EXPECT_EQ(evaluate(shallow, {}, &ok), 1.0f);
    EXPECT_TRUE(ok);
}

TEST(ShaderMacros, ValueChainsEndAtANonName)
{
    const ShaderMacroTable macros = { { "A", "B" }, { "B", "7" }, { "U", "NOPE" }, { "P", "Q" }, { "Q", "P" } };
    // A leads to B and B to 7. U ends at a name that is no macro, and P and Q point at each other,
    // so neither has a value.
    EXPECT_EQ(shaderMacroValue(macros, "A"), "7");
    EXPECT_EQ(shaderMacroValue(macros, "U"), std::nullopt);
    EXPECT_EQ(shaderMacroValue(macros, "P"), std::nullopt);
    EXPECT_EQ(shaderMacroValue(macros, "none"), std::nullopt);
    // Being defined is separate from having a value: Q is in the table although its chain never
    // resolves.
    EXPECT_TRUE(isShaderMacroDefined(macros, "Q"));
}

TEST(ShaderPreprocessorRun, AppliesConditionsAcrossParts)
{
    // The first part has no final newline, yet its define must end with the part and not swallow
    // the start of the next one.
    const PreprocessRun run = preprocess({ "#define MAX_NUMBER_OF_BONES 68", "#define A 1\n",
        "#if A\nyes\n#else\nno\n#endif\n#ifdef MAX_NUMBER_OF_BONES\nbones\n#endif" });
    EXPECT_EQ(run.tokens, "yes bones");
    EXPECT_EQ(run.macros.at("MAX_NUMBER_OF_BONES"), "68");
    EXPECT_TRUE(run.warnings.empty());
}

TEST(ShaderPreprocessorRun, ElifAndElseTakeTheFirstTrueBranchOnly)
{
    // With N at 2 the condition N > 1 is true as well, but a branch has already been taken, so
    // more is skipped.
    EXPECT_EQ(preprocess({ "#define N 2\n#if N == 1\none\n#elif N == 2\ntwo\n#elif N > 1\nmore\n#else\nnone\n#endif" })
                  .tokens,
        "two");
    EXPECT_EQ(preprocess({ "#if 0\na\n#elif 0\nb\n#else\nc\n#endif" }).tokens, "c");
    EXPECT_EQ(preprocess({ "#ifndef X\na\n#else\nb\n#endif" }).tokens, "a");
}

TEST(ShaderPreprocessorRun, InnerConditionsOfAnInactiveBlockStayInactive)
{
    // Y is undefined, so the inner #else would be active by itself. The outer #if 0 keeps b out,
    // and the inner #endif must not switch c back on.
    EXPECT_EQ(preprocess({ "#if 0\n#ifdef Y\na\n#else\nb\n#endif\nc\n#else\nd\n#endif\ne" }).tokens, "d e");
    EXPECT_EQ(preprocess({ "#if 0\n#if 1\na\n#elif 1\nb\n#endif\n#endif\nz" }).tokens, "z");
}

TEST(ShaderPreprocessorRun, FunctionLikeDefinesComeBackAsOneLine)
{
    ShaderPreprocessor pre;
    pre.reset({ "#define MIX(a, b) ((a) + \\\n (b))\n#define A (1)\n#define V 3\nend" });
    // A function-like define is handed out as a single identifier token whose text is the whole
    // line, with continued lines joined.
    EXPECT_EQ(pre.nextToken(), ShaderToken::identifier);
    EXPECT_EQ(pre.tokenText(), "#define MIX(a, b) ((a) +  (b))");
    // A newline is reported although nothing stands before this token, so text rebuilt from
    // whitespace and tokens starts the directive on its own line.
    EXPECT_EQ(pre.whitespace(), "\n");
    EXPECT_EQ(pre.nextToken(), ShaderToken::identifier);
    // The blank keeps a parenthesised value from becoming a parameter list.
    EXPECT_EQ(pre.tokenText(), "#define A (1)");
    // The define of V produced no token; it went into the macro table, unlike MIX and A, which
    // were passed through as text.
    EXPECT_EQ(pre.nextToken(), ShaderToken::identifier);
    EXPECT_EQ(pre.tokenText(), "end");
    EXPECT_FALSE(isShaderMacroDefined(pre.macros(), "A"));
    EXPECT_EQ(pre.macros().at("V"), "3");
    EXPECT_EQ(pre.nextToken(), ShaderToken::end);
    EXPECT_EQ(pre.nextToken(), ShaderToken::end);
}

TEST(ShaderPreprocessorRun, UndefRemovesAMacro)
{
    const PreprocessRun run = preprocess({ "#define A 1\n#undef A\n#undef NEVER\n#ifdef A\nx\n#endif\ny" });
    EXPECT_EQ(run.tokens, "y");
    EXPECT_TRUE(run.macros.empty());
}

TEST(ShaderPreprocessorRun, AnIncludedFileEndingInEndifDoesNotEndTheStream)
{
    // The first part stops directly after #endif, without a newline, and reading must go on with
    // the next part.
    EXPECT_EQ(preprocess({ "#ifdef Q\nq\n#endif", "after" }).tokens, "after");
}

TEST(ShaderPreprocessorRun, CommentsAreDropped)
{
    // An unterminated block comment ends with its own part, so h in the next part survives.
    EXPECT_EQ(preprocess({ "a // b c\nd /* e\n f */ g /* unterminated", "h" }).tokens, "a d g h");
}

TEST(ShaderPreprocessorRun, UnknownCharactersAndDirectivesAreSkippedWithAWarning)
{
    const PreprocessRun run
        = preprocess({ "a ? b : c\n#pragma once x y\n#version 300 es\nd \"s\" e", "#include \"x\"\nf" });
    EXPECT_EQ(run.tokens, "a b c d s e f");
    EXPECT_EQ(run.warnings.size(), 7u);
}

TEST(ShaderPreprocessorRun, StrayEndifElseAndElifAreIgnored)
{
    EXPECT_EQ(preprocess({ "#endif\n#else\n#elif 1\na" }).tokens, "a");
}

TEST(ShaderPreprocessorRun, MalformedIfIsFalseAndWarned)
{
    // The broken condition counts as false, so the #else branch is read, and the failure is
    // reported once.
    const PreprocessRun run = preprocess({ "#if (1\na\n#else\nb\n#endif" });
    EXPECT_EQ(run.tokens, "b");
    EXPECT_EQ(run.warnings.size(), 1u);
}

} // namespace
