// File module, second half: file and directory queries, the directory list,
// deleting by pattern, the working directory, and the four operations that
// rewrite files in place (compression through the host's compressor and
// encoding with the byte generator).
#include <limits.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#include <algorithm>
#include <string>
#include <vector>

#include "file.h"
#include "file_platform.h"
#include "kvz_little_endian.h"
#include "rnd_coder.h"

using namespace kvzfile;
using Matches = std::vector<std::string>;

static __KVZDeviceSystem__ *sys() { return kvzre->deviceSystem; }

#define PART_BYTES 261

// ---------------------------------------------------------------------------
// Patterns
// ---------------------------------------------------------------------------

// The glob pattern of a file pattern: each letter becomes a class of both
// cases, backslashes become slashes, and a final "*.*" becomes "*".  The
// caller frees the result.
static char *create_matchpattern_path(const char *pattern)
{
    size_t n = strlen(pattern);
    if (n >= 3 && strcmp(pattern + n - 3, "*.*") == 0) n -= 2;
    char *out = (char *)malloc(4 * n + 1);
    if (!out) return NULL;
    char *o = out;
    for (size_t i = 0; i < n; i++) {
        char c = pattern[i];
        char lo = (char)(c | 32);
        if (lo >= 'a' && lo <= 'z') {
            *o++ = '[';
            *o++ = lo;
            *o++ = (char)(lo - 32);
            *o++ = ']';
        } else {
            *o++ = c == '\\' ? '/' : c;
        }
    }
    *o = 0;
    return out;
}

static const char *base_name(const char *path)
{
    const char *b = path;
    for (const char *c = path; *c; c++)
        if (is_separator(*c)) b = c + 1;
    return b;
}

// "." and "..": the directory itself and its parent.
static bool is_dot_entry(const char *path)
{
    const char *b = base_name(path);
    return strcmp(b, ".") == 0 || strcmp(b, "..") == 0;
}

static bool is_dot_match(const std::string &path) { return is_dot_entry(path.c_str()); }

enum { MATCH_SORTED = 1, MATCH_HIDDEN = 2 };

// Expands a file pattern; false when nothing matches (m is then empty).
static bool match_files(const char *pattern, int how, Matches *m)
{
    m->clear();
    char *mp = create_matchpattern_path(pattern);
    if (!mp) return false;
    bool found = glob_paths(mp, how & MATCH_SORTED, how & MATCH_HIDDEN, m);
    // Letting a wildcard take a leading period also lets it take "." and
    // "..": keep those only where the plain expansion has them too, that
    // is where the pattern writes the period out (".*", "sub/..").
    if (found && (how & MATCH_HIDDEN) && std::any_of(m->begin(), m->end(), is_dot_match)) {
        Matches plain;
        glob_paths(mp, false, false, &plain);
        auto taken_by_wildcard = [&plain](const std::string &p) {
            return is_dot_match(p) && std::find(plain.begin(), plain.end(), p) == plain.end();
        };
        m->erase(std::remove_if(m->begin(), m->end(), taken_by_wildcard), m->end());
        found = !m->empty();
    }
    free(mp);
    if (!found) m->clear();
    return found;
}

static bool is_dir(const char *path)
{
    PathStatus st;
    return path_status(path, &st) && st.dir;
}

// Copies src into a script string, as much as the string holds.
static void put_text(char *dst, const char *src)
{
    if (!dst) return;
    int cap = kvzre->GetStringCapacity(dst);
    if (cap <= 0) { if (cap == 0) dst[0] = 0; return; }
    size_t n = strlen(src);
    if (n > (size_t)cap) n = (size_t)cap;
    memcpy(dst, src, n);
    dst[n] = 0;
}

static void put_int(int32_t *dst, int32_t v) { if (dst) *dst = v; }

// ---------------------------------------------------------------------------
// Directory list
// ---------------------------------------------------------------------------
#define DIRINFO_ENTRY 260
#define DIRINFO_NAME_MAX 255
#define DIRINFO_FIRST 1025
#define DIRINFO_STEP 256

