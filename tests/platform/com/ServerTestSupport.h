// Registering the build's server modules as the runtime tests do: the build folder, regsvr
// run on a module, and the class keys it writes read back.
#pragma once

#include "platform/process/ChildProcess.h"
#include "platform/registry/Registry.h"

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

namespace servertest {

inline std::string BinaryDir()
{
    const char* dir = std::getenv("VP_BINARY_DIR");
    return dir ? dir : ".";
}

// The build's regsvr run with `args` (no shell); its exit code, or -1.
inline int Regsvr(std::vector<std::string> args)
{
    args.insert(args.begin(), BinaryDir() + "/bin/regsvr");
    const proc::RunResult result = proc::Run(args, {}, std::chrono::minutes(2));
    return result.started && result.status == proc::ChildProcess::WaitStatus::Exited ? result.exitCode : -1;
}

// A value under HKEY_CLASSES_ROOT, or "<no key>" / "<no value>".
inline std::string ClassesValue(const std::string& path, const char* valueName = nullptr)
{
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CLASSES_ROOT, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return "<no key>";
    char buf[1024] = {};
    DWORD size = sizeof buf - 1;
    const LONG r = RegQueryValueExA(key, valueName, nullptr, nullptr, reinterpret_cast<BYTE*>(buf), &size);
    RegCloseKey(key);
    return r == ERROR_SUCCESS ? std::string(buf) : "<no value>";
}

}  // namespace servertest
