// regsvr: registers an in-process server (calls its DllRegisterServer) or, with -u,
// unregisters it (DllUnregisterServer). -s leaves out the success message.
//
// Exit codes: 0 done, 1 bad arguments, 3 the module cannot be loaded, 4 it lacks the entry
// point, 5 the entry point reported a failure.

#include "platform/com/Runtime.h"

#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <string>

namespace {

void Usage()
{
    std::fprintf(stderr, "usage: regsvr [-u] [-s] <module>\n"
                         "  registers the in-process server <module>; -u unregisters it, -s prints nothing on success\n");
}

}  // namespace

int main(int argc, char** argv)
{
    bool unregister = false, silent = false;
    std::string module;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "-u" || arg == "/u") {
            unregister = true;
        } else if (arg == "-s" || arg == "/s") {
            silent = true;
        } else if (arg == "--") {
            if (i + 1 < argc && module.empty()) module = argv[++i];
        } else if (!arg.empty() && arg[0] == '-') {
            std::fprintf(stderr, "regsvr: unknown option %s\n", arg.c_str());
            Usage();
            return 1;
        } else if (module.empty()) {
            module = arg;
        } else {
            std::fprintf(stderr, "regsvr: more than one module given\n");
            Usage();
            return 1;
        }
    }
    if (module.empty()) {
        Usage();
        return 1;
    }
    // A bare name means the file here, not a search through the library path.
    const std::string path = module.find('/') == std::string::npos ? "./" + module : module;

    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* why = dlerror();
        std::fprintf(stderr, "regsvr: cannot load %s: %s\n", module.c_str(), why ? why : "unknown error");
        return 3;
    }
    const char* entry = unregister ? "DllUnregisterServer" : "DllRegisterServer";
    auto fn = reinterpret_cast<DllRegisterServerFn>(dlsym(handle, entry));
    if (!fn) {
        std::fprintf(stderr, "regsvr: %s does not export %s; it is not a server that registers itself\n",
                     module.c_str(), entry);
        dlclose(handle);
        return 4;
    }
    const HRESULT hr = fn();
    dlclose(handle);
    if (FAILED(hr)) {
        std::fprintf(stderr, "regsvr: %s in %s failed with code 0x%08X\n", entry, module.c_str(),
                     static_cast<unsigned>(hr));
        return 5;
    }
    if (!silent) std::printf("%s in %s succeeded.\n", entry, module.c_str());
    return 0;
}
