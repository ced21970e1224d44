/*
 * Keeps the string table in the current language and formats its entries with arguments. Start-up
 * registers the English rows, which fix each entry's conversions; a language switch puts the
 * built-in English texts back and lays the string files over them, so a row without a translation
 * reads in English. Formatting walks an entry's literal pieces and fills the slots between them,
 * in order or through argumentOrder, checking each argument against the English conversion.
 * Initialize must run first: until it sizes the table, registrations are refused.
 */
#include "engine/text/Text.h"

#include "engine/core/GlobalEvents.h"
#include "engine/core/Initializer.h"
#include "engine/core/Log.h"
#include "engine/core/StringUtils.h"
#include "engine/display/Layer2D.h"
#include "engine/graphics/OptionSet.h"
#include "engine/resources/CorvaneReadFileHandle.h"
#include "engine/resources/FileSystem.h"
#include "engine/text/BuiltInStrings.h"
#include "engine/text/StringFileReader.h"
#include "engine/text/StringPieces.h"
#include "engine/text/UsedCharacterSet.h"

#include <algorithm>
#include <cstdio>
#include <map>

namespace {

constexpr std::int32_t NO_LANGUAGE = -1;
constexpr std::string_view languageLabelsFile = "language_labels";
constexpr std::string_view stringFilePrefix = "corvane_strings_v";

struct TextState {
    std::vector<StringEntry> table;
    // The ids of each non-empty key, ascending: string files are applied row by row.
    std::map<std::string, std::vector<std::int32_t>, std::less<>> idsOfKey;
    std::int32_t languageIndex = NO_LANGUAGE;
    std::vector<std::string> stringFiles;
    bool firstPassDone = false;
    std::unique_ptr<Text> instance;
    TextHooks hooks;
};

// A function-local static is built on first use, so a call made during static initialization finds
// it ready.
TextState& state()
{
    static TextState module;
    return module;
}

// Row i must hold index i: getLanguageCode picks rows by position, while languageIndexForLocale
// returns the index field. isCjkLanguage also names rows by number.
constexpr std::array<LanguageInfo, Text::LANGUAGE_COUNT> languages = { {
    { 0, StringId::LABEL_ENGLISH, "en", "language_flag_en.png" },
    { 1, StringId::LABEL_ARABIC, "ar", "language_flag_ar.png" },
    { 2, StringId::LABEL_CHINESE_TRADITIONAL, "zh-hant", "language_flag_zh-hant.png" },
    { 3, StringId::LABEL_CHINESE_SIMPLIFIED, "zh-hans", "language_flag_zh-hans.png" },
    { 4, StringId::LABEL_FRENCH, "fr", "language_flag_fr.png" },
    { 5, StringId::LABEL_GERMAN, "de", "language_flag_de.png" },
    { 6, StringId::LABEL_JAPANESE, "ja", "language_flag_ja.png" },
    { 7, StringId::LABEL_KOREAN, "ko", "language_flag_ko.png" },
    { 8, StringId::LABEL_RUSSIAN, "ru", "language_flag_ru.png" },
    { 9, StringId::LABEL_SPANISH, "es", "language_flag_es.png" },
    { 10, StringId::LABEL_ITALIAN, "it", "language_flag_it.png" },
    { 11, StringId::LABEL_PORTUGUESE, "pt", "language_flag_pt.png" },
} };

bool isValidId(std::int32_t id)
{
    // The unsigned cast folds both bounds into one test: -1 becomes 4294967295 and fails.
    return static_cast<std::uint32_t>(id) < static_cast<std::uint32_t>(Text::TABLE_SIZE);
}

void defaultsRegistered()
{
    if (state().instance != nullptr)
        state().instance->onDefaultsRegistered();
}

// --- formatting one argument --------------------------------------------------------------

enum class Slot { Integer32, Integer64, Floating, Text, Refused };

bool isFlag(char c)
{
    return c == '-' || c == '+' || c == ' ' || c == '#' || c == '0' || c == '\'';
}

// The kind of argument the conversion takes, or Refused when it is not one that a single
// argument of this formatter may fill.
Slot slotOf(std::string_view conversion)
{
    // Walks past the "%", flags, width and precision; what is left before the last character is
    // the length modifier. "%-5.2f" has none and is Floating, while "%ld" has "l" and is
    // Integer64. A "*" is not skipped, so "%*d" has the length "*" and is refused: it would need a
    // second argument.
    std::size_t at = 1;
    while (at < conversion.size() && isFlag(conversion[at]))
        ++at;
    while (at < conversion.size() && conversion[at] >= '0' && conversion[at] <= '9')
        ++at;
    if (at < conversion.size() && conversion[at] == '.') {
        ++at;
        while (at < conversion.size() && conversion[at] >= '0' && conversion[at] <= '9')
            ++at;
    }
    if (conversion.size() <= at)
        return Slot::Refused; // no conversion character ("%5" before a "%")
    const std::string_view length = conversion.substr(at, conversion.size() - 1 - at);
    const char last = conversion.back();
    switch (last) {
    case 'd':
    case 'i':
    case 'u':
    case 'o':
    case 'x':
    case 'X':
        if (length.empty() || length == "hh" || length == "h")
            return Slot::Integer32;
        if (length == "l" || length == "ll" || length == "j" || length == "z" || length == "t")
            return Slot::Integer64;
        return Slot::Refused;
    case 'c':
        return length.empty() ? Slot::Integer32 : Slot::Refused;
    case 'f':
    case 'F':
    case 'e':
    case 'E':
    case 'g':
    case 'G':
    case 'a':
    case 'A':
        return length.empty() || length == "l" ? Slot::Floating : Slot::Refused;
    case 's':
        return length.empty() ? Slot::Text : Slot::Refused;
    default:
        return Slot::Refused; // %n and %p among them
    }
}

// Appends the value formatted alone with its conversion, cut at a character boundary.
template <typename Value> void formatOne(std::string& out, const std::string& conversion, Value value)
{
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    // The compiler's format check is off here, so the value must already have the type that slotOf
    // chose for the conversion; a mismatch would be undefined behavior.
    out += formatStringLimited(Text::MAX_FORMATTED_LENGTH, conversion.c_str(), value);
#pragma GCC diagnostic pop
}

// Accepts the signed and unsigned 32-bit ranges together, so 4294967295 passes for "%u" although
// it exceeds INT32_MAX.
bool fits32(std::int64_t value)
{
    return value >= INT32_MIN && value <= static_cast<std::int64_t>(UINT32_MAX);
}

// An integer may fill a floating conversion, but a floating value does not fill an integer one,
// and null text does not fit "%s". A misfit is logged and appends nothing, so the rest of the
// string still comes out.
void appendArgument(std::string& result, std::int32_t id, std::size_t index, const std::string& conversion,
    const TextArgument& argument)
{
    const Slot slot = slotOf(conversion);
    const TextArgument::Kind kind = argument.kind();
    bool fits = false;
    if (slot == Slot::Integer32 && kind == TextArgument::Kind::Integer && fits32(argument.integer())) {
        fits = true;
        formatOne(result, conversion, static_cast<int>(static_cast<std::uint32_t>(argument.integer())));
    } else if (slot == Slot::Integer64 && kind == TextArgument::Kind::Integer) {
        fits = true;
        formatOne(result, conversion, static_cast<long long>(argument.integer()));
    } else if (slot == Slot::Floating && kind != TextArgument::Kind::Text) {
        fits = true;
        const double value
            = kind == TextArgument::Kind::Floating ? argument.floating() : static_cast<double>(argument.integer());
        formatOne(result, conversion, value);
    } else if (slot == Slot::Text && kind == TextArgument::Kind::Text && !argument.isNullText()) {
        fits = true;
        // The temporary copy gives "%s" its terminating null and lives until the call returns.
        formatOne(result, conversion, std::string(argument.text()).c_str());
    }
    if (!fits)
        appendLog("Text::formatLocalized - string %d: argument %zu does not fit the conversion %s", id, index,
            conversion.c_str());
}

void appendArgumentOrLog(std::string& result, std::int32_t id, std::size_t index, const StringEntry& entry,
    std::span<const TextArgument> arguments)
{
    if (index < arguments.size()) {
        appendArgument(result, id, index, entry.conversions[index], arguments[index]);
    } else {
        appendLog(
            "Text::formatLocalized - string %d: argument %zu of %zu is missing", id, index, entry.conversions.size());
    }
}

// --- string files -----------------------------------------------------------------------------

// The file's bytes; empty when it is missing, unreadable or too large.
std::string readStringFile(const std::string& fileName)
{
    std::unique_ptr<ICorvaneReadFileHandle> handle = openReadFileHandle(fileName, LocationBundle);
    if (handle == nullptr || !handle->isOpen())
        return {};
    const std::int32_t size = handle->size();
    if (size < 0 || static_cast<std::size_t>(size) > StringFileReader::MAX_FILE_SIZE) {
        appendLog("Text::loadStringFile - %s is larger than %zu bytes; not read", fileName.c_str(),
            StringFileReader::MAX_FILE_SIZE);
        return {};
    }
    std::string bytes(static_cast<std::size_t>(size), '\0');
    if (size > 0 && handle->read(bytes.data(), size) != size) {
        appendLog("Text::loadStringFile - %s could not be read", fileName.c_str());
        return {};
    }
    return bytes;
}

// Reads the entry's English conversions and markup blocks but leaves them unchanged, so one
// translation can follow another on the same entry. Either branch gives one piece more than
// argumentOrder has items.
void applyTranslation(StringEntry& entry, const std::string& text, bool printfStyle)
{
    if (printfStyle) {
        entry.text = text;
        entry.argumentOrder = StringPieces::matchConversions(entry.text, entry.conversions);
        entry.pieces = StringPieces::splitAtConversions(entry.text);
    } else {
        // Blocks go in before the placeholders are read, because their own "[[k]]" must count in
        // both the order and the pieces.
        entry.text = StringPieces::insertMarkupBlocks(text, entry.markupBlocks);
        entry.argumentOrder = StringPieces::parsePlaceholderOrder(entry.text);
        entry.pieces = StringPieces::splitAtPlaceholders(entry.text);
    }
    UsedCharacterSet::current().addUsedCharacters(entry.text);
}

// Each list stays sorted and free of duplicates, so adding an id twice or removing an absent one
// changes nothing.
void indexKey(const std::string& key, std::int32_t id, bool add)
{
    if (key.empty())
        return;
    std::vector<std::int32_t>& ids = state().idsOfKey[key];
    const auto at = std::lower_bound(ids.begin(), ids.end(), id);
    if (add && (at == ids.end() || *at != id))
        ids.insert(at, id);
    if (!add && at != ids.end() && *at == id)
        ids.erase(at);
    // The lookup by operator[] creates a list even for an unknown key, so an empty one is dropped
    // here. The reference ids dangles after the erase and must not be used below it.
    if (ids.empty())
        state().idsOfKey.erase(key);
}

void onApplicationTeardown(Event*)
{
    state().instance.reset();
}

} // namespace

