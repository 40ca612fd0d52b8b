// TFileInfo: what the file system tells of one file (size, times, path, type name), loaded
// from a file-information record of type T.
#pragma once

#include <cstdint>
#include <string>

// The attributes read from the file system for one path. Times are UTC nanoseconds since
// 1970; a file system that keeps no creation time reports the last status change instead.
struct TFileAttributeData {
    uint32_t FileSizeHigh = 0;
    uint32_t FileSizeLow = 0;
    int64_t CreationTime = 0;
    int64_t LastAccessTime = 0;
    int64_t LastWriteTime = 0;
};

// Reads the attributes of path (following links); false when it cannot be read.
bool ReadFileAttributeData(const std::string& path, TFileAttributeData* data);
// A UTC time as a date-time value in local time (days since 1899-12-30, as a double).
double FileTimeToLocalDateTime(int64_t utcNanoseconds);
// The desktop's type name of a file ("PDF document"); empty when none is known.
std::string FileTypeName(const std::string& path);

template <typename T>
class TFileInfo {
public:
    TFileInfo() = default;
    TFileInfo(const TFileInfo&) = delete;
    TFileInfo& operator=(const TFileInfo&) = delete;

    virtual void Load(const T& data) = 0;
    virtual ~TFileInfo() = default;
    // Stores the path; when data is given, loads it.
    virtual void SetFileName(const std::string& path, const T* data) {
        FileName = path;
        if (data) Load(*data);
    }
    // Copies path, size and times (not the type name); nothing when other is null.
    virtual void Assign(const TFileInfo* other) {
        if (!other) return;
        FileName = other->FileName;
        FileSizeHigh = other->FileSizeHigh;
        FileSizeLow = other->FileSizeLow;
        CreationTime = other->CreationTime;
        LastAccessTime = other->LastAccessTime;
        LastWriteTime = other->LastWriteTime;
    }

    uint64_t FileSize() const { return (static_cast<uint64_t>(FileSizeHigh) << 32) | FileSizeLow; }

    uint32_t FileSizeHigh = 0;
    uint32_t FileSizeLow = 0;
    double CreationTime = 0;  // date-time values in local time, 0 until loaded
    double LastAccessTime = 0;
    double LastWriteTime = 0;
    std::string FileName;  // the full path
    std::string TypeName;
};