static char *dirinfo_names;
static char **dirinfo_name;
static int dirinfo_files;
static int dirinfo_capacity;

static void no_memory() { kvzre->FatalError(2, "KVZ_mod_file: No enough memory to create info buffers"); }

void dirinfo_create(void)
{
    dirinfo_names = (char *)calloc(DIRINFO_FIRST, DIRINFO_ENTRY);
    dirinfo_name = (char **)calloc(DIRINFO_FIRST, sizeof(char *));
    dirinfo_files = 0;
    dirinfo_capacity = DIRINFO_FIRST;
    if (!dirinfo_names || !dirinfo_name) {
        dirinfo_capacity = 0;
        no_memory();
    }
}

void dirinfo_destroy(void)
{
    free(dirinfo_names);
    free(dirinfo_name);
    dirinfo_names = NULL;
    dirinfo_name = NULL;
    dirinfo_files = 0;
    dirinfo_capacity = 0;
}

static bool dirinfo_grow()
{
    int cap = dirinfo_capacity + DIRINFO_STEP;
    char *names = (char *)calloc((size_t)cap, DIRINFO_ENTRY);
    char **table = (char **)calloc((size_t)cap, sizeof(char *));
    if (!names || !table) {
        free(names);
        free(table);
        no_memory();
        return false;
    }
    if (dirinfo_names) memcpy(names, dirinfo_names, (size_t)dirinfo_capacity * DIRINFO_ENTRY);
    free(dirinfo_names);
    free(dirinfo_name);
    dirinfo_names = names;
    dirinfo_name = table;
    dirinfo_capacity = cap;
    return true;
}

void dirinfo_publish(void)
{
    put_int(file_globals.dir_files, dirinfo_files);
    put_int(file_globals.dir_name, (int32_t)(uintptr_t)dirinfo_name);
}

int KVZ_get_dirinfo(void)
{
    kvz::TextArg pattern_arg;
    int32_t attrib;
    kvz::pop_args(kvzre, pattern_arg, attrib);
    const char *pattern = pattern_arg.c_str();
    if (attrib == FILE_ATTR_VOLID) return push(0);

    dirinfo_files = 0;
    if (dirinfo_names) memset(dirinfo_names, 0, (size_t)dirinfo_capacity * DIRINFO_ENTRY);
    if (dirinfo_name) memset(dirinfo_name, 0, (size_t)dirinfo_capacity * sizeof(char *));

    Matches g;
    if (match_files(pattern, MATCH_SORTED | MATCH_HIDDEN, &g)) {
        for (size_t i = 0; i < g.size(); i++) {
            const char *path = g[i].c_str();
            const char *name = base_name(path);
            bool dir = is_dir(path);
            bool hidden = name[0] == '.';
            if (dir && !(attrib & FILE_ATTR_SUBDIR)) continue;
            if (hidden && !(attrib & FILE_ATTR_HIDDEN)) continue;
            if (dirinfo_files >= dirinfo_capacity && !dirinfo_grow()) break;
            char *entry = dirinfo_names + (size_t)dirinfo_files * DIRINFO_ENTRY;
            strncpy(entry, name, DIRINFO_NAME_MAX);
            dirinfo_files++;
        }
    }
    for (int i = 0; i < dirinfo_files; i++) dirinfo_name[i] = dirinfo_names + (size_t)i * DIRINFO_ENTRY;
    dirinfo_publish();
    return push(dirinfo_files);
}