INITIALIZER(TextTeardown, { Text::registerTextTeardownHook(); }, {});

// --- start-up and registration ---------------------------------------------------------------

void Text::initialize(std::unique_ptr<Text> instance)
{
    TextState& module = state();
    module.instance = std::move(instance);
    GlobalEvents::dispatch(GlobalEvent::stringTablesCreated);
    if (module.table.empty())
        module.table.resize(TABLE_SIZE);
    // Must come before firstPassDone is set: only then does registerString record the conversions
    // and markup blocks that formatting and translation depend on.
    registerBuiltInStrings();
    defaultsRegistered();
    registerString(StringId::LABEL_CURRENCY_SYMBOLS, "LABEL_CURRENCY_SYMBOLS", "$");
    module.firstPassDone = true;
    registerStringFile(std::string(languageLabelsFile) + std::string(UNIVERSAL_SUFFIX));
    // Files are applied in list order, so a later version overwrites an earlier one where both
    // translate a key.
    for (int version = 1; version <= STRING_FILE_VERSIONS; ++version)
        registerStringFile(std::string(stringFilePrefix) + std::to_string(version));
    if (module.instance != nullptr)
        module.instance->onStringFilesRegistered();
    // The graphics option lists show their labels through the string table.
    setOptionTextSource([](std::int32_t id) { return Text::localizedText(id); });
    const TextHooks& hook = module.hooks;
    // On the first start the language is still NO_LANGUAGE, so even English counts as a change and
    // the string files are loaded.
    setLanguageIndex(hook.preferredLanguage != nullptr ? hook.preferredLanguage() : ENGLISH);
}

