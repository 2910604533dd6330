// File module, first half: registration, hooks, the script handle table
// and reading and writing through the host's file layer.
//
// Script handles are the odd numbers 1..511: slot * 2 + 1.  The module keeps
// only the host file record of each slot; every operation goes through the
// system table, which also opens files inside the host's containers.
#include <limits.h>
#include <stdint.h>
#include <string.h>

#include "file.h"

__KVZRuntime__ *kvzre;
FileGlobals file_globals;

#define FILE_SLOTS 256

struct FileSlot {
    __KVZFile__ *record;   // NULL: free
    int32_t handle;
};

static FileSlot f[FILE_SLOTS];
static int num_files;

static __KVZDeviceSystem__ *sys() { return kvzre->deviceSystem; }


int file_unit(void)
{
    int32_t *g = file_globals.unit_size;
    int u = 4;
    if (g) {
        if (*g < 1) *g = 1;
        u = *g;
    }
    return kvzre->GetSizeUnit() == 1 ? 1 : u;
}

// Rounds a byte count up to whole units.
static int32_t to_units(int64_t bytes, int u) { return (int32_t)((bytes + u - 1) / u); }

// ---------------------------------------------------------------------------
// Handles
// ---------------------------------------------------------------------------
static __KVZFile__ *slot_record(int32_t h)
{
    if (h < 1 || h > 2 * FILE_SLOTS - 1 || !(h & 1)) return NULL;
    return f[(h - 1) / 2].record;
}

extern "C" __KVZFile__ *KVZSI_GetKVZFileHandle(int h) { return slot_record(h); }

extern "C" void *KVZSI_GetKVZFileRealHandle(int h)
{
    __KVZFile__ *r = slot_record(h);
    return r ? r->osHandle : NULL;
}

// The record of an open handle, or NULL after reporting error 170.
static __KVZFile__ *checked(int32_t h, const char *name, int arg)
{
    __KVZFile__ *r = slot_record(h);
    if (!r) kvz::report(FILE_ERR_HANDLE, name, arg, h);
    return r;
}

static int text_flag(const __KVZFile__ *r) { return r->textFlag != 0; }

static int close_all()
{
    int n = 0;
    for (int i = 0; i < FILE_SLOTS; i++) {
        if (f[i].record) {
            sys()->FileClose(f[i].record);
            f[i].record = NULL;
            n++;
        }
    }
    num_files = 0;
    return n;
}

// Host mode code of a mode text: the first character, then whether the
// second is + or z and, after +, whether the third is z.  0: no mode.
static int mode_code(const char *m)
{
    int base = m[0] == 'r' ? 1 : m[0] == 'w' ? 2 : m[0] == 'a' ? 3 : 0;
    if (!base) return 0;
    if (m[1] == '+') return m[2] == 'z' ? base + 6 : base + 3;
    if (m[1] == 'z') return base + 6;
    return base;
}

static int KVZ_fopen(void)
{
    int argc = kvzre->GetArgCount();
    const kvz::TextArg pack_arg = kvz::pop_text_if(kvzre, argc >= 4);
    const kvz::TextArg type_arg = kvz::pop_text_if(kvzre, argc >= 3);
    kvz::TextArg name_arg, mode_arg;
    kvz::pop_args(kvzre, name_arg, mode_arg);
    const char *pack = pack_arg.c_str(), *type = argc >= 3 ? type_arg.c_str() : "b";
    const char *mode = mode_arg.c_str(), *name = name_arg.c_str();

    if (strspn(mode, "arwz+") != strlen(mode) || !mode_code(mode)) {
        kvz::report_text(FILE_ERR_MODE, "FOPEN", 2, mode);
        return fail();
    }
    if (type[0] != 'b' && type[0] != 't') {
        kvz::report_text(FILE_ERR_MODE, "FOPEN", 3, type);
        return fail();
    }
    if (num_files >= FILE_SLOTS) return refuse(FILE_ERR_TOO_MANY, "FOPEN", 0, 0);
    int slot = 0;
    while (f[slot].record) slot++;
    __KVZFile__ *r = sys()->FileOpen(name, mode_code(mode), type[0] == 'b', pack);
    if (!r) return push(0);
    f[slot].record = r;
    f[slot].handle = 2 * slot + 1;
    num_files++;
    return push(f[slot].handle);
}

