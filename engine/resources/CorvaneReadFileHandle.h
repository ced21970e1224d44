// Read handles: the interface through which files are read, with its stdio implementation
// and the data-asset implementation for resources kept in asset catalogues.
//
// A handle reads inside a range of its file: the whole file after opening, or the part set
// with `setSubRange`. Positions given to `seek` and returned by `tell` count from the range
// start, and `read` never reads past the range's end. Every operation on a closed handle
// returns 0 and changes nothing.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

class ICorvaneReadFileHandle {
public:
    virtual ~ICorvaneReadFileHandle() = default;

    // Closes what was open, then opens the path or asset name; true when it opened.
    virtual bool open(std::string_view path) = 0;
    // Releases the file or asset; size 0.
    virtual void close() = 0;
    // from 0: the range start, 1: the current position, 2: the range end. Returns 0 on
    // success, -1 when closed or the target lies outside the range.
    virtual int seek(std::int64_t offset, int from) = 0;
    // Reads up to `count` bytes, never past the range's end; returns the number read.
    virtual std::int32_t read(void* buffer, std::int32_t count) = 0;
    // Position relative to the range start.
    virtual std::int32_t tell() const = 0;
    virtual bool isOpen() const = 0;
    // When open and the range lies inside the file: range start = offset, size = size, then
    // the position moves to the range start. Returns whether the range was set.
    bool setSubRange(std::int32_t offset, std::int32_t size);

    // Length of the current range (the whole file after opening).
    std::int32_t size() const { return rangeSize; }
    std::int32_t rangeStart() const { return rangeOffset; }

protected:
    // Length of the whole file or asset.
    virtual std::int64_t totalLength() const = 0;
    // The absolute target of a seek from the absolute `position`, or -1 when `from` is
    // unknown or the target lies outside the range.
    std::int64_t seekTarget(std::int64_t offset, int from, std::int64_t position) const;
    // How many of `count` bytes a read at the absolute `position` may take: never past the
    // range's end, 0 outside the range.
    std::int64_t readableBytes(std::int64_t position, std::int32_t count) const;

    std::int32_t rangeSize = 0;
    std::int32_t rangeOffset = 0;
};

// A file opened through stdio. A path beginning with "file://" loses those 7 characters.
// Only regular files open: a directory, FIFO or device is refused (logged) without waiting.
class CorvaneReadFileHandle_File final : public ICorvaneReadFileHandle {
public:
    CorvaneReadFileHandle_File() = default;
    CorvaneReadFileHandle_File(const CorvaneReadFileHandle_File&) = delete;
    CorvaneReadFileHandle_File& operator=(const CorvaneReadFileHandle_File&) = delete;
    ~CorvaneReadFileHandle_File() override;

    bool open(std::string_view path) override;
    void close() override;
    int seek(std::int64_t offset, int from) override;
    std::int32_t read(void* buffer, std::int32_t count) override;
    std::int32_t tell() const override;
    bool isOpen() const override { return file != nullptr; }

protected:
    std::int64_t totalLength() const override { return fileLength; }

private:
    std::FILE* file = nullptr;
    std::int64_t fileLength = 0;
};

// A data asset of an asset catalogue, its bytes produced by the installed data-asset loader
// (FileSystem.h) and held in memory while the handle is open.
class CorvaneReadFileHandle_IosDataAsset final : public ICorvaneReadFileHandle {
public:
    bool open(std::string_view name) override;
    void close() override;
    int seek(std::int64_t offset, int from) override;
    std::int32_t read(void* buffer, std::int32_t count) override;
    std::int32_t tell() const override;
    bool isOpen() const override { return opened; }

protected:
    std::int64_t totalLength() const override { return static_cast<std::int64_t>(bytes.size()); }

private:
    std::vector<std::uint8_t> bytes;
    // Absolute offset within the asset's bytes.
    std::int64_t position = 0;
    bool opened = false;
};