Text* Text::instance()
{
    return state().instance.get();
}

void Text::registerString(std::int32_t id, std::string_view key, std::string_view englishText)
{
    TextState& module = state();
    if (module.table.empty() || !isValidId(id)) {
        appendLog("Text::registerString - string %d (%.*s) is outside the table", id, static_cast<int>(key.size()),
            key.data());
        return;
    }
    StringEntry& entry = module.table[static_cast<std::size_t>(id)];
    std::string normalized = normalizeStringKey(key);
    // idsOfKey must follow the key, so that applyStringFile finds the id under its new key and no
    // longer under the old one.
    if (normalized != entry.key) {
        indexKey(entry.key, id, false);
        indexKey(normalized, id, true);
        entry.key = std::move(normalized);
    }
    entry.text = std::string(englishText);
    // An empty order gives slot i argument i, as the English text needs; an order left from a
    // translation would shuffle the arguments.
    entry.argumentOrder.clear();
    // Later registrations, such as those of a language switch, keep the conversions of the first
    // pass and renew the text and pieces.
    if (!module.firstPassDone) {
        entry.conversions.clear();
        entry.markupBlocks.clear();
        StringPieces::parseConversions(entry.text, entry.conversions, entry.markupBlocks);
    }
    entry.pieces = StringPieces::splitAtConversions(entry.text);
}