static int KVZ_fclose(void)
{
    const int32_t h = kvz::pop<int32_t>(kvzre);
    if (h == 0) return push(close_all());
    __KVZFile__ *r = checked(h, "FCLOSE", 1);
    if (!r) return fail();
    int rc = sys()->FileClose(r);
    f[(h - 1) / 2].record = NULL;
    num_files--;
    return push(rc == 0);
}

static int KVZ_fread(void)
{
    int32_t *buffer_arg;
    int32_t count, h;
    kvz::pop_args(kvzre, buffer_arg, count, h);
    uint8_t *buffer = (uint8_t *)buffer_arg;
    __KVZFile__ *r = checked(h, "FREAD", 3);
    if (!r) return fail();
    int64_t bytes = (int64_t)file_unit() * count;
    if (bytes <= 0 || bytes > INT_MAX || !buffer) return push(0);
    // A string variable receives no more than it holds and stays
    // terminated; the rest of the request is not read, so the file position
    // moves only by the bytes that landed.
    bool var = (uintptr_t)buffer >= 256 && kvzre->IsStringVar((const char *)buffer);
    if (var) {
        int cap = kvzre->GetStringCapacity((const char *)buffer);
        if (bytes > cap) bytes = cap > 0 ? cap : 0;
        if (bytes == 0) return buffer[0] = 0, push(0);
    }
    int n = sys()->FileRead(buffer, 1, (int)bytes, text_flag(r), r);
    if (n < 0) n = 0;
    if (r->unbuffered == 0 && n < bytes) memset(buffer + n, 0, (size_t)(bytes - n));
    if (var) buffer[n] = 0;
    return push(n);
}

static int KVZ_fwrite(void)
{
    int32_t *buffer;
    int32_t count, h;
    kvz::pop_args(kvzre, buffer, count, h);
    __KVZFile__ *r = checked(h, "FWRITE", 3);
    if (!r) return fail();
    if (count <= 0 || !buffer) return push(0);
    return push(sys()->FileWrite(buffer, file_unit(), count, text_flag(r), r));
}

static int KVZ_fgetc(void)
{
    __KVZFile__ *r = checked(kvz::pop<int32_t>(kvzre), "FGETC", 2);
    if (!r) return fail();
    return push(sys()->FileGetChar(r));
}

static int KVZ_fputc(void)
{
    int32_t c, h;
    kvz::pop_args(kvzre, c, h);
    __KVZFile__ *r = checked(h, "FPUTC", 2);
    if (!r) return fail();
    return push(sys()->FilePutChar(c, r));
}

static int KVZ_feof(void)
{
    __KVZFile__ *r = checked(kvz::pop<int32_t>(kvzre), "FEOF", 1);
    if (!r) return fail();
    return push(sys()->FileEof(r));
}

static int KVZ_fgethandle(void)
{
    __KVZFile__ *r = checked(kvz::pop<int32_t>(kvzre), "FGETHANDLE", 2);
    if (!r) return fail();
    return push((int32_t)(uintptr_t)r->osHandle);
}