// ---------------------------------------------------------------------------
// One file
// ---------------------------------------------------------------------------
int KVZ_get_fileinfo(void)
{
    const kvz::TextArg path_text = kvz::pop_text(kvzre);
    const char *path = path_text.c_str();
    std::string resolved;
    Matches g;
    if (!path_text.word() || !resolve_path(path, &resolved) || !match_files(path, 0, &g)) return push(0);

    char drive[PART_BYTES], dir[PART_BYTES], name[PART_BYTES], ext[PART_BYTES];
    sys()->PathSplit(resolved.c_str(), drive, dir, name, ext);
    // The file the resolved path names (the match may differ in case only).
    PathStatus st;
    if (!path_status(resolved.c_str(), &st)) return push(0);

    int u = file_unit();
    int64_t units = (st.size + u - 1) / u;
    struct tm tmv = {};
    local_time(st.modified, &tmv);

    // Hidden is a property of the file's own name, not of how the path
    // was written ("./x" and "../x" are not hidden files).
    int attrib = 0;
    if (st.regular) attrib |= FILE_ATTR_ARCH;
    if (st.dir) attrib |= FILE_ATTR_SUBDIR;
    if (base_name(resolved.c_str())[0] == '.') attrib |= FILE_ATTR_HIDDEN;
    if (st.perm == 0444 || st.perm == 0544) attrib |= FILE_ATTR_RDONLY;

    FileGlobals &fg = file_globals;
    put_text(fg.fullpath, resolved.c_str());
    put_int(fg.drive, 0);
    put_text(fg.dir, dir);
    put_text(fg.name, name);
    put_text(fg.ext, ext);
    put_int(fg.size, units > INT_MAX ? INT_MAX : (int32_t)units);
    put_int(fg.day, tmv.tm_mday);
    put_int(fg.month, tmv.tm_mon + 1);
    put_int(fg.year, tmv.tm_year + 1900);
    put_int(fg.hour, tmv.tm_hour);
    put_int(fg.min, tmv.tm_min);
    put_int(fg.sec, tmv.tm_sec);
    put_int(fg.attrib, attrib);
    return push(1);
}

// ---------------------------------------------------------------------------
// Directories and removal
// ---------------------------------------------------------------------------

// A path argument: NULL for a one-character value or an unusable text.
static const char *path_arg()
{
    const kvz::TextArg t = kvz::pop_text_word(kvzre);
    if (t.is_char() || kvzre->IsNullString(t.c_str())) return NULL;
    return t.c_str();
}

// A copy of the path with slashes for backslashes; the caller frees it.
static char *slashed(const char *path)
{
    char *p = strdup(path);
    if (p)
        for (char *c = p; *c; c++)
            if (*c == '\\') *c = '/';
    return p;
}

enum { DIR_MAKE, DIR_CHANGE, DIR_REMOVE };

template <int Op>
static int dir_op()
{
    const char *arg = path_arg();
    if (!arg) return fail();
    char *p = slashed(arg);
    if (!p) return push(0);
    bool ok;
    if (Op == DIR_MAKE) {
        // One trailing slash or backslash goes: from the argument itself
        // where it is a string variable (which the module may change; a
        // constant text stays as it is), and from the copy always.
        size_t n = strlen(p);
        if (n && p[n - 1] == '/') {
            p[n - 1] = 0;
            if (kvzre->IsStringVar(arg)) ((char *)arg)[n - 1] = 0;
        }
        ok = make_dir(p);
    } else if (Op == DIR_CHANGE) {
        ok = change_dir(p);
    } else {
        ok = remove_dir(p);
    }
    free(p);
    return push(ok);
}

int KVZ_mkdir(void) { return dir_op<DIR_MAKE>(); }
int KVZ_chdir(void) { return dir_op<DIR_CHANGE>(); }
int KVZ_rmdir(void) { return dir_op<DIR_REMOVE>(); }

int KVZ_remove(void)
{
    const char *pattern = path_arg();
    if (!pattern) return fail();
    Matches g;
    if (!match_files(pattern, 0, &g)) return push(0);
    int ok = 0;
    if (is_dir(g[0].c_str())) {
        ok = remove_dir(g[0].c_str());
    } else {
        for (size_t i = 0; i < g.size(); i++) ok = remove_file(g[i].c_str());
    }
    return push(ok);
}

