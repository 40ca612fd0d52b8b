// The fault handler's writer: started by the handler of a crashed program with
//   vp-crashwriter <dump file> <log text file> <log XML file> <screenshot file> [folder to delete ...]
// it reads the dump, symbolises the stack, writes the two logs (new files, never through a
// link), takes a picture of the crashed program's windows (an empty name: none) and deletes the
// crashed run's own folders. It never shows anything.
#include "platform/crash/FaultDump.h"
#include "platform/crash/WindowShot.h"

#include <fcntl.h>
#include <ftw.h>
#include <unistd.h>

#include <cstdio>
#include <string>

namespace {

bool WriteNewFile(const std::string& path, const std::string& text)
{
    if (path.empty()) return false;
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
    return ::close(fd) == 0 && done == text.size();
}

int RemoveEntry(const char* path, const struct stat*, int type, struct FTW*)
{
    if (type == FTW_DP) ::rmdir(path);
    else ::unlink(path);
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 5) return 2;
    std::optional<crash::FaultDump> dump = crash::ReadFaultDump(argv[1]);
    int result = 0;
    if (dump) {
        crash::SymboliseFrames(*dump);
        if (!WriteNewFile(argv[2], crash::FaultLogText(*dump))) result = 1;
        if (!WriteNewFile(argv[3], crash::FaultLogXml(*dump))) result = 1;
        // Without a display there is no picture; the report goes without it.
        if (*argv[4]) crash::WriteWindowShot(dump->pid, argv[4]);
    } else {
        std::fprintf(stderr, "vp-crashwriter: cannot read %s\n", argv[1]);
        result = 1;
    }
    // Walks without following links and without leaving the folder's file system.
    for (int i = 5; i < argc; ++i) ::nftw(argv[i], RemoveEntry, 16, FTW_DEPTH | FTW_PHYS | FTW_MOUNT);
    return result;
}
