/*
 * Indexes the files of the resource folder and the entries of its asset catalogues, then picks
 * among variants of a resource by the tags in their names. setBundlePath changes the folder and
 * fills the index; buildBundleIndex adds to it and marks the variant map as outdated. The first
 * variant query afterwards rebuilds that map, grouping file names by variantKey and then by tag
 * bits. All of this shares one state object, whose lock guards the file set, catalogue list and
 * variant map.
 */
#include "engine/resources/BundleIndex.h"

#include "engine/core/ReadStream.h"
#include "engine/core/StringUtils.h"
#include "engine/resources/CorvaneReadFileHandle.h"
#include "engine/resources/FileSystem.h"
#include "engine/resources/ResourceName.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <bit>
#include <memory>
#include <mutex>

namespace {

// A tag's position is its bit number: "@2x" is 1, "@lr" is 16, "@t" is 64. Reordering the list
// would change the meaning of every stored or requested mask.
constexpr std::array<std::string_view, 13> nameTags
    = { "@2x", "@3x", "@4x", "@lq", "@lr", "@da", "@t", "@ctu", "@ctd", "@ctl", "@ctr", "@ctf", "@ctb" };
constexpr std::string_view catalogueMarker = "pmassetcatalog_";
// Catalogue whose entries give way to those of any other catalogue.
constexpr std::string_view defaultTextureCatalogue = "corvane_textures";

struct BundleState {
    std::set<std::string> files;
    std::vector<std::string> catalogues;
    // Variant key, then raw tag bits, then file name.
    std::map<std::string, std::map<std::int32_t, std::string>> variants;
    bool variantsBuilt = false;
    std::int32_t preferredBits = 0;
    std::mutex variantLock;
};

BundleState& state()
{
    static BundleState instance;
    return instance;
}

// The caller holds variantLock. When two files share both key and tag bits, the one later in the
// set's sorted order stays.
void buildVariantMapLocked(BundleState& bundle)
{
    bundle.variants.clear();
    for (const std::string& name : bundle.files) {
        bundle.variants[variantKey(name)][nameTagBits(name)] = name;
    }
    bundle.variantsBuilt = true;
}

} // namespace

std::string variantKey(std::string_view name)
{
    std::string key = removeAtSuffix(name);
    const std::size_t pvr = key.rfind(".pvr");
    // Drops whatever follows ".pvr", so a key "rock.pvr.gz" becomes "rock.pvr" and groups with the
    // plain file.
    if (pvr != std::string::npos && pvr + 4 < key.size()) {
        key.resize(pvr + 4);
    }
    return key;
}

std::int32_t nameTagBits(std::string_view name)
{
    std::int32_t bits = 0;
    for (std::size_t i = 0; i < nameTags.size(); ++i) {
        if (name.find(nameTags[i]) != std::string_view::npos) {
            bits |= std::int32_t { 1 } << i;
        }
    }
    return bits;
}

void setBundlePath(std::string_view path)
{
    std::string folder(path);
    if (folder.empty() || folder.back() != '/') {
        folder += '/';
    }
    // Setting the same folder again keeps the existing index.
    if (folder == resourcePath()) {
        return;
    }
    setResourceFolderRoot(folder);
    {
        // This block ends before buildBundleIndex is called, because that function takes the same
        // non-recursive mutex and would otherwise deadlock.
        BundleState& bundle = state();
        std::lock_guard lock(bundle.variantLock);
        bundle.files.clear();
        bundle.variantsBuilt = false;
    }
    buildBundleIndex();
}

