// The last step of every PDF we write, through the qpdf library: the watermarks drawn over
// every page and the security asked for (AES-256, owner and user passwords, permissions).
// Passwords stay in memory: they never reach a file, a log or a command line.
#pragma once

#include "engine/Watermark.h"
#include "engine/ConversionErrors.h"
#include "engine/convert/ConversionOptions.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

class QPDF;
class QPDFWriter;

namespace engine {

// Reads `source` (with `password` when it is protected; a protected source without new
// security keeps its own) and writes the finished PDF to `target`. A user password without an
// owner password gets an owner password nobody knows.
ConversionStatus FinishPdf(const std::string& source, const std::string& password,
                           const std::vector<Watermark>& watermarks, const std::optional<PdfSecurity>& security,
                           const std::string& target);
// The same for a PDF made in memory: `pdf` gets the watermarks and is written to `target`.
ConversionStatus FinishPdf(QPDF& pdf, const std::vector<Watermark>& watermarks,
                           const std::optional<PdfSecurity>& security, const std::string& target);

// An unprotected copy of a protected PDF, for engines that cannot be given the password (it
// stays in the job's private folder).
ConversionStatus WriteUnprotectedPdf(const std::string& source, const std::string& password, const std::string& target);

// Writes `pdf` to `target` with the writer's settings that `setUp` makes (none when empty),
// through an output that checks every write and the close: the library's own file output takes a
// short write (a full disk) for success. A failure is kConversionWriteFailed, named by its reason;
// `fileError`, when given, gets the errno of the write that failed (0 when the library itself
// failed, on an object it could not write).
ConversionStatus WriteCheckedPdf(QPDF& pdf, const std::string& target, const std::function<void(QPDFWriter&)>& setUp,
                                 int* fileError = nullptr);

}  // namespace engine
