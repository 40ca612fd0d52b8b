#include "modules/fb2/FB2Import.h"

#include "modules/fb2/ComError.h"
#include "modules/fb2/DocxPackage.h"
#include "modules/fb2/FictionBookConverter.h"
#include "modules/fb2/FictionBookReader.h"
#include "modules/fb2/Skeleton.h"
#include "modules/fb2/ZipUnpacker.h"

#include "platform/process/ScratchFolder.h"
#include "platform/win/WinTypes.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <new>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace FB2Converter {

namespace fs = std::filesystem;

namespace {

// Books beyond this size are refused: their document tree would take many times the size in
// memory. Real books, pictures included, stay far below it.
constexpr off_t kMaxBookSize = 128 * 1024 * 1024;
constexpr LONG kErrorFileTooLarge = 223;

constexpr HRESULT HResultFromWin32(LONG code)
{
    return static_cast<HRESULT>((static_cast<uint32_t>(code) & 0xFFFF) | 0x80070000u);
}

// The work folder below the destination: private, removed on every exit (never following
// links out of it), so that no folder of the caller's is touched. Its name carries the owner's
// process id, so that the next import removes the leftover of a killed one.
constexpr const char* kWorkPrefix = ".bookleaf-";

class WorkFolder {
public:
    explicit WorkFolder(const std::string& parent) : path_(proc::MakeScratchFolder(parent, kWorkPrefix)) {}
    ~WorkFolder()
    {
        if (!path_.empty()) proc::RemoveScratchFolder(path_);
    }
    WorkFolder(const WorkFolder&) = delete;
    WorkFolder& operator=(const WorkFolder&) = delete;
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

bool WriteBytes(const std::string& path, std::span<const unsigned char> bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return out.good();
}

// Puts the staged tree in place below the destination. Each entry replaces what stood at its
// path; a link standing there is replaced, never followed out of the folder. The media folder
// is replaced as a whole, so that no picture of an earlier book stays. What is replaced is
// kept in the work folder until the end, so that a failure puts everything back as it was.
class TreeInstaller {
public:
    explicit TreeInstaller(fs::path backups) : backups_(std::move(backups)) {}

    void Install(const fs::path& staged, const fs::path& destination)
    {
        fs::create_directory(backups_);
        InstallFolder(staged, destination, fs::path());
    }

    // Takes back every step, the last first; best effort.
    void Rollback() noexcept
    {
        for (auto step = steps_.rbegin(); step != steps_.rend(); ++step) {
            std::error_code ignored;
            fs::remove_all(step->target, ignored);
            if (!step->backup.empty())
                fs::rename(step->backup, step->target, ignored);
        }
        steps_.clear();
    }

private:
    struct Step {
        fs::path target;  // what the install put there
        fs::path backup;  // what stood there before, when anything did
    };

    void InstallFolder(const fs::path& staged, const fs::path& destination, const fs::path& relative)
    {
        for (const fs::directory_entry& entry : fs::directory_iterator(staged)) {
            const fs::path name = entry.path().filename();
            const fs::path target = destination / name;
            const fs::file_status existing = fs::symlink_status(target);
            const bool replaceWhole = relative / name == fs::path(PartPath::MediaFolder).relative_path().parent_path();
            if (entry.is_directory() && !replaceWhole) {
                if (fs::is_directory(existing)) {
                    InstallFolder(entry.path(), target, relative / name);
                    continue;
                }
                MoveAside(target, existing);
                fs::create_directory(target);
                InstallFolder(entry.path(), target, relative / name);
                continue;
            }
            // A folder of the caller's where a part file belongs is not removed.
            if (!replaceWhole && fs::is_directory(existing))
                throw fs::filesystem_error("a folder stands where a part belongs", target,
                                           std::make_error_code(std::errc::is_a_directory));
            MoveAside(target, existing);
            fs::rename(entry.path(), target);
        }
    }

    // Moves what stands at the path into the backups and records the step before anything
    // is put there, so that a failure right after still restores it.
    void MoveAside(const fs::path& target, const fs::file_status& existing)
    {
        fs::path backup;
        if (fs::exists(existing) || fs::is_symlink(existing)) {
            backup = backups_ / std::to_string(steps_.size());
            fs::rename(target, backup);
        }
        steps_.push_back(Step{target, backup});
    }

