/*
 * Collects facts about the host machine and turns them into the installed `Device`. `createDevice`
 * asks `HostDeviceFacts::ofThisHost` for the facts, and the `IOSPluginDevice` constructor keeps
 * them and passes the derived values to the inherited setters. The language queries later read the
 * kept facts rather than the system, so a changed `LANG` has no effect on an existing device. The
 * device identifier persists between runs in a small text file in the data folder, which is read
 * first and written when it yields no valid identifier.
 */
#include "engine/platform/ios/IOSPluginDevice.h"

#include "engine/core/Log.h"
#include "engine/resources/FileSystem.h"
#include "engine/text/Text.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cstdlib>

namespace {

constexpr const char* identifierFileName = "device_identifier.txt";
// The identifier file holds one line; a larger file is not ours.
constexpr off_t maximumIdentifierFileSize = 4096;

// A version-4 UUID text from the system's secure random source; empty on failure.
std::string randomUuid()
{
    unsigned char bytes[16] = {};
    const int fd = ::open("/dev/urandom", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return {};
    const ssize_t got = ::read(fd, bytes, sizeof(bytes));
    ::close(fd);
    // A short read counts as failure, so an identifier never contains bytes that were not filled
    // with random data.
    if (got != static_cast<ssize_t>(sizeof(bytes)))
        return {};
    // The high four bits of byte 6 carry the version and the top two bits of byte 8 the variant;
    // the rest stays random. For example, 0xAB in byte 6 becomes 0x4B, and 0xFF in byte 8 becomes
    // 0xBF.
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0Fu) | 0x40u);
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3Fu) | 0x80u);
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string text;
    for (int i = 0; i < 16; ++i) {
        // Dashes before bytes 4, 6, 8 and 10 land at text positions 8, 13, 18 and 23, the places
        // `isUuidText` checks; 32 digits and 4 dashes give its length of 36.
        if (i == 4 || i == 6 || i == 8 || i == 10)
            text += '-';
        text += hex[bytes[i] >> 4];
        text += hex[bytes[i] & 0x0F];
    }
    return text;
}

