// The standard message box: a text, a caption, buttons and an icon chosen by the Windows
// MB_* flags, answering an ID* code. It is shown with a Qt message box; a handler installed
// with SetMessageBoxHandler answers instead (tests, and programs without a display).
#pragma once

#include "platform/win/WinTypes.h"

#include <functional>
#include <string>

constexpr UINT MB_OK = 0x0;
constexpr UINT MB_OKCANCEL = 0x1;
constexpr UINT MB_ABORTRETRYIGNORE = 0x2;
constexpr UINT MB_YESNOCANCEL = 0x3;
constexpr UINT MB_YESNO = 0x4;
constexpr UINT MB_RETRYCANCEL = 0x5;
constexpr UINT MB_ICONHAND = 0x10;
constexpr UINT MB_ICONERROR = MB_ICONHAND;
constexpr UINT MB_ICONSTOP = MB_ICONHAND;
constexpr UINT MB_ICONQUESTION = 0x20;
constexpr UINT MB_ICONEXCLAMATION = 0x30;
constexpr UINT MB_ICONWARNING = MB_ICONEXCLAMATION;
constexpr UINT MB_ICONASTERISK = 0x40;
constexpr UINT MB_ICONINFORMATION = MB_ICONASTERISK;

constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDABORT = 3;
constexpr int IDRETRY = 4;
constexpr int IDIGNORE = 5;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

namespace vcl {
using MessageBoxHandler = std::function<int(const std::string& text, const std::string& caption, UINT flags)>;

// Shows the box and returns the button pressed (IDCANCEL when the box was closed otherwise,
// or IDOK for a box with only OK).
int ShowMessageBox(const std::string& text, const std::string& caption, UINT flags);

// Replaces the box by a handler; an empty handler restores the box. Returns the previous one.
MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler handler);
}  // namespace vcl