void Text::registerBuiltInStrings()
{
    for (const BuiltInString& row : BuiltInStrings::registrations()) {
        // Registered once by the start-up only, so it keeps what a string file gave it.
        if (row.id == StringId::LABEL_CURRENCY_SYMBOLS)
            continue;
        registerString(row.id, row.key, row.text);
    }
}

void Text::registerStringFile(std::string_view name)
{
    std::vector<std::string>& files = state().stringFiles;
    if (std::find(files.begin(), files.end(), name) == files.end())
        files.emplace_back(name);
}

const std::vector<std::string>& Text::stringFiles()
{
    return state().stringFiles;
}

void Text::reloadStringFiles()
{
    // Copies: a file name list changed by a hook must not move under the loop.
    const std::vector<std::string> files = state().stringFiles;
    // Universal files are applied after the language files, so their text wins where both have a
    // key. In English the language files are skipped and the registered texts stand.
    if (state().languageIndex != ENGLISH) {
        for (const std::string& name : files) {
            if (!endsWith(name, UNIVERSAL_SUFFIX))
                loadStringFile(name);
        }
    }
    for (const std::string& name : files) {
        if (endsWith(name, UNIVERSAL_SUFFIX))
            loadStringFile(name);
    }
}

void Text::loadStringFile(std::string_view name)
{
    TextState& module = state();
    const bool universal = endsWith(name, UNIVERSAL_SUFFIX);
    // Repeats the English test for direct callers and also stops NO_LANGUAGE, which
    // getLanguageCode would turn into "en".
    if (!universal && (module.languageIndex == ENGLISH || module.languageIndex == NO_LANGUAGE))
        return;
    // In French, "corvane_strings_v1" becomes "corvane_strings_v1_fr.csv"; a universal name only
    // gains ".csv".
    const std::string fileName = universal ? std::string(name) + ".csv"
                                           : std::string(name) + "_" + getLanguageCode(module.languageIndex) + ".csv";
    const std::string bytes = readStringFile(fileName);
    if (!bytes.empty())
        applyStringFile(name, bytes);
}

