// The host's operating-system layer (host_platform.h).
#include "host_platform.h"

#include <algorithm>
#include <cstdlib>

#if defined(_WIN32)
#include <windows.h>
#include <fcntl.h>
#include <io.h>
#else
#include <dirent.h>
#include <dlfcn.h>
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace kvz {
namespace platform {

namespace {

#if defined(_WIN32)
const char kPrefix[] = "";
const char kSuffix[] = ".dll";
#else
const char kPrefix[] = "lib";
const char kSuffix[] = ".so";
#endif

bool ends_with(const std::string &s, const std::string &end) {
    return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

}  // namespace

std::string make_temp_folder(const std::string &prefix) {
#if defined(_WIN32)
    char base[MAX_PATH + 1];
    DWORD n = GetTempPathA(sizeof base, base);
    if (n == 0 || n > MAX_PATH) return "";
    for (unsigned k = 0; k < 1000; k++) {
        std::string d = std::string(base) + prefix + "_" + std::to_string(GetCurrentProcessId()) + "_" +
                        std::to_string(GetTickCount() + k);
        if (CreateDirectoryA(d.c_str(), nullptr)) return d;
    }
    return "";
#else
    std::string t = "/tmp/" + prefix + "_XXXXXX";
    std::vector<char> buf(t.begin(), t.end());
    buf.push_back(0);
    return mkdtemp(buf.data()) ? std::string(buf.data()) : "";
#endif
}

FILE *temp_file() {
#if defined(_WIN32)
    char folder[MAX_PATH + 1], name[MAX_PATH + 1];
    DWORD n = GetTempPathA(sizeof folder, folder);
    if (n == 0 || n > MAX_PATH || !GetTempFileNameA(folder, "kvz", 0, name)) return nullptr;
    HANDLE h = CreateFileA(name, GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                           FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        DeleteFileA(name);
        return nullptr;
    }
    int fd = _open_osfhandle((intptr_t)h, _O_RDWR | _O_BINARY);
    if (fd < 0) {
        CloseHandle(h);
        return nullptr;
    }
    FILE *f = _fdopen(fd, "w+b");
    if (!f) _close(fd);
    return f;
#else
    return tmpfile();
#endif
}

std::string module_file(const std::string &name) { return kPrefix + name + kSuffix; }

bool is_module_file(const std::string &file) {
    const std::string start = std::string(kPrefix) + "KVZ_mod_";
    return file.compare(0, start.size(), start) == 0 && ends_with(file, kSuffix) && file.size() > start.size() + 4;
}

std::string module_name_of(const std::string &path) {
    std::string b = path.substr(path.find_last_of("/\\") + 1);
    if (b.compare(0, 3, "lib") == 0) b = b.substr(3);
    for (const char *s : {".so", ".dll"})
        if (ends_with(b, s)) b = b.substr(0, b.size() - std::string(s).size());
    return b;
}

bool is_path(const std::string &s) {
    return s.find('/') != std::string::npos || s.find('\\') != std::string::npos || ends_with(s, kSuffix);
}

#if defined(_WIN32)

void *open_library(const std::string &path, std::string *error) {
    // The DLLs a module imports are looked for beside it first (the
    // altered search order, which wants a full path), so that a module
    // folder carries its own.
    char full[MAX_PATH + 1];
    DWORD n = GetFullPathNameA(path.c_str(), sizeof full, full, nullptr);
    HMODULE h = n > 0 && n <= MAX_PATH ? LoadLibraryExA(full, nullptr, LOAD_WITH_ALTERED_SEARCH_PATH)
                                       : LoadLibraryA(path.c_str());
    if (!h && error) *error = "error " + std::to_string((unsigned long)GetLastError());
    return (void *)h;
}

void *find_symbol(void *library, const std::string &name) {
    return (void *)GetProcAddress((HMODULE)library, name.c_str());
}

void close_library(void *library) { FreeLibrary((HMODULE)library); }

std::vector<std::string> list_folder(const std::string &folder) {
    std::vector<std::string> names;
    WIN32_FIND_DATAA fd;
    HANDLE h = FindFirstFileA((folder + "\\*").c_str(), &fd);
    if (h == INVALID_HANDLE_VALUE) return names;
    do {
        names.push_back(fd.cFileName);
    } while (FindNextFileA(h, &fd));
    FindClose(h);
    return names;
}

bool readable(const std::string &path) { return _access(path.c_str(), 4) == 0; }

void *map_memory(void *hint, size_t size) {
    void *p = VirtualAlloc(hint, size, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
    if (!p && hint) return nullptr;
    return p;
}

void unmap_memory(void *p, size_t) {
    if (p) VirtualFree(p, 0, MEM_RELEASE);
}

#else

void *open_library(const std::string &path, std::string *error) {
    void *h = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!h && error) {
        const char *e = dlerror();
        *error = e ? e : "?";
    }
    return h;
}

void *find_symbol(void *library, const std::string &name) { return dlsym(library, name.c_str()); }

void close_library(void *library) { dlclose(library); }

std::vector<std::string> list_folder(const std::string &folder) {
    std::vector<std::string> names;
    DIR *d = opendir(folder.c_str());
    if (!d) return names;
    while (dirent *e = readdir(d)) names.push_back(e->d_name);
    closedir(d);
    return names;
}

bool readable(const std::string &path) { return access(path.c_str(), R_OK) == 0; }

void *map_memory(void *hint, size_t size) {
    void *a = mmap(hint, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    return a == MAP_FAILED ? nullptr : a;
}

void unmap_memory(void *p, size_t size) {
    if (p) munmap(p, size);
}

#endif

}  // namespace platform
}  // namespace kvz
