/*
 * Checks the built-in English strings from three sides: the shape of the table, the effect of
 * registering it, and its use by the code. The first two tests read the rows and registrations
 * directly and compare them with fixed expectations. The third walks the engine and game sources
 * under KM_SOURCE_DIR with regular expressions, so it needs the source tree at run time.
 * Text::initialize installs a new Text before a test looks up strings by id.
 */
#include "engine/text/BuiltInStrings.h"

#include "engine/text/StringPieces.h"
#include "engine/text/Text.h"
#include "tests/engine/text/TextTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>

namespace {

using BuiltInStringsTest = TextTestFixture;

// Texts that the rest of the system shows as they are.
const std::map<int, std::string>& textsOthersRelyOn()
{
    // Built once on the first call, so the returned reference stays valid. The ids are used as
    // indexes into the table, so each must be below the row count; the largest here is 1100.
    static const std::map<int, std::string> texts = {
        { 0, "OK" },
        { 1, "Cancel" },
        { 21, "Save" },
        { 22, "Load" },
        { 75, "Campaign Level %d" },
        { 78, "Level %d of %d" },
        { 79, "Level %d / %d" },
        { 105, ":" },
        { 116, "mb" },
        { 174, "iCloud" },
        { 179, "%s%% Discount" },
        { 182, "Device" },
        { 183, "Defaults" },
        { 188, "Google Play" },
        { 194, "Ping" },
        { 202, "English" },
        { 213, "Portuguese" },
        { 214, "$" },
        { 224, "L.%d %s" },
        { 228, "%lldk" },
        { 255, "New missions in: " },
        { 301, "Currency" },
        { 461, "Keep Local Data" },
        { 514, "Game Name\n[[smallGray:Set this for a private game]]" },
        { 537, "Joined: " },
        { 623, "%s %s" },
        { 768, "%d%% Full" },
        { 838, "Success!" },
        { 840, "Loading..." },
        { 841, "Downloading..." },
        { 850, "Tap to Continue." },
        { 856, "You have entered invalid text. Please try again." },
        { 859,
            "1. Open the Settings app and select your Apple ID\n2. Select iCloud, scroll down and turn iCloud Drive "
            "off "
            "and on.\n3. Restart your device." },
        { 863, "Drag and arrange highlighted objects." },
        { 1042, "This code has already been used!" },
        { 1052,
            "There is a game saved by the following device:\n%s - %s\nWould you like to load your game from that "
            "data?" },
        { 1087, "Error!" },
        { 1088, "Error!" },
        { 1089, "You must be connected to the internet." },
        { 1093, "You don't have the necessary permissions." },
        { 1100, "Error: %s" },
    };
    return texts;
}

TEST_F(BuiltInStringsTest, TheTableHasOneRowPerIdWithoutGaps)
{
    const auto rows = BuiltInStrings::rows();
    // An assertion that ends the test, because rows are read by fixed index further down, up to
    // 1102.
    ASSERT_EQ(rows.size(), 1103u);
    // Each number is the first id after the prefix's range: 0 to 837 start with "LABEL_", 838 to
    // 1049 with "MESSAGE_", and so on. The loop below takes the first range that fits, so the ends
    // must stay in ascending order.
    const std::pair<int, std::string> prefixes[] = { { 838, "LABEL_" }, { 1050, "MESSAGE_" }, { 1066, "CONFIRM_" },
        { 1075, "MULTIPLAYER_" }, { 1087, "SERVER_" }, { 1103, "ERROR" } };
    std::set<std::string> keys;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const BuiltInString& row = rows[i];
        const std::string key = row.key;
        const std::string text = row.text;
        // The id equals the position, which is what lets a row be found by indexing with its id.
        EXPECT_EQ(row.id, static_cast<int>(i));
        // insert reports false for a key that is already in the set, so a duplicate fails here.
        EXPECT_TRUE(keys.insert(key).second) << key;
        EXPECT_EQ(key.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_"), std::string::npos) << key;
        for (const auto& [end, prefix] : prefixes) {
            // Id 838 is not below 838, so it goes on to the next pair and must start with
            // "MESSAGE_".
            if (row.id < end) {
                EXPECT_TRUE(key.starts_with(prefix)) << row.id << " " << key;
                break;
            }
        }
        EXPECT_FALSE(text.empty()) << key;
        // Allows ASCII from the space upwards and line breaks; a tab or any byte of a multi-byte
        // UTF-8 character fails.
        for (const unsigned char c : text)
            EXPECT_TRUE(c < 0x80 && (c >= 0x20 || c == '\n')) << key;
        // At most two format conversions in a text, as in "Level %d of %d".
        EXPECT_LE(StringPieces::findConversions(text).size(), 2u) << key;
        EXPECT_EQ(text.find("[{"), std::string::npos) << key;
    }
    for (const auto& [id, text] : textsOthersRelyOn()) {
        EXPECT_EQ(rows[static_cast<std::size_t>(id)].text, text) << id;
    }
    EXPECT_NE(std::string(rows[875].text).find("[currency]"), std::string::npos);
    EXPECT_EQ(std::string(rows[1102].key), "ERROR_CONNECTING_TO_MP_SERVER");
}

TEST_F(BuiltInStringsTest, ThreeIdsAreRegisteredTwiceAndTheCurrencySymbolIsLeftToStartUp)
{
    std::map<int, int> counts;
    std::map<int, std::string> first;
    for (const BuiltInString& row : BuiltInStrings::registrations()) {
        // The count is 0 only the first time an id appears, so the first text is kept and later
        // ones are just counted.
        if (counts[row.id]++ == 0)
            first[row.id] = row.text;
    }
    std::set<int> repeated;
    for (const auto& [id, count] : counts) {
        if (count > 1)
            repeated.insert(id);
    }
    EXPECT_EQ(repeated, (std::set<int> { 188, 956, 957 }));
    // The first registration of 188 has this text, while the lookup below gives "Google Play": the
    // later registration wins.
    EXPECT_EQ(first[188], "Google Play Services");
    Text::initialize(std::make_unique<Text>());
    // Must come before the built-in strings are registered. "EUR" has to survive that step,
    // although the table's own row 214 holds "$".
    Text::registerString(214, "LABEL_CURRENCY_SYMBOLS", "EUR");
    Text::registerBuiltInStrings();
    EXPECT_EQ(Text::localizedText(214), "EUR");
    EXPECT_EQ(Text::localizedText(188), "Google Play");
    // 1103 is one past the last row; an unknown id gives an empty text.
    EXPECT_EQ(Text::localizedText(1103), "");
}

// Every string id or key that the code names must have a registered English text.
TEST_F(BuiltInStringsTest, EveryIdTheCodeNamesHasAnEnglishText)
{
    Text::initialize(std::make_unique<Text>());
    // Sources name a string in two ways: as a constant, matched by the row's key as it stands, or
    // as a quoted key, matched by its normalized form.
    std::map<std::string, int> idOfName;
    std::map<std::string, int> idOfKey;
    for (const BuiltInString& row : BuiltInStrings::rows()) {
        idOfName[row.key] = row.id;
        idOfKey[Text::normalizeStringKey(row.key)] = row.id;
    }
    // The second group runs from the opening parenthesis to the next semicolon, so it takes in
    // arguments spread over several lines, and also whatever follows the call in the same
    // statement.
    const std::regex call(
        R"((localizedText|showLocalizedAlert|setTextById|setChildTextById|setAlertStringId)\s*\(([^;]*))");
    const std::regex constant(R"(StringId::([A-Z0-9_]+))");
    // The raw string needs its own delimiter because the pattern contains a parenthesis followed
    // by a quote, which would end a plain one. Only literals made up of lower-case letters, digits
    // and underscores match.
    const std::regex quotedKey(R"re("([a-z][a-z0-9_]*)")re");
    int names = 0;
    for (const char* folder : { "engine", "game" }) {
        for (const auto& file :
            std::filesystem::recursive_directory_iterator(std::string(KM_SOURCE_DIR) + "/" + folder)) {
            const std::string extension = file.path().extension().string();
            if (extension != ".cpp" && extension != ".h")
                continue;
            std::ifstream in(file.path());
            std::stringstream all;
            all << in.rdbuf();
            const std::string source = all.str();
            for (auto it = std::sregex_iterator(source.begin(), source.end(), constant); it != std::sregex_iterator();
                 ++it) {
                const std::string name = (*it)[1];
                if (name == "BUILT_IN_COUNT")
                    continue;
                ++names;
                ASSERT_TRUE(idOfName.count(name)) << name << " in " << file.path();
                // The assertion above guarantees the entry, so the index operator does not add an
                // empty one.
                EXPECT_FALSE(Text::localizedText(idOfName[name]).empty()) << name;
            }
            for (auto it = std::sregex_iterator(source.begin(), source.end(), call); it != std::sregex_iterator();
                 ++it) {
                const std::string arguments = (*it)[2];
                std::smatch key;
                // Checks a number only if it is the whole first argument: "(21, x" gives 21, while
                // "(21 + n" does not match.
                if (std::regex_search(arguments, key, std::regex(R"(^\s*(\d+)\s*[,)])"))) {
                    EXPECT_FALSE(Text::localizedText(std::stoi(key[1])).empty()) << key[1] << " in " << file.path();
                }
                // Looks at the first quoted key in the arguments, and skips calls that name a
                // constant, since the loop above has checked those.
                if (std::regex_search(arguments, key, quotedKey) && idOfKey.count(key[1]) == 0
                    && arguments.find("StringId::") == std::string::npos)
                    ADD_FAILURE() << "unknown string key " << key[1] << " in " << file.path();
            }
        }
    }
    // With a wrong path or a pattern that matches nothing, the loops would pass without checking
    // anything; this makes such a run fail.
    EXPECT_GT(names, 3) << "the walk found the constants the code uses";
}

} // namespace
