// Loads every module DLL of the module folder ($KVZ_MODULE_DIR) as the host
// does, the DLLs it imports looked for beside it first, and looks up its
// entry point.  The Windows build runs it with Wine's built-in zlib
// disabled, so that the graphics module loads only with the zlib1.dll of
// the module folder; the program itself imports no DLL that needs zlib.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "host_platform.h"

int main() {
    const char *dir = getenv("KVZ_MODULE_DIR");
    if (!dir) {
        fprintf(stderr, "KVZ_MODULE_DIR is not set\n");
        return 1;
    }
    int loaded = 0, failed = 0;
    for (const std::string &n : kvz::platform::list_folder(dir)) {
        if (!kvz::platform::is_module_file(n)) continue;
        std::string error;
        void *lib = kvz::platform::open_library(std::string(dir) + "/" + n, &error);
        const std::string entry = kvz::platform::module_name_of(n) + "_MainLibraryExports";
        if (!lib) {
            printf("%s: cannot be loaded (%s)\n", n.c_str(), error.c_str());
            failed++;
        } else if (!kvz::platform::find_symbol(lib, entry)) {
            printf("%s: no %s\n", n.c_str(), entry.c_str());
            failed++;
        } else {
            printf("%s: loaded\n", n.c_str());
            loaded++;
        }
    }
    if (!loaded) printf("no module in %s\n", dir);
    return failed || !loaded ? 1 : 0;
}
