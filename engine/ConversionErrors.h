// Error codes the universal converter raises with OnError, one family beside the result codes
// of the components (0x800403xx). The application shows them as "Error <signed decimal>".
#pragma once

#include "Externals/ActiveXCtrls/Reason.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>

namespace engine {

enum ConversionError : int32_t {
    // The document is not in the files cache, or it is not opened (it failed or was closed).
    kConversionNoDocument = static_cast<int32_t>(0x80040390u),
    // The target does not accept this kind of document.
    kConversionUnsupported = static_cast<int32_t>(0x80040391u),
    // The program that makes this target is not installed or did not start.
    kConversionEngineMissing = static_cast<int32_t>(0x80040392u),
    // The engine could not read or convert the document.
    kConversionEngineFailed = static_cast<int32_t>(0x80040393u),
    // The output could not be written (missing folder, no rights, disk full).
    kConversionWriteFailed = static_cast<int32_t>(0x80040394u),
    // The job was stopped before the document was done.
    kConversionCancelled = static_cast<int32_t>(0x80040395u),
    // The options of the document cannot be applied.
    kConversionBadOptions = static_cast<int32_t>(0x80040396u),
};

// The outcome of one document: code 0 on success, else a code above and why: a fixed phrase, or
// a template with its arguments made by Reason() (Externals/ActiveXCtrls/Reason.h), never text
// glued together, so that the program can show it in the user's language.
struct ConversionStatus {
    int32_t code = 0;
    std::string reason;
    bool ok() const { return code == 0; }
    static ConversionStatus Ok() { return {}; }
};

inline ConversionStatus Failure(int32_t code, std::string reason) { return {code, std::move(reason)}; }

// Why a write failed, in the words of a document's reason: a full disk (or a used-up quota) and a
// name longer than the file system holds are named as such, anything else in the system's words.
// Given to another reason through Because().
inline std::string WriteFailureReason(int error)
{
    if (error == ENOSPC || error == EDQUOT) return Reason("the disk is full");
    if (error == ENAMETOOLONG) return Reason("the name is too long");
    return std::strerror(error);
}

}  // namespace engine
