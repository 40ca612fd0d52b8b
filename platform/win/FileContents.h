// Whole files as one block of bytes, through descriptors that child processes never inherit
// (a stream of the C++ library would be inherited by a program started meanwhile).
#pragma once

#include <cstddef>
#include <string>

namespace win {

// False, with errno saying why, when the file cannot be opened or read through.
bool ReadFileContents(const std::string& path, std::string& contents);
// Creates or truncates the file (mode 0666 less the umask); false, with errno saying why, when
// it cannot be written.
bool WriteFileContents(const std::string& path, const void* data, size_t size);

}  // namespace win