void Text::applyStringFile(std::string_view name, std::string_view bytes)
{
    const std::map<std::string, std::string> rows = StringFileReader::parse(bytes);
    if (rows.empty())
        return;
    TextState& module = state();
    const bool printfStyle = name == PRINTF_STYLE_FILE;
    for (const auto& [key, text] : rows) {
        if (text.empty())
            continue;
        // Row keys are looked up as written, so the file must spell them as normalizeStringKey
        // leaves them: lower case, without a "::" prefix. An unknown key is skipped, and ids that
        // share a key all take the text.
        const auto ids = module.idsOfKey.find(key);
        if (ids == module.idsOfKey.end())
            continue;
        for (const std::int32_t id : ids->second)
            applyTranslation(module.table[static_cast<std::size_t>(id)], text, printfStyle);
    }
}

// --- formatting -------------------------------------------------------------------------------

std::string Text::formatLocalized(std::int32_t id, std::span<const TextArgument> arguments)
{
    TextState& module = state();
    if (module.table.empty() || !isValidId(id))
        return std::string(UNKNOWN_TEXT);
    const StringEntry& entry = module.table[static_cast<std::size_t>(id)];
    if (entry.pieces.empty())
        return {}; // never registered
    const std::size_t count = std::min(entry.conversions.size(), static_cast<std::size_t>(MAX_ARGUMENTS));
    // Pieces surround the slots, so three pieces mean two slots. The empty check above keeps this
    // subtraction from wrapping.
    const std::size_t slots = entry.pieces.size() - 1;
    std::string result;
    if (module.languageIndex == ENGLISH || entry.argumentOrder.empty()) {
        // Slot i takes argument i: each is formatted straight into the result.
        for (std::size_t slot = 0; slot < slots; ++slot) {
            result += entry.pieces[slot];
            if (slot < count)
                appendArgumentOrLog(result, id, slot, entry, arguments);
        }
        result += entry.pieces.back();
        return result;
    }
    // A translation may repeat or omit arguments, so each is formatted once up front with its
    // English conversion. For English "%d of %d" and arguments 3 and 10, the translation "[[1]]:
    // [[0]]" has the order { 1, 0 } and gives "10: 3".
    std::array<std::string, MAX_ARGUMENTS> formatted;
    for (std::size_t i = 0; i < count; ++i)
        appendArgumentOrLog(formatted[i], id, i, entry, arguments);
    for (std::size_t slot = 0; slot < slots; ++slot) {
        result += entry.pieces[slot];
        // An unmatched conversion has -1 here, and a placeholder digit may lie beyond count; both
        // leave the slot empty.
        const std::int64_t argument = slot < entry.argumentOrder.size() ? entry.argumentOrder[slot] : -1;
        if (argument >= 0 && static_cast<std::size_t>(argument) < count)
            result += formatted[static_cast<std::size_t>(argument)];
    }
    result += entry.pieces.back();
    return result;
}

HostedWindow* Text::showFormattedAlert(std::int32_t id, std::span<const TextArgument> arguments)
{
    // Checked before formatting, because formatLocalized answers a bad id with UNKNOWN_TEXT, which
    // would then be shown as an alert.
    if (state().table.empty() || !isValidId(id))
        return nullptr;
    const std::string text = formatLocalized(id, arguments);
    Layer2D* layer = state().hooks.topLayer != nullptr ? state().hooks.topLayer() : nullptr;
    if (text.empty() || layer == nullptr)
        return nullptr;
    layer->showAlert(text, -1);
    return layer->getTopWindow();
}

std::int32_t Text::stringIdForKey(std::string_view)
{
    return -1;
}

// --- languages --------------------------------------------------------------------------------

std::int32_t Text::getLanguageIndex()
{
    return state().languageIndex;
}

