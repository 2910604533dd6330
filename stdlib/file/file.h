// File module internals shared by its two halves: handles and input/output
// (file_io.cpp) and file and directory queries, compression and encoding
// (file_query.cpp).
#ifndef KVZ_FILE_H
#define KVZ_FILE_H

#include <stdint.h>

#include "kvz_api.h"
#include "kvz_module.h"

using kvz::fail;
using kvz::push;
using kvz::refuse;

extern __KVZRuntime__ *kvzre;

// Runtime error codes of the module.
enum {
    FILE_ERR_NOMEM = 100,
    FILE_ERR_REWRITE = 105,
    FILE_ERR_SAVE = 123,
    FILE_ERR_LOAD_OPEN = 126,
    FILE_ERR_LOAD_SHORT = 127,
    FILE_ERR_MODE = 166,
    FILE_ERR_TOO_MANY = 169,
    FILE_ERR_HANDLE = 170,
};

// Attribute bits of fileinfo.attrib and get_dirinfo.
enum {
    FILE_ATTR_RDONLY = 1,
    FILE_ATTR_HIDDEN = 2,
    FILE_ATTR_SYSTEM = 4,
    FILE_ATTR_VOLID = 8,
    FILE_ATTR_SUBDIR = 16,
    FILE_ATTR_ARCH = 32,
};

// Addresses of the module's script globals, found by the init hook.
struct FileGlobals {
    int32_t *unit_size;
    int32_t *dir_files;
    int32_t *dir_name;
    char *fullpath;
    int32_t *drive;
    char *dir;
    char *name;
    char *ext;
    int32_t *size;
    int32_t *day;
    int32_t *month;
    int32_t *year;
    int32_t *hour;
    int32_t *min;
    int32_t *sec;
    int32_t *attrib;
};
extern FileGlobals file_globals;

// The unit of script counts and positions, in bytes (the script's
// unit_size, 1 when the host counts in bytes).
int file_unit(void);

// Directory list and working directory (file_query.cpp).
void dirinfo_create(void);
void dirinfo_destroy(void);
void dirinfo_publish(void);
void workdir_read(void);

int KVZ_disk_free(void);
int KVZ_disk_size(void);
int KVZ_get_dirinfo(void);
int KVZ_get_fileinfo(void);
int KVZ_setdrive(void);
int KVZ_getdrive(void);
int KVZ_mkdir(void);
int KVZ_chdir(void);
int KVZ_rmdir(void);
int KVZ_remove(void);
int KVZ_file_compress(void);
int KVZ_file_uncompress(void);
int KVZ_file_encode(void);
int KVZ_file_decode(void);
int KVZ_getcwd(void);
int KVZ_getwpath(void);

#endif