// The line goes into dest when dest is a string variable (as much as it
// holds); anything else is not the module's to write, and the line is
// returned in a new host buffer instead.
static int KVZ_fgets(void)
{
    kvz::TextWord dest_arg;
    int32_t h;
    kvz::pop_args(kvzre, dest_arg, h);
    __KVZFile__ *r = checked(h, "FGETS", 2);
    if (!r) return fail();
    bool var = !dest_arg.is_char() && kvzre->IsStringVar(dest_arg.c_str());
    char *dest = var ? const_cast<char *>(dest_arg.c_str()) : nullptr;
    int length = 256;
    if (var) length = kvzre->GetStringCapacity(dest) + 1;
    else dest = kvzre->GetStringBuffer();
    if (!sys()->FileGetLine(dest, length, text_flag(r), r)) {
        if (!var) kvzre->CommitStringBuffer();
        return push(0);
    }
    char *lf = strchr(dest, '\n');
    if (lf) *lf = 0;
    if (!var) kvzre->CommitStringBuffer();
    kvzre->PushString(dest);
    return (int)(uintptr_t)dest;
}

// Writes the text and a line feed; the result is a copy of the text written,
// or the null text when the host could not write it.
static int KVZ_fputs(void)
{
    kvz::TextArg text_arg;
    int32_t h;
    kvz::pop_args(kvzre, text_arg, h);
    const char *text = text_arg.c_str();
    __KVZFile__ *r = checked(h, "FPUTS", 2);
    if (!r) return fail();
    int rc = sys()->FilePutText(text, text_flag(r), r);
    sys()->FilePutText("\n", 0, r);
    if (rc <= 0) return push(0);
    char *out = kvzre->GetStringBuffer();
    strncpy(out, text, 1023);
    out[1023] = 0;
    kvzre->CommitStringBuffer();
    kvzre->PushString(out);
    return (int)(uintptr_t)out;
}

static int KVZ_ftell(void)
{
    __KVZFile__ *r = checked(kvz::pop<int32_t>(kvzre), "FTELL", 1);
    if (!r) return fail();
    return push(to_units(sys()->FileTell(r), file_unit()));
}

static int KVZ_fseek(void)
{
    int32_t h, offset, whence;
    kvz::pop_args(kvzre, h, offset, whence);
    __KVZFile__ *r = checked(h, "FSEEK", 1);
    if (!r) return fail();
    return push(sys()->FileSeek(r, offset * file_unit(), whence) == 0);
}

static int KVZ_flength(void)
{
    __KVZFile__ *r = checked(kvz::pop<int32_t>(kvzre), "FLENGTH", 1);
    if (!r) return fail();
    int pos = sys()->FileTell(r);
    sys()->FileSeek(r, 0, 2);
    int len = sys()->FileTell(r);
    sys()->FileSeek(r, pos, 0);
    return push(to_units(len, file_unit()));
}

static int KVZ_flush(void) { return push(num_files); }

// A short write or a failed close is a failed save.
static int KVZ_save(void)
{
    kvz::TextArg name_arg;
    int32_t *buffer;
    int32_t count;
    kvz::pop_args(kvzre, name_arg, buffer, count);
    const char *name = name_arg.c_str();
    if (count < 0 || (count > 0 && !buffer)) return fail();
    __KVZFile__ *r = sys()->FileOpen(name, 2, 1, NULL);
    if (!r) {
        kvz::report_text(FILE_ERR_SAVE, "SAVE", 1, name);
        return push(0);
    }
    int written = count ? sys()->FileWrite(buffer, file_unit(), count, 0, r) : 0;
    int closed = sys()->FileClose(r);
    if (written != count || closed != 0) {
        kvz::report_text(FILE_ERR_SAVE, "SAVE", 1, name);
        return push(0);
    }
    return push(1);
}