// ---------------------------------------------------------------------------
// Working directory and drives
// ---------------------------------------------------------------------------
static char program_path[PART_BYTES];
static char program_dir[PART_BYTES];

void workdir_read(void)
{
    work_dir(program_path, sizeof program_path);
    sys()->PathSplit(program_path, NULL, program_dir, NULL, NULL);
}

int KVZ_getcwd(void)
{
    const kvz::TextArg dest_arg = kvz::pop_text_word(kvzre);
    bool fresh = dest_arg.word() == 0;
    char *dest;
    int room = 256;
    if (fresh) {
        dest = kvzre->GetStringBuffer();
    } else {
        if (dest_arg.is_char() || !kvzre->IsStringVar(dest_arg.c_str())) return push(0);
        dest = const_cast<char *>(dest_arg.c_str());
        int cap = kvzre->GetStringCapacity(dest) + 1;
        if (cap < room) room = cap;
    }
    workdir_read();
    size_t n = strlen(program_path);
    if (n > (size_t)room - 1) n = (size_t)room - 1;
    memcpy(dest, program_path, n);
    dest[n] = 0;
    if (fresh) kvzre->CommitStringBuffer();
    kvzre->PushString(dest);
    return (int)(uintptr_t)dest;
}

int KVZ_getwpath(void)
{
    char *out = kvzre->GetStringBuffer();
    const char *wp = kvzre->GetWorkingPath();
    if (!wp) wp = "";
    strncpy(out, wp, 1023);
    out[1023] = 0;
    kvzre->CommitStringBuffer();
    kvzre->PushString(out);
    return (int)(uintptr_t)out;
}

// The module knows no drive letters: drives 1..26 are accepted, and their
// sizes are unknown (-1).
static bool drive_ok(int32_t n) { return n >= 1 && n <= 26; }
int KVZ_getdrive(void) { return push(0); }
int KVZ_setdrive(void) { return drive_ok(kvz::pop<int32_t>(kvzre)) ? push(0) : fail(); }
int KVZ_disk_size(void) { return drive_ok(kvz::pop<int32_t>(kvzre)) ? push(-1) : fail(); }
int KVZ_disk_free(void) { return drive_ok(kvz::pop<int32_t>(kvzre)) ? push(-1) : fail(); }

// ---------------------------------------------------------------------------
// Files rewritten in place
// ---------------------------------------------------------------------------
static const uint8_t kCompressedSig[8] = {'z', 'x', '!', 0x1A, 0x0D, 0x0A, 0xFF, 0x00};
static const uint8_t kEncodedSig[8] = {'d', 'j', '!', 0x1A, 0x0D, 0x0A, 0xFF, 0x00};
#define COMPRESSED_HEADER 12
// Added to the data length to seed the generator for encoding.
#define FILE_CODER_SEED 0x66696C31

enum RewriteOp { OP_COMPRESS, OP_UNCOMPRESS, OP_ENCODE, OP_DECODE };

struct RewriteKind {
    const char *name;        // for RuntimeError
    const char *safety_ext;  // extension of the safety copy
    bool keyed;
};

static const RewriteKind kRewrite[4] = {
    {"FILE_COMPRESS", "ZX!", false},
    {"FILE_UNCOMPRESS", "ZX!", false},
    {"FILE_ENCODE", "dj!", true},
    {"FILE_DECODE", "dj!", true},
};

// Outcome of one file: rewritten, a silent stop (already in the target form,
// not in the source form, too little gain), or a reported failure code.
enum { REWRITE_DONE = 0, REWRITE_STOP = -1 };

struct Bytes {
    uint8_t *data = NULL;
    size_t size = 0;
    ~Bytes() { free(data); }
    bool alloc(size_t n) { data = (uint8_t *)malloc(n ? n : 1); size = n; return data != NULL; }
};

static bool has_sig(const Bytes &b, const uint8_t *sig) { return b.size >= 8 && memcmp(b.data, sig, 8) == 0; }

