// The corpus folder a fuzz target that writes its own seeds fills: the
// first folder of its command line, when that folder is empty.
#ifndef KVZ_FUZZ_SEED_FOLDER_H
#define KVZ_FUZZ_SEED_FOLDER_H

#include <dirent.h>

#include <cstring>

namespace kvzfuzz {

// The folder, or NULL when there is none or it holds anything.
inline const char *empty_seed_folder(int argc, char **argv) {
    const char *dir = nullptr;
    for (int i = 1; i < argc && !dir; i++)
        if (argv[i][0] != '-') dir = argv[i];
    DIR *d = dir ? opendir(dir) : nullptr;
    if (!d) return nullptr;
    bool empty = true;
    while (dirent *e = readdir(d))
        if (strcmp(e->d_name, ".") != 0 && strcmp(e->d_name, "..") != 0) empty = false;
    closedir(d);
    return empty ? dir : nullptr;
}

}  // namespace kvzfuzz

#endif