// Reads the whole file, in whole units, into buffer.  A string variable
// receives no more than it holds (and stays terminated); the size of any
// other buffer is not known here and the file must fit.
static int KVZ_load(void)
{
    kvz::TextArg name_arg;
    int32_t *buffer_arg;
    kvz::pop_args(kvzre, name_arg, buffer_arg);
    uint8_t *buffer = (uint8_t *)buffer_arg;
    const char *name = name_arg.c_str();
    __KVZFile__ *r = sys()->FileOpen(name, 1, 1, NULL);
    if (!r) {
        kvz::report_text(FILE_ERR_LOAD_OPEN, "LOAD", 1, name);
        return push(0);
    }
    int u = file_unit();
    sys()->FileSeek(r, 0, 2);
    int len = sys()->FileTell(r);
    sys()->FileSeek(r, 0, 0);
    int units = len > 0 ? len / u : 0;
    int fit = units;
    bool var = (uintptr_t)buffer >= 256 && kvzre->IsStringVar((const char *)buffer);
    if (var) {
        int cap = kvzre->GetStringCapacity((const char *)buffer);
        if (fit > cap / u) fit = cap / u;
    }
    int n = 0;
    if (fit > 0 && buffer) n = sys()->FileRead(buffer, u, fit, 0, r);
    if (n < 0) n = 0;
    sys()->FileClose(r);
    if (var) buffer[n * u] = 0;
    if (n < units) {
        kvz::report_text(FILE_ERR_LOAD_SHORT, "LOAD", 1, name);
        return push(0);
    }
    return push(1);
}

static int KVZ_file_exists(void)
{
    const kvz::TextArg name_arg = kvz::pop_text(kvzre);
    __KVZFile__ *r = sys()->FileOpen(name_arg.c_str(), 1, 1, NULL);
    if (!r) return push(0);
    sys()->FileClose(r);
    return push(1);
}

// ---------------------------------------------------------------------------
// Hooks and registration
// ---------------------------------------------------------------------------
template <typename T>
static T *global_at(const char *name)
{
    int off = kvzre->FindVariable(0, name);
    return off < 0 ? NULL : (T *)(kvzre->globalData + off);
}

static void KVZ_mod_file_init(void)
{
    sys()->GetFileHandle = KVZSI_GetKVZFileHandle;
    sys()->GetFileRealHandle = KVZSI_GetKVZFileRealHandle;
    num_files = 0;
    dirinfo_create();
    FileGlobals &g = file_globals;
    g.unit_size = global_at<int32_t>("unit_size");
    g.dir_files = global_at<int32_t>("dirinfo.files");
    g.dir_name = global_at<int32_t>("dirinfo.name");
    g.fullpath = global_at<char>("fileinfo.fullpath");
    g.drive = global_at<int32_t>("fileinfo.drive");
    g.dir = global_at<char>("fileinfo.dir");
    g.name = global_at<char>("fileinfo.name");
    g.ext = global_at<char>("fileinfo.ext");
    g.size = global_at<int32_t>("fileinfo.size");
    g.day = global_at<int32_t>("fileinfo.day");
    g.month = global_at<int32_t>("fileinfo.month");
    g.year = global_at<int32_t>("fileinfo.year");
    g.hour = global_at<int32_t>("fileinfo.hour");
    g.min = global_at<int32_t>("fileinfo.min");
    g.sec = global_at<int32_t>("fileinfo.sec");
    g.attrib = global_at<int32_t>("fileinfo.attrib");
    memset(f, 0, sizeof f);
    workdir_read();
}

static void KVZ_mod_file_frame(void)
{
    if (file_globals.unit_size) *file_globals.unit_size = *file_globals.unit_size > 1 ? 4 : 1;
    dirinfo_publish();
}

static void KVZ_mod_file_release(void)
{
    if (num_files) close_all();
    dirinfo_destroy();
}

static const char kGlobals[] =
    "int unit_size = 4;struct dirinfo int   files = 0;void *name  = 0;end struct fileinfo "
    "string fullpath[1024] = \"\";int    drive          = 0;string dir            = \"\";"
    "string name           = \"\";string ext            = \"\";int    size           = 0;"
    "int    day            = 0;int    month          = 0;int    year           = 0;"
    "int    hour           = 0;int    min            = 0;int    sec            = 0;"
    "int    attrib         = 0;end ";