static int read_whole(const char *path, Bytes &in)
{
    __KVZFile__ *r = sys()->FileOpen(path, 1, 1, NULL);
    if (!r) return FILE_ERR_REWRITE;
    sys()->FileSeek(r, 0, 2);
    int len = sys()->FileTell(r);
    sys()->FileSeek(r, 0, 0);
    if (len < 0) { sys()->FileClose(r); return FILE_ERR_REWRITE; }
    if (!in.alloc((size_t)len)) { sys()->FileClose(r); return FILE_ERR_NOMEM; }
    int n = len ? sys()->FileRead(in.data, 1, len, r->textFlag != 0, r) : 0;
    sys()->FileClose(r);
    return n == len ? 0 : FILE_ERR_LOAD_SHORT;
}

// The new content of a file, from its old content.
static int transform(RewriteOp op, const Bytes &in, const char *key, Bytes &out)
{
    uint32_t len = (uint32_t)in.size;
    switch (op) {
        case OP_COMPRESS: {
            if (has_sig(in, kCompressedSig)) return REWRITE_STOP;
            uint64_t cap = (uint64_t)len + len / 100 + 256;
            if (cap > INT_MAX || !out.alloc(COMPRESSED_HEADER + (size_t)cap)) return FILE_ERR_NOMEM;
            int size = (int)cap;
            if (sys()->DataCompress(out.data + COMPRESSED_HEADER, &size, in.data, (int)len) != 0 || size < 0)
                return FILE_ERR_NOMEM;
            if (!(len - COMPRESSED_HEADER > (uint32_t)size)) return REWRITE_STOP;
            memcpy(out.data, kCompressedSig, 8);
            kvz::write_le32(out.data + 8, len);
            out.size = COMPRESSED_HEADER + (size_t)size;
            return REWRITE_DONE;
        }
        case OP_UNCOMPRESS: {
            if (!has_sig(in, kCompressedSig)) return REWRITE_STOP;
            // A file cut short inside its header, or whose stream does not
            // give back exactly the length its header states, is damaged.
            if (in.size < COMPRESSED_HEADER) return FILE_ERR_NOMEM;
            uint32_t n = kvz::read_le32(in.data + 8);
            // zlib expands at most about 1032:1: a larger stated length is
            // refused before anything is allocated for it.
            uint64_t most = (uint64_t)(len - COMPRESSED_HEADER) * 1032 + 64;
            if (n > INT_MAX || n > most || !out.alloc(n)) return FILE_ERR_NOMEM;
            int size = (int)n;
            if (sys()->DataUncompress(out.data, &size, in.data + COMPRESSED_HEADER,
                                      (int)(len - COMPRESSED_HEADER)) != 0 ||
                (uint32_t)size != n)
                return FILE_ERR_NOMEM;
            return REWRITE_DONE;
        }
        case OP_ENCODE: {
            if (has_sig(in, kEncodedSig)) return REWRITE_STOP;
            if (!out.alloc((size_t)len + 8)) return FILE_ERR_NOMEM;
            memcpy(out.data, kEncodedSig, 8);
            if (len) memcpy(out.data + 8, in.data, len);
            init_rnd_coder((int32_t)(len + FILE_CODER_SEED), key);
            rnd_apply(rseed, out.data + 8, len);
            return REWRITE_DONE;
        }
        case OP_DECODE: {
            if (!has_sig(in, kEncodedSig)) return REWRITE_STOP;
            if (!out.alloc((size_t)len - 8)) return FILE_ERR_NOMEM;
            if (len > 8) memcpy(out.data, in.data + 8, len - 8);
            init_rnd_coder((int32_t)((len - 8) + FILE_CODER_SEED), key);
            rnd_apply(rseed, out.data, len - 8);
            return REWRITE_DONE;
        }
    }
    return REWRITE_STOP;
}

