// The bundle index: every resource name the bundle offers (resource-folder files and
// asset-catalogue entries) and the choice of the best-tagged variant of a name.
//
// A variant of tank.png carries tags before its extension (tank@2x.png, tank@2x@lq.png);
// each tag found anywhere in a file name (a plain substring test) sets one bit:
//   0 "@2x"  1 "@3x"  2 "@4x"  3 "@lq"  4 "@lr"  5 "@da"  6 "@t"
//   7 "@ctu" 8 "@ctd" 9 "@ctl" 10 "@ctr" 11 "@ctf" 12 "@ctb"
// For matching, "@4x" implies "@2x". The variant key of a name is the name without its tags,
// cut after a ".pvr" that further characters follow (tank.pvr.gz -> tank.pvr).
//
// A file of the resource folder named "pmassetcatalog_<name>.<ext>" marks the catalogue
// <name>, whose listing is the data asset "<name>.xcassets/pmassetcatalog_<name>": lines of
// bundle name ":::" asset name.
//
// Threads: the index is built at start-up (setBundlePath); lookups may come from any thread
// and the lazily built variant map is guarded by a lock.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

class ICorvaneReadFileHandle;

// Sets the resource folder (a "/" is appended when missing); when it differs from the
// current one, rebuilds the bundle index and forgets the variant map.
void setBundlePath(std::string_view path);
// Fills the bundle file set, the catalogue list and the asset-catalogue table from the
// resource folder; nothing while the folder is "/" or "//".
void buildBundleIndex();

// File name -> full path of the entries of a folder. Names starting with '.' are skipped; a
// name without '.' that is a directory is descended into when `recursive` is set and never
// listed itself; entries whose path contains a non-empty `exclude` are skipped. An
// unreadable folder gives an empty result.
std::map<std::string, std::string> listFiles(std::string_view folder, bool recursive, std::string_view exclude);

// The non-empty lines of an open handle's whole content; empty for a null or closed handle.
std::set<std::string> readCatalogueListing(ICorvaneReadFileHandle* handle);

// The name without its tags, cut after a ".pvr" that further characters follow.
std::string variantKey(std::string_view name);
// The tag bits found in a file name.
std::int32_t nameTagBits(std::string_view name);
// Bits with "@4x" implying "@2x".
constexpr std::int32_t effectiveTagBits(std::int32_t bits)
{
    return bits | ((bits >> 2) & 1);
}

// The variant of the name whose effective bits score best against the wanted bits
// (popcount(wanted & e) - popcount(wanted ^ e); ties keep the lower bits), or the name
// itself when it has no variant. `outBits` (when given) receives the winner's effective
// bits. With a non-empty `requiredSuffix` only variants ending with it take part. Names are
// made canonical first (ResourceName.h); a refused name gives an empty result.
std::string findBestVariant(std::string_view name, std::int32_t wantedBits, std::int32_t* outBits = nullptr,
    std::string_view requiredSuffix = {});
// Whether some variant of the name has all the given bits (effective bits).
bool hasVariant(std::string_view name, std::int32_t bits);
// Membership in the bundle file set of the canonical name (false for a refused name).
bool bundleFileExists(std::string_view name);

// The tag bits the resource loaders want (0 at start); the device set-up changes them.
std::int32_t preferredTagBits();
void setPreferredTagBits(std::int32_t bits);

// Copies of the index, for diagnostics and tests.
std::set<std::string> bundleFiles();
std::vector<std::string> bundleCatalogues();

// Empties the index, the variant map and the preferred bits. For tests.
void resetBundleIndexForTests();