    fs::path backups_;
    std::vector<Step> steps_;
};

std::string Lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

}  // namespace

bool ParseGenerateContent(const std::string& xmlOptions)
{
    try {
        vpxml::DomDocument options;
        if (!options.loadXML(xmlOptions))
            return false;
        vpxml::DomNode value = options.selectSingleNode("Options/FB2Options/GenerateContent/@val");
        if (!value)
            return false;
        const std::string text = Lower(value.text());
        return text != "0" && text != "false";
    } catch (...) {
        return false;
    }
}

ImportResult ImportFictionBook(const std::string& srcFile, const std::string& dstPath, const std::string& xmlOptions)
{
    return ImportFictionBook(srcFile, dstPath, xmlOptions, SkeletonArchive());
}

ImportResult ImportFictionBook(const std::string& srcFile, const std::string& dstPath, const std::string& xmlOptions,
                               std::span<const unsigned char> skeleton)
{
    ImportResult result;
    const bool generateContent = ParseGenerateContent(xmlOptions);

    // The source must be a readable file; a missing book is never a success.
    struct stat info {};
    if (::stat(srcFile.c_str(), &info) != 0) {
        result.result = HResultFromWin32(errno == ENOENT ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND);
        result.error = "the source file does not exist: " + srcFile;
        return result;
    }
    if (!S_ISREG(info.st_mode) || ::access(srcFile.c_str(), R_OK) != 0) {
        result.result = E_ACCESSDENIED;
        result.error = "the source is no readable file: " + srcFile;
        return result;
    }

    if (info.st_size > kMaxBookSize) {
        result.result = HResultFromWin32(kErrorFileTooLarge);
        result.error = "the book is too large: " + srcFile;
        return result;
    }

    bool createdDestination = false;
    if (::mkdir(dstPath.c_str(), 0777) == 0)
        createdDestination = true;
    else if (!fs::is_directory(dstPath)) {
        result.result = HResultFromWin32(ERROR_PATH_NOT_FOUND);
        result.error = "the destination folder cannot be created: " + dstPath;
        return result;
    }

    {
        WorkFolder work(dstPath);
        if (work.path().empty()) {
            result.result = E_ACCESSDENIED;
            result.error = "cannot write into the destination folder: " + dstPath;
        } else {
            const std::string fb2Folder = work.path() + "/FB2";
            const std::string templateFolder = work.path() + "/Origin";
            const std::string staging = work.path() + "/out";
            const std::string bookCopy = fb2Folder + "/1";
            try {
                ::mkdir(fb2Folder.c_str(), 0700);
                ::mkdir(staging.c_str(), 0700);
                std::error_code copyError;
                fs::copy_file(srcFile, bookCopy, fs::copy_options::overwrite_existing, copyError);
                if (copyError)
                    throw ComError(E_ACCESSDENIED, "cannot copy the source: " + copyError.message());

                ::mkdir(templateFolder.c_str(), 0700);
                const std::string archive = templateFolder + "/origin.docx";
                if (!skeleton.empty() && WriteBytes(archive, skeleton))
                    ZipUnpacker().Extract(archive, templateFolder);
                ::unlink(archive.c_str());

                FictionBookReader reader;
                DocxPackage package(templateFolder, true, generateContent);
                FictionBookConverter converter(generateContent);
                package.ReadParts();
                // The book is converted as it is read, so that it never lies in memory whole.
                bool loaded = false;
                try {
                    loaded = reader.ReadBook(bookCopy, [&](const vpxml::DomNode& piece) {
                        converter.ConvertPiece(piece, package);
                    });
                } catch (...) {
                    result.metadata = reader.metadata();
                    throw;
                }
                result.metadata = reader.metadata();
                if (!loaded) {
                    result.result = E_FAIL;
                    result.error = reader.loadError().errorCode != 0
                                       ? "the book cannot be read: " + reader.loadError().reason
                                       : std::string("the file is no FB2 book");
                } else {
                    package.WriteParts(staging);
                    std::error_code footerError;
                    fs::copy_file(templateFolder + PartPath::Footer, staging + PartPath::Footer,
                                  fs::copy_options::overwrite_existing, footerError);
                    if (footerError)
                        throw ComError(E_FAIL, "cannot copy the footer: " + footerError.message());
                    TreeInstaller installer(work.path() + "/replaced");
                    try {
                        installer.Install(staging, dstPath);
                    } catch (...) {
                        installer.Rollback();
                        throw;
                    }
                    result.result = S_OK;
                }
            } catch (const ComError& e) {
                result.result = FAILED(e.Error()) ? e.Error() : E_FAIL;
                result.error = e.what();
            } catch (const std::bad_alloc&) {
                result.result = E_OUTOFMEMORY;
                result.error = "out of memory";
            } catch (const std::exception& e) {
                result.result = E_FAIL;
                result.error = e.what();
            }
        }
    }
    if (result.result != S_OK && createdDestination)
        ::rmdir(dstPath.c_str());  // only when still empty
    return result;
}

}  // namespace FB2Converter