void Text::setLanguageIndex(std::int32_t index)
{
    TextState& module = state();
    const TextHooks& hook = module.hooks;
    const bool inRange = index >= 0 && index < LANGUAGE_COUNT;
    // The range test comes first, so the hook is asked about valid indices only. Without the hook,
    // English alone is available.
    const bool available
        = inRange && (hook.isLanguageAvailable != nullptr ? hook.isLanguageAvailable(index) : index == ENGLISH);
    if (!available)
        index = ENGLISH;
    if (index == module.languageIndex)
        return;
    module.languageIndex = index;
    // Puts English back into the built-in entries first, so a key missing from the new language's
    // files does not keep the previous language's text.
    registerBuiltInStrings();
    defaultsRegistered();
    UsedCharacterSet& used = UsedCharacterSet::current();
    // Cleared before the reload, because applyTranslation adds the characters of each translated
    // text; clearing later would lose them.
    used.clearUsedCharacters();
    used.addAllAsciiCharacters();
    reloadStringFiles();
    // The events and hooks from here on run after the table holds the new texts, so a listener
    // that reads a string gets the new language.
    GlobalEvents::dispatch(GlobalEvent::languageDropTexts);
    GlobalEvents::dispatch(GlobalEvent::languageApplyFonts);
    if (hook.releaseDynamicGlyphSets != nullptr)
        hook.releaseDynamicGlyphSets();
    if (hook.applyLanguageFontTables != nullptr)
        hook.applyLanguageFontTables(index);
    GlobalEvents::dispatch(GlobalEvent::languageAfterHook);
    GlobalEvents::dispatch(GlobalEvent::languageReapplyTexts);
}

const std::array<LanguageInfo, Text::LANGUAGE_COUNT>& Text::languageTable()
{
    return languages;
}

std::string Text::getLanguageCode(std::int32_t index)
{
    const bool inRange = index >= 0 && index < LANGUAGE_COUNT;
    // An index out of range, NO_LANGUAGE included, gives the code of row 0, "en".
    return languages[static_cast<std::size_t>(inRange ? index : 0)].code;
}

bool Text::isCjkLanguage(std::int32_t index)
{
    return index == 2 || index == 3 || index == 6 || index == 7;
}

std::int32_t Text::languageIndexForLocale(std::string_view locale)
{
    const std::string lower = utf8ToLower(locale);
    const std::string_view code = lower;
    // These regional locales need their own tests, because the table holds script codes that
    // "zh-cn" and "zh-tw" do not start with. "zh-Hant-TW" passes on to the loop and gives 2.
    if (code.starts_with("zh-cn") || code.starts_with("zh_cn"))
        return 3;
    if (code.starts_with("zh-tw") || code.starts_with("zh_tw"))
        return 2;
    if (code == "zh")
        return 3;
    for (const LanguageInfo& language : languages) {
        // A prefix match ignores the region: "pt_BR" is lowered to "pt_br" and gives 11.
        if (code.starts_with(language.code))
            return language.index;
    }
    return ENGLISH;
}

// --- keys and state -----------------------------------------------------------------------------

std::string Text::normalizeStringKey(std::string_view key)
{
    // Keeps what follows the last "::", so "StringId::LABEL_OK" becomes "label_ok".
    const std::size_t separator = key.rfind("::");
    if (separator != std::string_view::npos)
        key.remove_prefix(separator + 2);
    return utf8ToLower(key);
}

// The table is not resized once filled, so the pointer holds until resetForTests, while the entry
// behind it changes with the language. An id in range that was never registered gives an entry
// without pieces.
const StringEntry* Text::entry(std::int32_t id)
{
    if (state().table.empty() || !isValidId(id))
        return nullptr;
    return &state().table[static_cast<std::size_t>(id)];
}

bool Text::isTableEmpty()
{
    return state().table.empty();
}

// Callers write into the live struct. Initialize reads preferredLanguage from it, so that hook
// must be set before start-up to count.
TextHooks& Text::hooks()
{
    return state().hooks;
}

void Text::registerTextTeardownHook()
{
    GlobalEvents::addEventListener(GlobalEvent::applicationTeardown, Functor(&onApplicationTeardown));
}

// Goes back to the state before initialize: NO_LANGUAGE makes the next language choice count as a
// change, and clearing firstPassDone lets conversions be recorded again.
void Text::resetForTests()
{
    TextState& module = state();
    module.table.clear();
    module.idsOfKey.clear();
    module.languageIndex = NO_LANGUAGE;
    module.stringFiles.clear();
    module.firstPassDone = false;
    module.instance.reset();
    module.hooks = TextHooks();
    UsedCharacterSet::current().clearUsedCharacters();
}
