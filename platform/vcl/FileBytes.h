// Whole files as bytes, for the image classes that load and save through memory.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// False when the file cannot be opened or read through.
bool ReadFileBytes(const std::string& path, std::vector<uint8_t>& bytes);
// Replaces the file; false when it cannot be written.
bool WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes);