extern "C" KVZ_EXPORT int KVZ_mod_file_MainLibraryExports(__KVZRegistrar__ *reg)
{
    const __KVZIntConstant__ constants[] = {
        {"seek_set", 0}, {"seek_cur", 1}, {"seek_end", 2},
        {"byte_unit", 1}, {"int_unit", 4}, {"all_file", 0},
        {"_normal", 0}, {"_rdonly", FILE_ATTR_RDONLY}, {"_hidden", FILE_ATTR_HIDDEN},
        {"_system", FILE_ATTR_SYSTEM}, {"_volid", FILE_ATTR_VOLID}, {"_subdir", FILE_ATTR_SUBDIR},
        {"_arch", FILE_ATTR_ARCH},
        {NULL, 0},
    };
    const int S = KVZ_FN_SLOW;
    const __KVZFunction__ functions[] = {
        {"save(S,VP,I)", "I", S, KVZ_save},
        {"load(S,VP)", "I", S, KVZ_load},
        {"fopen(S,S)", "I", S, KVZ_fopen},
        {"fopen(S,S,S)", "I", S, KVZ_fopen},
        {"fopen(S,S,S,S)", "I", S, KVZ_fopen},
        {"fwrite(VP,I,I)", "I", S, KVZ_fwrite},
        {"fread(VP,I,I)", "I", S, KVZ_fread},
        {"fgetc(I)", "I", S, KVZ_fgetc},
        {"fgethandle(I)", "I", S, KVZ_fgethandle},
        {"fgets(S,I)", "S", S, KVZ_fgets},
        {"fputc(I,I)", "I", S, KVZ_fputc},
        {"fputs(S,I)", "S", S, KVZ_fputs},
        {"ftell(I)", "I", S, KVZ_ftell},
        {"fseek(I,I,I)", "I", S, KVZ_fseek},
        {"flush()", "I", 0, KVZ_flush},
        {"filelength(I)", "I", 0, KVZ_flength},
        {"flength(I)", "I", 0, KVZ_flength},
        {"feof(I)", "I", 0, KVZ_feof},
        {"fclose(I)", "I", 0, KVZ_fclose},
        {"disk_free(I)", "I", 0, KVZ_disk_free},
        {"disk_size(I)", "I", 0, KVZ_disk_size},
        {"get_dirinfo(S,I)", "I", 0, KVZ_get_dirinfo},
        {"get_fileinfo(S)", "I", 0, KVZ_get_fileinfo},
        {"setdrive(I)", "I", 0, KVZ_setdrive},
        {"getdrive()", "I", 0, KVZ_getdrive},
        {"mkdir(S)", "I", 0, KVZ_mkdir},
        {"chdir(S)", "I", 0, KVZ_chdir},
        {"rmdir(S)", "I", 0, KVZ_rmdir},
        {"remove(S)", "I", S, KVZ_remove},
        {"compress_file(S)", "I", S, KVZ_file_compress},
        {"encode_file(S,S)", "I", S, KVZ_file_encode},
        {"decode_file(S,S)", "I", S, KVZ_file_decode},
        {"uncompress_file(S)", "I", S, KVZ_file_uncompress},
        {"file_compress(S)", "I", S, KVZ_file_compress},
        {"file_decode(S,S)", "I", S, KVZ_file_decode},
        {"file_encode(S,S)", "I", S, KVZ_file_encode},
        {"file_exists(I)", "I", 0, KVZ_file_exists},
        {"file_uncompress(S)", "I", S, KVZ_file_uncompress},
        {"getcwd(S)", "S", 0, KVZ_getcwd},
        {"getwpath()", "S", 0, KVZ_getwpath},
        {NULL, NULL, 0, NULL},
    };
    const __KVZHook__ hooks[] = {
        {KVZ_HOOK_INIT, KVZ_mod_file_init},
        {KVZ_HOOK_FRAME, KVZ_mod_file_frame},
        {KVZ_HOOK_RELEASE, KVZ_mod_file_release},
        {0, NULL},
    };
    return kvz::register_module(reg, constants, kvz::Globals{kGlobals}, functions, hooks);
}
