// Result codes of the conversion components that the application stores or tests.
#pragma once

#include "platform/com/ComTypes.h"

// The document cannot be read or converted.
constexpr HRESULT E_DOCUMENT_FAILED = MakeHResult(0x80040303u);
// The document is protected: set a password and open it again.
constexpr HRESULT E_DOCUMENT_PASSWORD_REQUIRED = MakeHResult(0x80040305u);
// PrintPage: the page does not fit the printable area in the asked mode.
constexpr HRESULT E_PRINT_OUT_OF_AREA = MakeHResult(0x8004037Au);
