/*
 * Keeps the registry of font families and opened font faces, and creates, finds and drops the
 * fonts in it. Names pass through canonicalFontName to become keys. getFont takes a static font
 * from loadFreeTypeFont or a dynamic one from addDynamicGlyphs and counts a use of it;
 * getBitmapFont does the same for grid fonts. Within a dynamic family, smaller sizes draw from the
 * atlas of a larger one. The graphics events unload these fonts or release their textures, and
 * bring them back on restore.
 */
#include "engine/text/FontLibrary.h"

#include "engine/core/Functor.h"
#include "engine/core/GlobalEventKind.h"
#include "engine/core/GlobalEvents.h"
#include "engine/core/Log.h"
#include "engine/core/StringUtils.h"
#include "engine/graphics/GraphicsBootstrap.h"
#include "engine/graphics/ScreenMetrics.h"
#include "engine/resources/CorvaneReadFile.h"
#include "engine/resources/ResourceName.h"
#include "engine/text/FontFace.h"
#include "engine/text/TextStyle.h"
#include "engine/text/Utf8Cursor.h"

#include <algorithm>
#include <cctype>
#include <set>

namespace {
constexpr int resourceLocation = 0;

std::vector<std::uint8_t> readResourceFile(const std::string& name)
{
    CorvaneReadFile file(name, resourceLocation);
    // An empty result stands for a file that did not load; FontFace::load refuses it and records
    // the error.
    if (!file.isLoaded()) {
        return {};
    }
    const std::uint8_t* data = file.data();
    return { data, data + file.size() };
}

std::string lowerAscii(std::string_view text)
{
    std::string out(text);
    // The lambda takes unsigned char because std::tolower is undefined for negative values, which
    // bytes above 127 give where char is signed.
    std::transform(
        out.begin(), out.end(), out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

std::unique_ptr<FontLibrary>& libraryStorage()
{
    // Built on first use. Going through this function lets resetForTests see whether a library
    // exists without creating one.
    static std::unique_ptr<FontLibrary> library;
    return library;
}

void installDefaults(FontLibrary& library)
{
    library.fileReader = readResourceFile;
    library.screenScale = [] { return screenMetrics().contentScale; };
    library.maxAtlasSize = FontLimits::defaultMaxAtlasSize;
}
} // namespace

FontFamily::~FontFamily()
{
    // Fonts are deleted one at a time, smallest size first, while the family's other members still
    // exist, since each font holds a pointer back to its family.
    while (!sizes.empty()) {
        sizes.erase(sizes.begin());
    }
}

FontLibrary& FontLibrary::instance()
{
    auto& library = libraryStorage();
    if (!library) {
        library = std::make_unique<FontLibrary>();
        installDefaults(*library);
        installFontEventListeners();
    }
    return *library;
}

void installFontEventListeners()
{
    // Removed first, so that installing again (after a reset of the events) adds each once.
    GlobalEvents::removeEventListener(GlobalEvent::graphicsReleased, Functor(&onFontsTornDown));
    GlobalEvents::removeEventListener(GlobalEvent::graphicsLost, Functor(&onFontGraphicsLost));
    GlobalEvents::removeEventListener(GlobalEvent::graphicsRestored, Functor(&onFontGraphicsRestored));
    GlobalEvents::addEventListener(GlobalEvent::graphicsReleased, Functor(&onFontsTornDown));
    GlobalEvents::addEventListener(GlobalEvent::graphicsLost, Functor(&onFontGraphicsLost));
    GlobalEvents::addEventListener(GlobalEvent::graphicsRestored, Functor(&onFontGraphicsRestored));
}

void onFontsTornDown(Event* /*event*/)
{
    // Dynamic families survive unloadFonts, and their faces are opened again by the next
    // getFontFace. A FontFace pointer kept from before dangles after destroyFaces.
    unloadFonts(false);
    FontLibrary::instance().destroyFaces();
}

void onFontGraphicsLost(Event* /*event*/)
{
    for (auto& [name, family] : FontLibrary::instance().families()) {
        for (auto& [size, font] : family->sizes) {
            // A static font is built anew on restore, so it gives up its texture entirely. A
            // dynamic font that merely shares an atlas is left as it is until the restore points
            // it at the owner again.
            if (!isDynamicFontName(name)) {
                font->ready = false;
                font->unload();
            } else if (font->ownsAtlas) {
                // The pixels stay, so the atlas can be uploaded again.
                font->releaseTexture();
            }
        }
    }
}

void onFontGraphicsRestored(Event* /*event*/)
{
    for (auto& [name, family] : FontLibrary::instance().families()) {
        if (!isDynamicFontName(name)) {
            for (auto& [size, font] : family->sizes) {
                // A font with no use and no keepLoaded flag stays unloaded here.
                if (font->useCount > 0 || font->keepLoaded) {
                    font->build();
                }
            }
            continue;
        }
        FontData* owner = nullptr;
        // Largest size first, so that an owner is restored before smaller sizes share its atlas.
        // With sizes 12, 20 and 32 where 32 owns the atlas, 32 comes first, then 20 and 12 are
        // pointed at it.
        for (auto it = family->sizes.rbegin(); it != family->sizes.rend(); ++it) {
            FontData& font = *it->second;
            if (font.ownsAtlas) {
                font.copyGlyphsFrom(font);
                owner = &font;
            } else if (owner != nullptr) {
                font.shareAtlasOf(owner);
            }
        }
    }
}

// Empties the existing object instead of replacing it, so references from instance() stay valid
// while pointers to its families, fonts and faces do not.
void FontLibrary::resetForTests()
{
    auto& library = libraryStorage();
    if (library) {
        library->families_.clear();
        library->destroyFaces();
        library->fallbacks_.clear();
        installDefaults(*library);
    }
    installFontEventListeners();
}

float FontLibrary::currentScale() const
{
    // A missing callback, zero, a negative value or NaN gives 1, because FontFace::setSize refuses
    // a scale that is not above 0.
    const float scale = screenScale ? screenScale() : 1.0f;
    return scale > 0.0f ? scale : 1.0f;
}

FontFamily& FontLibrary::obtainFamily(const std::string& name)
{
    const std::string key = canonicalFontName(name);
    // A new key starts with a null pointer, which marks a family still to be created. The family
    // itself lives on the heap, so references to it survive further insertions into the registry.
    auto& slot = families_[key];
    if (!slot) {
        slot = std::make_unique<FontFamily>();
        slot->name = key;
    }
    return *slot;
}

FontFamily* FontLibrary::findFamily(const std::string& name)
{
    auto it = families_.find(canonicalFontName(name));
    return it == families_.end() ? nullptr : it->second.get();
}

void FontLibrary::dropFamily(const std::string& name)
{
    families_.erase(canonicalFontName(name));
}

void FontLibrary::destroyFaces()
{
    faces_.clear();
}

FontFace* FontLibrary::getFontFace(const std::string& fileName, std::int32_t size)
{
    const std::string file = canonicalFontName(fileName);
    if (file.empty()) {
        return nullptr;
    }
    // The entry stays even when opening fails, so a missing or broken file is read once and not
    // again until destroyFaces.
    auto& face = faces_[file];
    const float scale = currentScale();
    if (!face) {
        face = std::make_unique<FontFace>();
        std::vector<std::uint8_t> bytes = fileReader ? fileReader(file) : std::vector<std::uint8_t> {};
        face->load(file, std::move(bytes), size, scale);
    } else if (face->isLoaded()) {
        face->setSize(size, scale);
    }
    // The face is shared by file and holds one size, so a pointer obtained for size 12 draws at 20
    // after a later call for 20: use it before asking again. Comparing the size rejects a request
    // that setSize refused, such as 600, where the face keeps its earlier size.
    return face->isLoaded() && face->size == size ? face.get() : nullptr;
}

std::vector<FontFace*> FontLibrary::facesFor(const std::string& name, std::int32_t size, bool& allLoaded)
{
    std::vector<FontFace*> faces;
    allLoaded = true;
    const std::vector<std::string>* list = fallbackList(name);
    const std::vector<std::string> own { name };
    for (const std::string& file : list != nullptr ? *list : own) {
        FontFace* face = getFontFace(file, size);
        allLoaded = allLoaded && face != nullptr;
        // A null is kept in place so that position i still stands for file i of the list; glyph
        // slots record faces by index.
        faces.push_back(face);
    }
    return faces;
}

const std::vector<std::string>* FontLibrary::fallbackList(const std::string& name) const
{
    auto it = fallbacks_.find(canonicalFontName(name));
    return it == fallbacks_.end() ? nullptr : &it->second;
}

void FontLibrary::registerFallbackFonts(
    const std::string& dynamicName, const std::string& first, const std::string& a, const std::string& b)
{
    const std::string key = canonicalFontName(dynamicName);
    if (key.empty()) {
        return;
    }
    auto& list = fallbacks_[key];
    // Files are appended in the order first, a, b after whatever the name already lists; empty
    // names are skipped.
    for (const std::string* file : { &first, &a, &b }) {
        if (std::string canonicalFile = file->empty() ? std::string() : canonicalFontName(*file);
            !canonicalFile.empty()) {
            list.push_back(std::move(canonicalFile));
        }
    }
}

FontData* FontLibrary::findLargerAtlasFont(const FontData& font)
{
    if (font.family == nullptr) {
        return nullptr;
    }
    // upper_bound skips the font's own size, and the nearest larger owner wins: from 12 among 12,
    // 20 and 32, where 32 alone owns an atlas, the search passes 20 and returns 32.
    for (auto it = font.family->sizes.upper_bound(font.size); it != font.family->sizes.end(); ++it) {
        if (it->second->ownsAtlas) {
            return it->second.get();
        }
    }
    return nullptr;
}

bool isFreeTypeFontName(std::string_view name)
{
    const std::string extension = lowerAscii(getFileExtension(name));
    return extension == "ttf" || extension == "otf";
}

std::string dynamicFontName(const std::string& name)
{
    return isDynamicFontName(name) ? name : std::string(dynamicFontPrefix) + name;
}

bool isDynamicFontName(std::string_view name)
{
    // At least one character must remain after baseFontName cuts four. Both numbers and the length
    // of dynamicFontPrefix have to change together.
    return name.size() >= 5 && name.starts_with(dynamicFontPrefix);
}

std::string baseFontName(const std::string& name)
{
    return isDynamicFontName(name) ? name.substr(4) : name;
}

std::string canonicalFontName(const std::string& name)
{
    if (!isDynamicFontName(name)) {
        return ResourceName::canonical(name);
    }
    // The prefix comes off before ResourceName::canonical sees the name and goes back on
    // afterwards, so a dynamic name keeps the same base as its static font. An empty base gives an
    // empty result, which the loaders take as no font.
    const std::string base = ResourceName::canonical(baseFontName(name));
    return base.empty() ? base : std::string(dynamicFontPrefix) + base;
}

std::int32_t clampFontSize(std::int32_t size, const char* where)
{
    const std::int32_t clamped = std::clamp(size, FontLimits::minSize, FontLimits::maxSize);
    if (clamped != size) {
        logMessage("%s - font size %d clamped to %d", where, size, clamped);
    }
    return clamped;
}

FontData* findFont(const std::string& name, std::int32_t size)
{
    if (name.empty()) {
        return nullptr;
    }
    FontFamily* family = FontLibrary::instance().findFamily(name);
    if (family == nullptr) {
        return nullptr;
    }
    // Fonts other than ttf and otf are looked up under size 0 whatever size is asked: a bitmap
    // font wanted at 24 is found under 0.
    const std::int32_t key = isFreeTypeFontName(name) ? size : 0;
    auto it = family->sizes.find(key);
    return it == family->sizes.end() ? nullptr : it->second.get();
}

FontData* loadFreeTypeFont(const std::string& fontName, std::int32_t size, const UsedCharacterSet& characters)
{
    const std::string name = canonicalFontName(fontName);
    if (name.empty()) {
        return nullptr;
    }
    if (FontData* existing = findFont(name, size); existing != nullptr) {
        return existing;
    }
    FontLibrary& library = FontLibrary::instance();
    FontFamily& family = library.obtainFamily(name);
    // Fonts hold a pointer to this member, so a set passed for a new size also replaces the one
    // that sizes loaded earlier see when they are built again.
    family.characters = characters;
    auto font = std::make_unique<FontData>(name, size, &family, &family.characters);
    FontData* raw = font.get();
    family.sizes[size] = std::move(font);
    // The map already owns the font. On failure the erase deletes it, leaving raw dangling, and a
    // family without sizes is dropped so that findFamily does not report it.
    if (!raw->build()) {
        family.sizes.erase(size);
        if (family.sizes.empty()) {
            library.dropFamily(name);
        }
        return nullptr;
    }
    return raw;
}

FontData* loadBitmapFont(const std::string& fontName, std::int32_t gridRows, std::int32_t gridColumns)
{
    const std::string name = canonicalFontName(fontName);
    if (name.empty()) {
        return nullptr;
    }
    // A registered font is returned as it is, so the grid passed here counts only for the first
    // load.
    if (FontData* existing = findFont(name, 0); existing != nullptr) {
        return existing;
    }
    FontLibrary& library = FontLibrary::instance();
    FontFamily& family = library.obtainFamily(name);
    family.sizes[0] = std::make_unique<FontData>(name, gridRows, gridColumns, &family);
    return family.sizes[0].get();
}

FontData* getFont(const std::string& fontName, std::int32_t size)
{
    if (fontName.empty() || size <= 0) {
        return nullptr;
    }
    const std::string name = canonicalFontName(fontName);
    if (name.empty()) {
        return nullptr;
    }
    FontData* font = nullptr;
    if (isDynamicFontName(name)) {
        // A dynamic family only ever holds fonts that grow on demand.
        FontFamily& family = FontLibrary::instance().obtainFamily(name);
        auto it = family.sizes.find(size);
        if (it == family.sizes.end()) {
            // Empty text brings no glyphs but creates the size, with its own atlas or a share in a
            // larger one.
            addDynamicGlyphs(name, size, "");
            it = family.sizes.find(size);
        }
        font = it == family.sizes.end() ? nullptr : it->second.get();
    } else {
        font = loadFreeTypeFont(name, size, UsedCharacterSet::current());
    }
    if (font != nullptr) {
        // Each successful call counts one use, to be given back with release; the load functions
        // count none.
        font->acquire();
    }
    return font;
}

FontData* getBitmapFont(const std::string& name, std::int32_t gridRows, std::int32_t gridColumns)
{
    if (name.empty()) {
        return nullptr;
    }
    FontData* font = loadBitmapFont(name, gridRows, gridColumns);
    if (font != nullptr) {
        // Loads the picture when it is not in place yet.
        font->acquire();
    }
    return font;
}

void addDynamicGlyphs(const std::string& fontName, std::int32_t size, std::string_view text)
{
    const std::string dynamicName = canonicalFontName(fontName);
    if (dynamicName.empty()) {
        return;
    }
    FontLibrary& library = FontLibrary::instance();
    FontFamily& family = library.obtainFamily(dynamicName);
    auto it = family.sizes.find(size);
    const bool isNew = it == family.sizes.end();
    if (isNew) {
        auto font = std::make_unique<FontData>(dynamicName, size, &family, nullptr);
        // Creating a dynamic size counts no use, so this flag marks it as one to keep.
        font->keepLoaded = true;
        it = family.sizes.emplace(size, std::move(font)).first;
    }
    FontData& font = *it->second;
    if (isDynamicFontName(dynamicName)) {
        if (const FontData* base = findFont(baseFontName(dynamicName), size); base != nullptr) {
            font.xOffset = base->xOffset;
            font.baselineOffset = base->baselineOffset;
        }
    }
    auto shareBelow = [&family](FontData& owner) {
        for (auto& [otherSize, other] : family.sizes) {
            // Sizes already drawing from the owner's current atlas are skipped; the other smaller
            // ones are pointed at it.
            if (otherSize < owner.size && !other->drawsFrom(owner)) {
                other->shareAtlasOf(&owner);
            }
        }
    };
    // With a larger owner present, the text grows that atlas and not this font's: asking for 12
    // while 32 owns the atlas adds the glyphs at 32, and 12 draws them scaled. A new font has to
    // be attached even when the text brought nothing new.
    if (FontData* larger = library.findLargerAtlasFont(font); larger != nullptr) {
        const bool changed = larger->addDynamicGlyphs(text, false);
        if (isNew) {
            font.shareAtlasOf(larger);
        }
        if (changed) {
            shareBelow(*larger);
        }
        return;
    }
    if (isNew) {
        // A new largest size takes over: asking for 32 while 20 owns the atlas sets up an atlas at
        // 32, carries over the glyphs of 20, adds the text and then points 20 at the new atlas.
        // The copy comes before shareBelow, which redirects the very font copied from.
        font.initDynamicAtlas();
        for (auto& [otherSize, other] : family.sizes) {
            if (otherSize < size && other->ownsAtlas) {
                font.copyGlyphsFrom(*other);
                break;
            }
        }
        font.addDynamicGlyphs(text, false);
        shareBelow(font);
    } else if (font.addDynamicGlyphs(text, false)) {
        shareBelow(font);
    }
}

bool hasGlyphsForText(const std::string& name, std::string_view text)
{
    if (name.empty()) {
        return false;
    }
    FontFamily* family = FontLibrary::instance().findFamily(name);
    if (family == nullptr || family->sizes.empty()) {
        return false;
    }
    // Glyphs are recorded per family, so no size is asked for. Empty text gives true once the
    // family holds a font.
    for (std::uint32_t code : decodeUtf8(text)) {
        if (!family->glyphs.isPresent(code)) {
            return false;
        }
    }
    return true;
}

void unloadFonts(bool onlyFreeType)
{
    // Families that are unloaded leave the registry with their fonts; the others (bitmap
    // fonts, dynamic sets) stay registered so that their fonts are neither lost nor leaked.
    auto& families = FontLibrary::instance().families();
    for (auto it = families.begin(); it != families.end();) {
        const std::string& name = it->first;
        // Erasing a family deletes its fonts whatever their useCount, so pointers from getFont no
        // longer hold. With onlyFreeType a ttf family goes and a bitmap family stays; without it
        // both go.
        if (!isDynamicFontName(name) && (!onlyFreeType || isFreeTypeFontName(name))) {
            it = families.erase(it);
        } else {
            ++it;
        }
    }
}

void releaseDynamicGlyphSets()
{
    // Fallback lists and open faces stay, so a dynamic family can be set up again on the next
    // request.
    auto& families = FontLibrary::instance().families();
    for (auto it = families.begin(); it != families.end();) {
        it = isDynamicFontName(it->first) ? families.erase(it) : std::next(it);
    }
}

void preloadFreeTypeFont(const std::string& name, std::int32_t size, const UsedCharacterSet& characters)
{
    const auto& quitting = graphicsPlatformHooks().isQuitting;
    if ((quitting && quitting()) || !isFreeTypeFontName(name)) {
        return;
    }
    if (FontData* font = loadFreeTypeFont(name, size, characters); font != nullptr) {
        // The flag takes the place of acquire: useCount stays as it was, yet the font is rebuilt
        // after a graphics loss.
        font->setKeepLoaded();
    }
}

void prepareStyleFonts(const std::string& fallbackA, const std::string& fallbackB)
{
    // The sets drop duplicates: styles asking for one font at 12, 12 and 20 lead to two preloads.
    std::map<std::string, std::set<std::int32_t>> used;
    for (const auto& [styleName, style] : TextStyleRegistry::instance().styles()) {
        if (!style->fontName.empty() && style->fontSize > 0) {
            used[style->fontName].insert(style->fontSize);
        }
    }
    FontLibrary& library = FontLibrary::instance();
    for (const auto& [name, sizes] : used) {
        for (std::int32_t size : sizes) {
            preloadFreeTypeFont(name, size, UsedCharacterSet::current());
        }
    }
    for (const auto& [name, sizes] : used) {
        const std::vector<std::string>* own = library.fallbackList(name);
        // The dynamic list starts with the first file of the font's own fallback list, or with the
        // name itself when it has none: x.ttf with fallbacks A and B gets x.ttf, A, B. The string
        // is copied before registration changes the lists.
        const std::string first = own != nullptr && !own->empty() ? own->front() : name;
        library.registerFallbackFonts(dynamicFontName(name), first, fallbackA, fallbackB);
    }
}
