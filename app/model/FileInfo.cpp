/*
 * Reads size and times with statx and converts them for display, keeping raw times in UTC until
 * FileTimeToLocalDateTime applies the local offset.
 */
#include "app/model/FileInfo.h"

#include <QMimeDatabase>
#include <QString>

#include <fcntl.h>
#include <sys/stat.h>
#include <ctime>

namespace {
int64_t Nanoseconds(const struct statx_timestamp& t) {
    return static_cast<int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
}
}  // namespace

bool ReadFileAttributeData(const std::string& path, TFileAttributeData* data) {
    struct statx st {};
    if (path.empty() || statx(AT_FDCWD, path.c_str(), 0, STATX_BASIC_STATS | STATX_BTIME, &st) != 0) return false;
    data->FileSizeHigh = static_cast<uint32_t>(st.stx_size >> 32);
    data->FileSizeLow = static_cast<uint32_t>(st.stx_size & 0xFFFFFFFFu);
    // The returned mask tells whether the file system supplied a birth time; without that bit
    // stx_btime holds no usable value.
    data->CreationTime = Nanoseconds((st.stx_mask & STATX_BTIME) ? st.stx_btime : st.stx_ctime);
    data->LastAccessTime = Nanoseconds(st.stx_atime);
    data->LastWriteTime = Nanoseconds(st.stx_mtime);
    return true;
}

double FileTimeToLocalDateTime(int64_t utcNanoseconds) {
    time_t seconds = static_cast<time_t>(utcNanoseconds / 1000000000);
    struct tm local {};
    localtime_r(&seconds, &local);
    // The offset in force at that moment, daylight saving included, is added before the division:
    // 43200 s at +3600 gives 46800 / 86400, so 25569.5417. Before 1970 both parts are negative and
    // still add up.
    const double localSeconds = static_cast<double>(seconds + local.tm_gmtoff) +
                                static_cast<double>(utcNanoseconds % 1000000000) / 1e9;
    constexpr double kUnixEpochDays = 25569.0;  // 1970-01-01 counted from 1899-12-30
    return kUnixEpochDays + localSeconds / 86400.0;
}

std::string FileTypeName(const std::string& path) {
    static const QMimeDatabase database;
    return database.mimeTypeForFile(QString::fromStdString(path)).comment().toStdString();
}