std::map<std::string, std::string> listFiles(std::string_view folderName, bool recursive, std::string_view exclude)
{
    std::map<std::string, std::string> result;
    std::string folder(folderName);
    if (folder.empty() || folder.back() != '/') {
        folder += '/';
    }
    DIR* directory = ::opendir(folder.c_str());
    if (directory == nullptr) {
        return result;
    }
    // Directory order is the file system's: the names are sorted so that, where two folders
    // hold the same file name, the same one wins on every machine.
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(directory)) {
        names.emplace_back(entry->d_name);
    }
    ::closedir(directory);
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        if (name.empty() || name[0] == '.') {
            continue;
        }
        const std::string path = folder + name;
        // Only names without a dot are checked for being folders. A folder with a dot in its name
        // is listed like a file and not entered.
        if (name.find('.') == std::string::npos) {
            struct stat status { };
            if (::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode)) {
                if (recursive) {
                    // Results are keyed by bare file name, so later entries replace earlier ones:
                    // if folders "a" and "b" both hold "x.png", the path in "b" is kept.
                    for (auto& [file, full] : listFiles(path, true, exclude)) {
                        result[file] = std::move(full);
                    }
                }
                continue;
            }
        }
        // Matched against the full path, so text in a parent folder's name excludes the files
        // below it too.
        if (!exclude.empty() && path.find(exclude) != std::string::npos) {
            continue;
        }
        result[name] = path;
    }
    return result;
}

std::set<std::string> readCatalogueListing(ICorvaneReadFileHandle* handle)
{
    std::set<std::string> lines;
    if (handle == nullptr || !handle->isOpen()) {
        return lines;
    }
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(handle->size()));
    const std::int32_t got = bytes.empty() ? 0 : handle->read(bytes.data(), handle->size());
    // The stream is limited to the bytes actually read, so a short read doesn't parse the unfilled
    // rest of the buffer.
    ReadStream stream(bytes.data(), got);
    while (!stream.atEnd()) {
        std::string line = stream.readLine();
        if (!line.empty()) {
            lines.insert(std::move(line));
        }
    }
    return lines;
}

void buildBundleIndex()
{
    const std::string folder = resourcePath();
    // The file system root is not indexed as a resource folder.
    if (folder == "/" || folder == "//") {
        return;
    }
    BundleState& bundle = state();
    std::vector<std::string> newCatalogues;
    {
        std::lock_guard lock(bundle.variantLock);
        for (const auto& [name, path] : listFiles(folder, false, {})) {
            bundle.files.insert(name);
            if (name.starts_with(catalogueMarker)) {
                // The marker file's name carries the catalogue's: "pmassetcatalog_ui" gives "ui".
                // The local list limits the reading below to catalogues found in this call.
                const std::string catalogue = getFileBaseName(name).substr(catalogueMarker.size());
                bundle.catalogues.push_back(catalogue);
                newCatalogues.push_back(catalogue);
            }
        }
        bundle.variantsBuilt = false;
    }
    AssetCatalogueTable& table = assetCatalogueTable();
    for (const std::string& catalogue : newCatalogues) {
        std::unique_ptr<ICorvaneReadFileHandle> handle = newDataAssetHandle();
        if (handle == nullptr) {
            continue; // no asset catalogues on this platform: the marker is ignored
        }
        handle->open(catalogue + ".xcassets/" + std::string(catalogueMarker) + catalogue);
        for (const std::string& line : readCatalogueListing(handle.get())) {
            // "rock.png:::rock_asset" splits at 8 into the bundle name "rock.png" and the asset
            // name "rock_asset".
            const std::size_t separator = line.find(":::");
            if (separator == std::string::npos || separator == 0) {
                continue; // not an entry: skipped rather than guessed at
            }
            std::string bundleName = line.substr(0, separator);
            std::string assetName = line.substr(separator + 3);
            {
                std::lock_guard lock(bundle.variantLock);
                bundle.files.insert(bundleName);
            }
            // The first catalogue to supply a name keeps it, except that an entry from the default
            // catalogue is replaced by one from any other.
            const auto entry = table.find(bundleName);
            if (entry == table.end()) {
                table.emplace(std::move(bundleName), std::make_pair(catalogue, std::move(assetName)));
            } else if (entry->second.first == defaultTextureCatalogue && catalogue != defaultTextureCatalogue) {
                entry->second = { catalogue, std::move(assetName) };
            }
        }
    }
}

