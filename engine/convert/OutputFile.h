// An output written under a temporary name beside its destination and renamed over it only when
// it is complete, so a failed or stopped conversion never leaves a partial file behind. The
// temporary names are noted in a journal of this run in the private temporary folder: a run that
// ends abruptly leaves them, and the next one removes them (only those).
#pragma once

#include "engine/ConversionErrors.h"
#include "platform/files/PathParts.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <sys/types.h>

namespace files {
class ReplacingFile;
}

namespace engine {

class OutputFile {
public:
    // folder: the output is a folder (rich HTML) rather than a file. widest: the mode bits a
    // file output may have at most (a copy of a file is read by no one its source is not).
    explicit OutputFile(std::string destination, bool folder = false, mode_t widest = 0777);
    ~OutputFile();  // removes the temporary output unless committed
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // kConversionWriteFailed when the temporary output could not be made (missing folder, no rights).
    const ConversionStatus& Status() const { return status_; }
    const std::string& TempPath() const { return temp_; }
    const std::string& Destination() const { return destination_; }
    // A file output made by an outside program in the job's work folder, copied into the
    // temporary output by our own writer, which fails a short write as its reason ("the disk is
    // full") where the program might not. Outside programs never write beside the user's files.
    ConversionStatus CopyIn(const std::string& made);
    // Replaces the destination with the finished output: in a folder of the name, only the files
    // of the output's names (the rest is the user's); anything else of the name is removed
    // only once the new one is in its place. An empty file is no output, unless `mayBeEmpty`
    // (a text of a document that holds no text); nor is one that does not read back as its kind
    // (see ReadBackOutput), nor one that filled its disk: those replace nothing.
    // `check`, when given, is the caller's own look at the finished output (its text, say), made
    // once the output reads back whole and before it replaces anything.
    using OutputCheck = std::function<ConversionStatus(const std::string& path)>;
    ConversionStatus Commit(bool mayBeEmpty = false, const OutputCheck& check = {});
    // The output is a copy of `bytes` bytes as the source holds them (a picture taken out as the
    // document stores it): it reads back by its size alone, since what those bytes hold is the
    // source's and not the output's.
    void ExpectCopyOf(uintmax_t bytes) { copied_ = bytes; }

private:
    ConversionStatus CheckWritten(bool mayBeEmpty) const;

    std::string destination_;
    std::string temp_;
    bool folder_;
    std::unique_ptr<files::ReplacingFile> file_;  // a file output, not a folder
    bool committed_ = false;
    std::optional<uintmax_t> copied_;
    ConversionStatus status_;
};

// Removes the temporary outputs that the journal of an ended run names, then the journal; the
// run's temporary folder `runFolder` is held by the caller (see EndedRuns.h). Only a journal of
// this user's that no one else may write counts, and only what of its outputs is this user's goes.
void ClearPartialOutputsOfEndedRun(const std::string& runFolder);

// The first "<stem>-<n><ext>" from n = `first` that no file has and no pending output of this
// process has reserved; reserved until the OutputFile of that name is gone. Documents
// converted side by side into one folder so never pick the same name.
std::string ReserveFreeName(const std::string& stem, const std::string& ext, int first);
using files::FolderOf;
// The file name without folder and without its last extension.
std::string BaseNameOf(const std::string& path);
// The last extension of the file name, with its dot; empty when it has none.
std::string ExtensionOf(const std::string& path);

}  // namespace engine
