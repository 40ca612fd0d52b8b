// The program's command line, read without acting on it: "-cfmt:N" (the format to convert
// to), "-f LIST" (an XML file list: <files GUID="N"><file name="..."/>...</files>), "-twnd:N"
// (the caller's window), "-nover", "-netdest", and files to open.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// A file list named by "-f" that cannot be read, and why.
struct FileListProblem {
    std::string path;
    std::string reason;
    int line = 0;
};

struct CommandLineRequest {
    std::optional<int16_t> format;         // the last "-cfmt:", or file list holding files, that came
    std::optional<uint32_t> callerWindow;  // the last "-twnd:"
    bool noVersionInTitle = false;
    bool networkDestinations = false;
    std::vector<std::string> files;     // the readable files named, in order (not yet filtered by type)
    std::vector<FileListProblem> problems;  // each file list that cannot be read
};

// `readable` tells whether a path names a readable file.
CommandLineRequest ParseCommandLineArguments(const std::vector<std::string>& arguments,
                                             const std::function<bool(const std::string&)>& readable);