// Returns the canonical name when nothing matches, so a non-empty result doesn't prove that the
// file exists. In that case outBits is left untouched, and callers should set it beforehand.
std::string findBestVariant(
    std::string_view name, std::int32_t wantedBits, std::int32_t* outBits, std::string_view requiredSuffix)
{
    std::string result = ResourceName::canonical(name);
    if (result.empty()) {
        return result;
    }
    BundleState& bundle = state();
    std::lock_guard lock(bundle.variantLock);
    if (!bundle.variantsBuilt) {
        buildVariantMapLocked(bundle);
    }
    const auto variants = bundle.variants.find(variantKey(result));
    if (variants == bundle.variants.end()) {
        return result;
    }
    int bestScore = INT32_MIN;
    for (const auto& [bits, fileName] : variants->second) {
        if (!requiredSuffix.empty() && !std::string_view(fileName).ends_with(requiredSuffix)) {
            continue;
        }
        const std::int32_t effective = effectiveTagBits(bits);
        // Each wanted tag present adds one; each tag missing or unwanted subtracts one. With
        // wanted bits 1, effective bits 1 score 1, bits 3 score 1 - 1 = 0, and bits 0 score -1.
        const int score = std::popcount(static_cast<std::uint32_t>(wantedBits & effective))
            - std::popcount(static_cast<std::uint32_t>(wantedBits ^ effective));
        // On a tie the earlier entry stays, which is the one with the lower raw tag bits because
        // the map is ordered by them.
        if (score > bestScore) {
            bestScore = score;
            result = fileName;
            if (outBits != nullptr) {
                *outBits = effective;
            }
        }
    }
    return result;
}

bool hasVariant(std::string_view name, std::int32_t bits)
{
    const std::string resource = ResourceName::canonical(name);
    if (resource.empty()) {
        return false;
    }
    BundleState& bundle = state();
    std::lock_guard lock(bundle.variantLock);
    if (!bundle.variantsBuilt) {
        buildVariantMapLocked(bundle);
    }
    const auto variants = bundle.variants.find(variantKey(resource));
    if (variants == bundle.variants.end()) {
        return false;
    }
    for (const auto& [variantBits, fileName] : variants->second) {
        // Every requested bit must be in the same variant; two files with one bit each don't
        // satisfy a request for both. A request of 0 is met by any variant.
        if ((effectiveTagBits(variantBits) & bits) == bits) {
            return true;
        }
    }
    return false;
}

bool bundleFileExists(std::string_view name)
{
    const std::string resource = ResourceName::canonical(name);
    if (resource.empty()) {
        return false;
    }
    BundleState& bundle = state();
    std::lock_guard lock(bundle.variantLock);
    // Looks for the exact canonical name, catalogue entries included, without trying other
    // variants.
    return bundle.files.find(resource) != bundle.files.end();
}

std::int32_t preferredTagBits()
{
    return state().preferredBits;
}

void setPreferredTagBits(std::int32_t bits)
{
    state().preferredBits = bits;
}

std::set<std::string> bundleFiles()
{
    BundleState& bundle = state();
    std::lock_guard lock(bundle.variantLock);
    // Returns a copy, so the caller can iterate after the lock is released.
    return bundle.files;
}

std::vector<std::string> bundleCatalogues()
{
    BundleState& bundle = state();
    std::lock_guard lock(bundle.variantLock);
    return bundle.catalogues;
}

void resetBundleIndexForTests()
{
    // Covers this state object only; the resource folder and the asset catalogue table keep their
    // contents.
    BundleState& bundle = state();
    std::lock_guard lock(bundle.variantLock);
    bundle.files.clear();
    bundle.catalogues.clear();
    bundle.variants.clear();
    bundle.variantsBuilt = false;
    bundle.preferredBits = 0;
}