// The name of the safety copy: the file with its extension replaced, made
// unique so that no other file is overwritten (or later deleted) with it.
// A path the host's path functions cannot hold whole (they refuse rather
// than cut) gets no safety copy: the file is not rewritten.
static bool safety_name(const char *path, const char *ext, char *out)
{
    char drive[PART_BYTES], dir[PART_BYTES], name[PART_BYTES], old_ext[PART_BYTES];
    sys()->PathSplit(path, drive, dir, name, old_ext);
    // The copy must sit beside the file: same directory, no slash after it.
    const char *slash = strrchr(path, '/');
    const char *bslash = strrchr(path, '\\');
    if (bslash > slash) slash = bslash;
    size_t dir_len = slash ? (size_t)(slash - path) + 1 : 0;
    char e[PART_BYTES];
    for (int k = 0; k < 10000; k++) {
        if (k == 0) snprintf(e, sizeof e, "%s", ext);
        else snprintf(e, sizeof e, "%s%d", ext, k);
        sys()->PathMake(out, drive, dir, name, e);
        if (strlen(out) <= dir_len || strncmp(out, path, dir_len) != 0 ||
            strpbrk(out + dir_len, "/\\"))
            return false;
        if (!path_exists(out)) return true;
    }
    return false;
}

// Rewrites one file.  Its old content stays, as the safety copy, until the
// new content has been written and closed; on any failure the copy is put
// back under the file's name.
static int rewrite_file(RewriteOp op, const char *path, const char *key)
{
    Bytes in, out;
    int rc = read_whole(path, in);
    if (rc) return rc;
    rc = transform(op, in, key, out);
    if (rc) return rc;

    // PathMake writes at most a part's length.
    char safety[PART_BYTES];
    if (!safety_name(path, kRewrite[op].safety_ext, safety)) return FILE_ERR_REWRITE;
    if (!rename_path(path, safety)) return FILE_ERR_REWRITE;
    __KVZFile__ *w = sys()->FileOpen(path, 2, 1, NULL);
    if (!w) {
        rename_path(safety, path);
        return FILE_ERR_REWRITE;
    }
    int n = out.size ? sys()->FileWrite(out.data, 1, (int)out.size, 0, w) : 0;
    int closed = sys()->FileClose(w);
    if (n != (int)out.size || closed != 0) {
        remove_file(path);
        rename_path(safety, path);
        return FILE_ERR_REWRITE;
    }
    remove_file(safety);
    return REWRITE_DONE;
}

// The loop shared by the four operations: every match of the pattern in
// turn (the pattern itself when nothing matches), stopping at the first
// file that is not rewritten.
static int rewrite_files(RewriteOp op)
{
    const kvz::TextArg key_arg = kvz::pop_text_if(kvzre, kRewrite[op].keyed);
    const kvz::TextArg pattern_arg = kvz::pop_text(kvzre);
    const char *key = key_arg.c_str(), *pattern = pattern_arg.c_str();

    Matches list;
    bool matched = match_files(pattern, 0, &list);
    if (!matched) list.assign(1, pattern);

    int done = 0, rc = REWRITE_DONE;
    for (size_t i = 0; i < list.size() && rc == REWRITE_DONE; i++) {
        const char *p = list[i].c_str();
        if (matched && (is_dot_entry(p) || is_dir(p))) continue;
        rc = rewrite_file(op, p, key);
        if (rc == REWRITE_DONE) done++;
    }

    if (rc == REWRITE_STOP) return fail();
    if (rc != REWRITE_DONE) {
        kvz::report_text(rc, kRewrite[op].name, 1, pattern);
        return fail();
    }
    return push(done);
}

int KVZ_file_compress(void) { return rewrite_files(OP_COMPRESS); }
int KVZ_file_uncompress(void) { return rewrite_files(OP_UNCOMPRESS); }
int KVZ_file_encode(void) { return rewrite_files(OP_ENCODE); }
int KVZ_file_decode(void) { return rewrite_files(OP_DECODE); }
