// Result codes of the conversion components that the application stores or tests.
#pragma once

#include "platform/com/ComTypes.h"

// The document cannot be read or converted.
constexpr HRESULT E_DOCUMENT_FAILED = MakeHResult(0x80040303u);
// The document is protected: set a password and open it again.
constexpr HRESULT E_DOCUMENT_PASSWORD_REQUIRED = MakeHResult(0x80040305u);
// PrintPage: the page does not fit the printable area in the asked mode.
constexpr HRESULT E_PRINT_OUT_OF_AREA = MakeHResult(0x8004037Au);

// OnError codes of the universal converter for failures around a document rather than of it: the
// document stays as it was. Any other code of OnError blames the document.
// The program that makes the target is missing or did not start.
constexpr HRESULT E_CONVERSION_ENGINE_MISSING = MakeHResult(0x80040392u);
// The output could not be written (the folder is missing, read-only or full, the name too long).
constexpr HRESULT E_CONVERSION_WRITE_FAILED = MakeHResult(0x80040394u);
// The job was stopped before the document was done.
constexpr HRESULT E_CONVERSION_CANCELLED = MakeHResult(0x80040395u);
// The options cannot be applied to the document.
constexpr HRESULT E_CONVERSION_BAD_OPTIONS = MakeHResult(0x80040396u);
