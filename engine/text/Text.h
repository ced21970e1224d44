// Text: the string table (3000 entries addressed by string id), the twelve languages, the
// language change, and the formatting of localised texts with their arguments.
//
// Design notes
// - Every entry receives its English text from the built-in registrations at start-up; a
//   language change returns every built-in entry to English and lays the current language's
//   string files over it. The currency symbol (id 214) is registered once at start-up only,
//   so it keeps the text the last string file gave it.
// - Parsing is done when a text is registered or translated: the English conversions and
//   markup blocks once (in the first pass), the pieces and the argument order each time.
//   Formatting then formats each argument alone with its English conversion and joins the
//   pieces, in the translation's argument order.
// - Arguments are typed (TextArgument) and checked against the English conversions: a
//   missing or mismatched argument, "%n", "%p", and any conversion this formatter cannot
//   pass a single argument to (a "*" width, a positional "$", an unknown length) give an
//   empty slot and a log line. A translation never reads past its pieces or order: a slot
//   without an argument of the string's own is empty.
// - The module's state is process-wide; one instance (the product's subclass) exists for its
//   hooks and is deleted on GlobalEvent::applicationTeardown.
// - Threads: game thread only; no lock.
#pragma once

#include "engine/text/StringIds.h"
#include "engine/text/TextArgument.h"

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class Layer2D;
class UIWidget;
using HostedWindow = UIWidget;

struct StringEntry {
    std::string key;
    std::string text;
    std::vector<std::string> pieces;
    std::vector<std::string> conversions;
    std::vector<std::string> markupBlocks;
    std::vector<std::int32_t> argumentOrder;
};

struct LanguageInfo {
    std::int32_t index;
    std::int32_t labelStringId;
    const char* code;
    const char* flagImage;
};

// What the string table asks of the layers above it. Unset hooks answer as a device with
// English only, no top layer, and no fonts to switch.
struct TextHooks {
    // Device::getPreferredLanguage.
    int (*preferredLanguage)() = nullptr;
    // Device::isLanguageAvailable.
    bool (*isLanguageAvailable)(int index) = nullptr;
    // The application's current top layer, or null.
    Layer2D* (*topLayer)() = nullptr;
    // The fonts drop their dynamic glyph sets.
    void (*releaseDynamicGlyphSets)() = nullptr;
    // The application sets its font slots to the language's font names.
    void (*applyLanguageFontTables)(int languageIndex) = nullptr;
};

class Text {
public:
    static constexpr std::int32_t TABLE_SIZE = 3000;
    static constexpr std::int32_t LANGUAGE_COUNT = 12;
    static constexpr std::int32_t ENGLISH = 0;
    static constexpr std::int32_t MAX_ARGUMENTS = 9;
    // A formatted argument is cut to this many bytes (at a character boundary).
    static constexpr std::size_t MAX_FORMATTED_LENGTH = 2047;
    static constexpr std::string_view UNKNOWN_TEXT = "?";
    static constexpr std::string_view UNIVERSAL_SUFFIX = "_universal";
    static constexpr std::string_view PRINTF_STYLE_FILE = "corvane_strings_v1";
    static constexpr int STRING_FILE_VERSIONS = 25;

    Text() = default;
    Text(const Text&) = delete;
    Text& operator=(const Text&) = delete;
    virtual ~Text() = default;

    // Called once by `initialize` after the string files are registered.
    virtual void onStringFilesRegistered() { }
    // Called after every registration pass of the built-in strings.
    virtual void onDefaultsRegistered() { }

    // The start-up sequence: GlobalEvent::stringTablesCreated, the table, the built-in strings, the currency symbol,
    // the string files, then the preferred language. Takes the instance.
    static void initialize(std::unique_ptr<Text> instance);
    static Text* instance();

    // Registers or replaces the entry of an id in 0 .. 2999 (others are refused and logged).
    static void registerString(std::int32_t id, std::string_view key, std::string_view englishText);
    static void registerBuiltInStrings();
    // Adds a string-file name (without extension) unless it is listed already.
    static void registerStringFile(std::string_view name);
    static const std::vector<std::string>& stringFiles();
    static void reloadStringFiles();
    static void loadStringFile(std::string_view name);
    // Lays the rows of a string file's bytes over the table as the file `name` would be
    // ("corvane_strings_v1" printf-style, every other name placeholder-style).
    static void applyStringFile(std::string_view name, std::string_view bytes);

    // The finished text of the id in the current language; "?" for an empty table or an id
    // outside 0 .. 2999 (a negative id counts as a large unsigned one).
    template <typename... Args> static std::string localizedText(std::int32_t id, const Args&... args)
    {
        const std::array<TextArgument, sizeof...(Args)> list { TextArgument(args)... };
        return formatLocalized(id, list);
    }
    static std::string formatLocalized(std::int32_t id, std::span<const TextArgument> arguments);
    // Formats like `localizedText` and shows a non-empty result as an alert (level -1) on the
    // top layer; returns the layer's top window then, else null.
    template <typename... Args> static HostedWindow* showLocalizedAlert(std::int32_t id, const Args&... args)
    {
        const std::array<TextArgument, sizeof...(Args)> list { TextArgument(args)... };
        return showFormattedAlert(id, list);
    }
    static HostedWindow* showFormattedAlert(std::int32_t id, std::span<const TextArgument> arguments);
    // Layout texts are always set literally: -1 for every text.
    static std::int32_t stringIdForKey(std::string_view text);

    static std::int32_t getLanguageIndex();
    // The language change (see the file comment); unavailable or out-of-range indexes give 0,
    // the current index does nothing.
    static void setLanguageIndex(std::int32_t index);
    static const std::array<LanguageInfo, LANGUAGE_COUNT>& languageTable();
    // The code of the row; row 0's outside 0 .. 11.
    static std::string getLanguageCode(std::int32_t index);
    static bool isCjkLanguage(std::int32_t index);
    static std::int32_t languageIndexForLocale(std::string_view locale);

    // What follows the last "::" (all of the key without one), ASCII letters lowered.
    static std::string normalizeStringKey(std::string_view key);
    // The entry of an id, or null outside the table.
    static const StringEntry* entry(std::int32_t id);
    static bool isTableEmpty();

    static TextHooks& hooks();
    // Listens to GlobalEvent::applicationTeardown to delete the instance (done once at program start).
    static void registerTextTeardownHook();

    // Empty table, index -1, no files, no instance, first pass pending, no hooks. For tests.
    static void resetForTests();
};