bool isUuidText(const std::string& text)
{
    if (text.size() != 36)
        return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        if (dash ? c != '-' : !((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f')))
            return false;
    }
    return true;
}

// Returns the stored identifier, or makes and stores a new one when the file is missing, too large
// or malformed. If storing fails, the new identifier is still returned, but a later call will not
// find it. The result is empty only when no random bytes could be read.
std::string keptIdentifier(const std::string& dataFolder)
{
    const std::string path
        = dataFolder + (dataFolder.empty() || dataFolder.back() == '/' ? "" : "/") + identifierFileName;
    // A missing or unreadable file (a directory in its place) reads as no identifier.
    struct stat info { };
    if (::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && info.st_size <= maximumIdentifierFileSize) {
        const FileBuffer file = readFileToBuffer(path, LocationPath);
        const std::string_view text = file.text();
        // Without a line break `find` gives npos, and `substr` then takes the whole text.
        const std::string firstLine(text.substr(0, text.find('\n')));
        if (isUuidText(firstLine))
            return firstLine;
    }
    const std::string fresh = randomUuid();
    if (fresh.empty())
        return fresh;
    const std::string line = fresh + "\n";
    if (!writeFileDurably(path, line.data(), line.size()))
        appendLog("IOSPluginDevice::keptIdentifier - could not keep the identifier in %s", path.c_str());
    return fresh;
}

// False for an empty text and for one of zeros and dashes only, such as "0000-0000".
bool hasNonZeroCharacter(const std::string& text)
{
    for (char c : text) {
        if ((c >= '1' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))
            return true;
    }
    return false;
}

std::string replaceCurlyApostrophes(std::string name)
{
    static constexpr std::string_view curly = "\xE2\x80\x99";
    // The three UTF-8 bytes of the curly apostrophe shrink to one character, so the search resumes
    // one position on, just after the replacement.
    for (std::size_t at = name.find(curly); at != std::string::npos; at = name.find(curly, at + 1))
        name.replace(at, curly.size(), "'");
    return name;
}

std::string lower(std::string text)
{
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

} // namespace

HostDeviceFacts HostDeviceFacts::ofThisHost(const std::string& dataFolder)
{
    HostDeviceFacts facts;
    struct utsname names { };
    if (::uname(&names) == 0) {
        facts.machine = names.machine;
        facts.systemVersion = names.release;
        facts.deviceName = names.nodename;
    }
    facts.model = "Desktop";
    facts.vendorIdentifier = keptIdentifier(dataFolder);
    facts.localisations = { "en" };
    const char* language = std::getenv("LANG");
    const std::string locale = language != nullptr ? language : "";
    // Cuts territory, encoding and modifier: "de_DE.UTF-8" gives "de", and "C.UTF-8" gives "C",
    // which falls back to "en" below.
    const std::string code = locale.substr(0, locale.find_first_of("_.@"));
    facts.preferredLocalisation = code.empty() || code == "C" || code == "POSIX" ? "en" : code;
    // Index 0 sends the preference back to "en", so the preferred localisation is always one of
    // `localisations`.
    if (facts.preferredLocalisation != "en" && Text::languageIndexForLocale(facts.preferredLocalisation) != 0)
        facts.localisations.push_back(facts.preferredLocalisation);
    else
        facts.preferredLocalisation = "en";
    return facts;
}

IOSPluginDevice::IOSPluginDevice(HostDeviceFacts facts)
    : facts_(std::move(facts))
{
    const bool pad = facts_.idiom == 1;
    setFormFactor(pad, facts_.model == "iPhone" || facts_.model == "iPhone Simulator",
        isOSVersionAtLeast(facts_.systemVersion, "10"));
    setDeviceClass(classForMachineName(facts_.machine, pad));
    setSystemVersion(facts_.systemVersion);
    setDeviceName(replaceCurlyApostrophes(facts_.deviceName));
    // An identifier of zeros only is no identifier: the vendor's stands in.
    std::string identifier
        = facts_.advertisingIdentifier.empty() ? facts_.vendorIdentifier : facts_.advertisingIdentifier;
    if (!hasNonZeroCharacter(identifier))
        identifier = facts_.vendorIdentifier;
    setDeviceIdentifier(identifier);
}

IOSPluginDevice::~IOSPluginDevice() = default;

void IOSPluginDevice::setIdleTimerEnabled(bool enabled)
{
    idleTimerEnabled = enabled;
}

void IOSPluginDevice::playHapticFeedback(int kind)
{
    if (!hasHaptics() || !vibrateSettingOn())
        return;
    // Kinds other than these, such as 2 and 3, are ignored without being counted.
    if (kind == 0 || kind == 1 || kind == 4 || kind == 5 || kind == 6)
        ++hapticsPlayed_;
}

void IOSPluginDevice::copyToClipboard(const std::string& text)
{
    clipboard_ = text;
}

int IOSPluginDevice::getPreferredLanguage()
{
    return Text::languageIndexForLocale(lower(facts_.preferredLocalisation));
}

bool IOSPluginDevice::isLanguageAvailable(int index)
{
    if (index < 0 || index >= 12)
        return false;
    const std::string code = Text::getLanguageCode(index);
    for (const std::string& localisation : facts_.localisations) {
        // A prefix match lets a regional localisation count for its language: "pt-BR" is lowered
        // to "pt-br" and matches a code "pt". The lowered temporary lives until the end of the
        // full expression, so the view stays valid during the comparison.
        if (std::string_view(lower(localisation)).starts_with(code))
            return true;
    }
    return false;
}

// Keeps the order of `localisations`; two entries that map to the same language give the same
// index twice.
std::vector<std::int32_t> IOSPluginDevice::getAvailableLanguages()
{
    std::vector<std::int32_t> indices;
    for (const std::string& localisation : facts_.localisations)
        indices.push_back(Text::languageIndexForLocale(localisation));
    return indices;
}

void createDevice(const std::string& dataFolder)
{
    // An already installed device stays in place, and the identifier file is not touched.
    if (Device::instance() != nullptr)
        return;
    Device::install(std::make_unique<IOSPluginDevice>(HostDeviceFacts::ofThisHost(dataFolder)));
}
