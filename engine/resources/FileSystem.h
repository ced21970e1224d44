// The file layer's process-wide roots and its free functions: location codes, the resource
// and documents folders, the asset-catalogue table and whole-file reading and writing.
//
// Files are named by a name and a location code:
//   0  bundle: first the asset-catalogue table (an entry opens a data asset), otherwise the
//      name is relative to the resource folder (writing: relative to the resource folder);
//   1  relative to the documents folder (the data folder of this program);
//   2  the name is a literal path;
//   other codes open nothing.
// Paths are formed by plain concatenation of the root and the name. Both roots end in "/".
// Location 0 names are resource names: they are first made canonical (ResourceName.h), so
// names outside the resource folder (absolute, or climbing out with "..") open nothing.
// Only regular files are opened for reading: a directory, FIFO or device is refused.
//
// The resource folder is "/" until the platform layer sets it through `setBundlePath`
// (BundleIndex.h), which also builds the bundle index. The documents folder defaults to
// "$XDG_DATA_HOME/krellmark/" (or "~/.local/share/krellmark/"); `setDocumentsPath` replaces it.
//
// Threads: the roots, the table and the data-asset loader are set during start-up before
// any resource is read and only read afterwards.
#pragma once

#include "engine/resources/FileBuffer.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class ICorvaneReadFileHandle;

enum FileLocation : int {
    LocationBundle = 0,
    LocationDocuments = 1,
    LocationPath = 2,
};

// The resource folder ("/" until set; ends in "/"). Set it with `setBundlePath`.
const std::string& resourcePath();
// The documents folder (ends in "/").
const std::string& documentsPath();
// Replaces the documents folder; a "/" is appended when missing. An empty path means "/".
void setDocumentsPath(std::string_view path);

// Bundle file name -> (catalogue name, asset name); filled by the bundle index.
using AssetCatalogueTable = std::map<std::string, std::pair<std::string, std::string>>;
AssetCatalogueTable& assetCatalogueTable();

// Produces the bytes of the platform data asset with the given name ("x.xcassets/asset");
// false when there is no such asset. Installing one installs the data-asset handle factory;
// without one, catalogue entries fall back to plain files of the resource folder.
using DataAssetLoader = std::function<bool(const std::string& assetName, std::vector<std::uint8_t>& bytes)>;
void setDataAssetLoader(DataAssetLoader loader);
bool hasDataAssetLoader();
// A new, closed data-asset handle, or null when no loader is installed.
std::unique_ptr<ICorvaneReadFileHandle> newDataAssetHandle();

// A handle for reading the name at the location (see the file comment), or null for a
// location other than 0, 1 and 2. The handle is returned even when opening failed: test
// `isOpen`.
std::unique_ptr<ICorvaneReadFileHandle> openReadFileHandle(std::string_view name, int location);

// True when the path exists (existence only).
bool fileExistsAtPath(const std::string& path);
bool documentFileExists(std::string_view name);
// Location 0: in the bundle index; 1: in the documents folder; 2: the literal path exists.
bool fileExistsInLocation(std::string_view name, int location);

// The whole file; a buffer without data when nothing could be read.
FileBuffer readFileToBuffer(std::string_view name, int location);

// Writes the bytes as the whole new contents of the literal path. When the path cannot be
// opened returns false and, with `reportFailure`, logs
// "error when writing file, but failing silently: %s". Otherwise the result of the close.
bool writeFileBytes(const std::string& path, const void* data, std::size_t count, bool reportFailure);
// Writes the bytes as the whole new contents of the literal path so that they survive a
// power cut: into a new temporary file in the same folder, flushed to the disk, renamed over
// the old file, and the folder flushed too. At every moment the path holds either the old
// contents or the new ones. A path that is not a regular file (a directory) or a file that
// may not be written is left as it is and the write fails. The new file keeps the old one's
// permissions; a new file is readable by everyone, or with `ownerOnly` only by its owner
// (also forced on an existing file). Failures are logged; never throws.
bool writeFileDurably(const std::string& path, const void* data, std::size_t count, bool ownerOnly = false);
// Whether a new file can be created in the folder (tried with a temporary file, removed at
// once).
bool canCreateFilesIn(const std::string& folder);
// True when the file was deleted.
bool removeFile(const std::string& path);
// Reads the source (a literal path) whole and writes it to the destination path.
bool copyFile(const std::string& sourcePath, const std::string& destinationPath);

// For the file layer's own units: the resource folder as `setBundlePath` stores it, and the
// bytes of a data asset through the installed loader (false without one).
void setResourceFolderRoot(std::string_view path);
bool loadDataAssetBytes(const std::string& assetName, std::vector<std::uint8_t>& bytes);

// Puts the roots, the asset-catalogue table and the data-asset loader back to their start
// state (the documents folder to its default). For tests.
void resetFileSystemForTests();
