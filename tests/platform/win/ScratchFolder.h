// A named folder under the test's temporary folder, made if missing and kept afterwards.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

inline std::string Scratch(const std::string& name)
{
    const char* tmp = std::getenv("TMPDIR");
    const std::string path = std::string(tmp ? tmp : "/tmp") + "/" + name;
    std::filesystem::create_directories(path);
    return path;
}
