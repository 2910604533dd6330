// The system table: desktop and frame-rate fields, the file layer with its
// two containers, compression, paths, and the recording window manager;
// and the traps that fill every unlisted slot.
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdlib>
#include <cstring>
#include <array>
#include <utility>

#include "host_impl.h"
#include "host_platform.h"
#include "kvz_little_endian.h"

#if defined(_WIN32)
#include <windows.h>
#endif

namespace kvz {

// ------------------------------------------------------------------------
// Traps
// ------------------------------------------------------------------------
namespace {

const char *const kTableNames[] = {"registrar", "runtime", "process table", "system table", "window manager"};
constexpr int kMaxSlots = 128;

template <int T, int O>
void trap() {
    fprintf(stderr, "kvzhost: unlisted %s slot +%d called\n", kTableNames[T], O * 4);
    fflush(stderr);
    abort();
}

template <int T, int... O>
constexpr std::array<void (*)(), sizeof...(O)> make_traps(std::integer_sequence<int, O...>) {
    return {{&trap<T, O>...}};
}

template <int T>
const std::array<void (*)(), kMaxSlots> &traps() {
    static const auto t = make_traps<T>(std::make_integer_sequence<int, kMaxSlots>());
    return t;
}

}  // namespace

void fill_traps(void *table, size_t bytes, const char *table_name) {
    int t = 0;
    while (t < 5 && strcmp(kTableNames[t], table_name) != 0) t++;
    const std::array<void (*)(), kMaxSlots> *a = nullptr;
    switch (t) {
        case 0: a = &traps<0>(); break;
        case 1: a = &traps<1>(); break;
        case 2: a = &traps<2>(); break;
        case 3: a = &traps<3>(); break;
        default: a = &traps<4>(); break;
    }
    void (**slots)() = (void (**)())table;
    for (size_t k = 0; k < bytes / 4 && k < kMaxSlots; k++) slots[k] = (*a)[k];
}

// ------------------------------------------------------------------------
// Containers
// ------------------------------------------------------------------------
namespace {

// Compressed container: magic, original length (little-endian), zlib stream.
const unsigned char kZMagic[8] = {'K', 'V', 'Z', 0x1A, 'Z', 'L', 'B', '1'};
// Encrypted container: magic, 16-byte key check, then the enciphered bytes.
const unsigned char kEMagic[8] = {'K', 'V', 'Z', 0x1A, 'E', 'N', 'C', '1'};
const unsigned char kCheck[16] = {'k', 'v', 'z', ' ', 'k', 'e', 'y', ' ', 'c', 'h', 'e', 'c', 'k', ' ', 'o', 'k'};

// A keyed stream cipher: xorshift64* seeded with FNV-1a of the key.
class KeyStream {
  public:
    explicit KeyStream(const std::string &key) {
        uint64_t h = 1469598103934665603ull;
        for (unsigned char c : key) h = (h ^ c) * 1099511628211ull;
        s_ = h ? h : 0x9E3779B97F4A7C15ull;
    }
    void apply(unsigned char *p, size_t n) {
        for (size_t k = 0; k < n; k++) {
            if (avail_ == 0) {
                s_ ^= s_ >> 12;
                s_ ^= s_ << 25;
                s_ ^= s_ >> 27;
                word_ = s_ * 2685821657736338717ull;
                avail_ = 8;
            }
            p[k] ^= (unsigned char)(word_ >> (8 * (8 - avail_)));
            avail_--;
        }
    }

  private:
    uint64_t s_, word_ = 0;
    int avail_ = 0;
};

bool has_magic(const std::vector<unsigned char> &b, const unsigned char *m) {
    return b.size() >= 8 && memcmp(b.data(), m, 8) == 0;
}

std::vector<unsigned char> zwrap(const std::vector<unsigned char> &plain) {
    uLongf n = compressBound(plain.size());
    std::vector<unsigned char> out(12 + n);
    memcpy(out.data(), kZMagic, 8);
    kvz::write_le32(out.data() + 8, (uint32_t)plain.size());
    compress2(out.data() + 12, &n, plain.data(), plain.size(), Z_DEFAULT_COMPRESSION);
    out.resize(12 + n);
    return out;
}

bool zunwrap(std::vector<unsigned char> &b) {
    if (b.size() < 12) return false;
    const uint32_t len = kvz::read_le32(b.data() + 8);
    // zlib expands at most about 1032:1; a larger length field is a lie.
    if ((uint64_t)len > (uint64_t)(b.size() - 12) * 1032 + 64) return false;
    std::vector<unsigned char> out(len ? len : 1);
    uLongf n = len;
    if (uncompress(out.data(), &n, b.data() + 12, b.size() - 12) != Z_OK || n != len) return false;
    out.resize(len);
    b.swap(out);
    return true;
}

std::vector<unsigned char> ewrap(const std::vector<unsigned char> &plain, const std::string &key) {
    std::vector<unsigned char> out(24 + plain.size());
    memcpy(out.data(), kEMagic, 8);
    memcpy(out.data() + 8, kCheck, 16);
    if (!plain.empty()) memcpy(out.data() + 24, plain.data(), plain.size());
    KeyStream ks(key);
    ks.apply(out.data() + 8, out.size() - 8);
    return out;
}

// Deciphers in place; with the wrong key b is left as it was.
bool eunwrap(std::vector<unsigned char> &b, const std::string &key) {
    if (b.size() < 24) return false;
    std::vector<unsigned char> plain(b.begin() + 8, b.end());
    KeyStream ks(key);
    ks.apply(plain.data(), plain.size());
    if (memcmp(plain.data(), kCheck, 16) != 0) return false;
    b.assign(plain.begin() + 16, plain.end());
    return true;
}

bool read_all(const std::string &path, std::vector<unsigned char> &out) {
    FILE *f = fopen(path.c_str(), "rb");
    if (!f) return false;
    out.clear();
    unsigned char buf[65536];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0) out.insert(out.end(), buf, buf + n);
    fclose(f);
    return true;
}

FILE *memory_file(const std::vector<unsigned char> &content) {
    FILE *f = platform::temp_file();
    if (!f) return nullptr;
    if (!content.empty()) fwrite(content.data(), 1, content.size(), f);
    rewind(f);
    return f;
}

struct HostFile {
    __KVZFile__ pub;          // must stay first: modules get its address
    FILE *fp = nullptr;
    std::string path;
    bool finish_compressed = false;   // write the container on close
    bool finish_encrypted = false;
    bool key_bad = false;            // an encrypted file opened with the wrong key
    std::string key;
};

HostFile *hf(__KVZFile__ *f) { return (HostFile *)f; }

Host &H() { return *Host::current(); }

std::string slashes(const char *name) {
    std::string s = name;
    for (char &c : s)
        if (c == '\\') c = '/';
    return s;
}

std::string resolve(const char *name) {
    std::string s = slashes(name);
    if (!s.empty() && s[0] != '/' && !H().working_path.empty()) {
        std::string base = H().working_path;
        if (base.back() != '/') base += '/';
        s = base + s;
    }
    return s;
}

// ------------------------------------------------------------------------
// System table slots
// ------------------------------------------------------------------------
int DataCompress(void *dst, int *dst_len, const void *src, int src_len) {
    if (!dst || !dst_len || (!src && src_len)) return -1;
    uLongf n = (uLongf)*dst_len;
    int r = compress2((Bytef *)dst, &n, (const Bytef *)src, (uLong)src_len, Z_DEFAULT_COMPRESSION);
    if (r != Z_OK) return r ? r : -1;
    *dst_len = (int)n;
    return 0;
}

int DataUncompress(void *dst, int *dst_len, const void *src, int src_len) {
    if (!dst || !dst_len || !src) return -1;
    uLongf n = (uLongf)*dst_len;
    int r = uncompress((Bytef *)dst, &n, (const Bytef *)src, (uLong)src_len);
    if (r != Z_OK) return r ? r : -1;
    *dst_len = (int)n;
    return 0;
}

// Path parts and joined paths hold at most 260 characters.  A longer one is
// refused (the answer is empty), never cut: a cut directory names another
// directory.
constexpr size_t kPathChars = 260;

void copy_part(char *out, const std::string &s) {
    if (!out) return;
    memcpy(out, s.c_str(), s.size() + 1);
}

void PathMake(char *path, const char *drive, const char *dir, const char *name, const char *ext) {
    if (!path) return;
    std::string s;
    if (drive && *drive) {
        s += drive;
        if (s.back() != ':') s += ':';
    }
    if (dir && *dir) {
        s += dir;
        if (s.back() != '/' && s.back() != '\\') s += '/';
    }
    if (name) s += name;
    if (ext && *ext) {
        if (*ext != '.') s += '.';
        s += ext;
    }
    copy_part(path, s.size() > kPathChars ? std::string() : s);
}

void PathSplit(const char *path, char *drive, char *dir, char *name, char *ext) {
    std::string p = path ? path : "";
    std::string d;
    if (p.size() >= 2 && p[1] == ':') {
        d = p.substr(0, 2);
        p = p.substr(2);
    }
    size_t slash = p.find_last_of("/\\");
    std::string di = slash == std::string::npos ? "" : p.substr(0, slash + 1);
    std::string rest = slash == std::string::npos ? p : p.substr(slash + 1);
    size_t dot = rest.find_last_of('.');
    std::string nm = dot == std::string::npos ? rest : rest.substr(0, dot);
    std::string ex = dot == std::string::npos ? "" : rest.substr(dot);
    if (di.size() > kPathChars || nm.size() > kPathChars || ex.size() > kPathChars) d = di = nm = ex = "";
    copy_part(drive, d);
    copy_part(dir, di);
    copy_part(name, nm);
    copy_part(ext, ex);
}

const char *FileFind(const char *name, int mode) {
    if (!name || !*name) return nullptr;
    std::string s = resolve(name);
    if (mode == 1 && access(s.c_str(), R_OK) != 0) return nullptr;
    Host::Impl &im = *impl_of_current();
    char *out = im.find_results[im.next_find];
    im.next_find = (im.next_find + 1) % 4;
    size_t n = std::min<size_t>(s.size(), sizeof im.find_results[0] - 1);
    memcpy(out, s.data(), n);
    out[n] = 0;
    return out;
}

int FileCheckName(const char *name, const char *ext) { return name && *name ? 0 : -1; }

void PrepareSoundFile(void *) {}

__KVZFile__ *FileOpen(const char *name, int mode, int binary, const char *key) {
    if (!name || !*name || mode < 1 || mode > 9) return nullptr;
    std::string path = resolve(name);
    std::string k = key && *key ? key : H().default_key;
    FILE *fp = nullptr;
    auto f = std::make_unique<HostFile>();
    memset(&f->pub, 0, sizeof f->pub);
    f->path = path;
    f->key = k;
    std::vector<unsigned char> content;
    switch (mode) {
        case 1: {
            fp = fopen(path.c_str(), "rb");
            if (!fp) return nullptr;
            unsigned char head[8];
            size_t n = fread(head, 1, 8, fp);
            rewind(fp);
            if (n == 8 && memcmp(head, kEMagic, 8) == 0) {
                read_all(path, content);
                // With the wrong key the file keeps its size but every read fails.
                if (!eunwrap(content, k)) f->key_bad = true;
                fclose(fp);
                fp = memory_file(content);
            }
            break;
        }
        case 2:
            if (!k.empty()) {
                if (FILE *probe = fopen(path.c_str(), "wb")) fclose(probe);
                else return nullptr;
                fp = platform::temp_file();
                f->finish_encrypted = true;
            } else {
                fp = fopen(path.c_str(), "wb");
            }
            break;
        case 3: fp = fopen(path.c_str(), "ab"); break;
        case 4: fp = fopen(path.c_str(), "r+b"); break;
        case 5: fp = fopen(path.c_str(), "w+b"); break;
        case 6: fp = fopen(path.c_str(), "a+b"); break;
        case 7:
        case 9: {
            bool exists = read_all(path, content);
            if (!exists && mode == 7) return nullptr;
            if (has_magic(content, kEMagic) && !eunwrap(content, k)) {
                if (mode == 9) return nullptr;   // appending would destroy it
                f->key_bad = true;
            }
            if (!f->key_bad && has_magic(content, kZMagic) && !zunwrap(content)) {
                if (mode == 7) return nullptr;
                content.clear();
            }
            fp = memory_file(content);
            if (fp && mode == 9) {
                fseek(fp, 0, SEEK_END);
                f->finish_compressed = true;
                f->finish_encrypted = !k.empty();
            }
            break;
        }
        case 8: {
            if (FILE *probe = fopen(path.c_str(), "wb")) fclose(probe);
            else return nullptr;
            fp = platform::temp_file();
            f->finish_compressed = true;
            f->finish_encrypted = !k.empty();
            break;
        }
    }
    if (!fp) return nullptr;
    f->fp = fp;
    f->pub.unbuffered = 0;
    f->pub.hostMode = mode;
    f->pub.textFlag = binary ? 0 : 1;
    f->pub.osHandle = fp;
    return &f.release()->pub;
}

int FileRead(void *buffer, int size, int count, int flag, __KVZFile__ *f) {
    if (!f || !buffer || size <= 0 || count <= 0 || hf(f)->key_bad) return 0;
    return (int)fread(buffer, (size_t)size, (size_t)count, hf(f)->fp);
}

int FileWrite(const void *buffer, int size, int count, int flag, __KVZFile__ *f) {
    if (!f || !buffer || size <= 0 || count <= 0) return 0;
    return (int)fwrite(buffer, (size_t)size, (size_t)count, hf(f)->fp);
}

int FileGetChar(__KVZFile__ *f) { return !f || hf(f)->key_bad ? EOF : fgetc(hf(f)->fp); }

int FileGetLine(char *buffer, int length, int flag, __KVZFile__ *f) {
    if (!f || !buffer || length <= 0 || hf(f)->key_bad) return 0;
    return fgets(buffer, length, hf(f)->fp) ? 1 : 0;
}

int FilePutChar(int c, __KVZFile__ *f) { return f ? fputc(c, hf(f)->fp) : EOF; }

int FilePutText(const char *text, int flag, __KVZFile__ *f) {
    if (!f || !text) return 0;
    return fputs(text, hf(f)->fp) >= 0 ? 1 : 0;
}

int FileSeek(__KVZFile__ *f, int offset, int whence) {
    if (!f) return -1;
    int w = whence == 1 ? SEEK_CUR : whence == 2 ? SEEK_END : SEEK_SET;
    return fseek(hf(f)->fp, offset, w) == 0 ? 0 : -1;
}

int FileTell(__KVZFile__ *f) { return f ? (int)ftell(hf(f)->fp) : -1; }

int FileEof(__KVZFile__ *f) {
    if (!f || hf(f)->key_bad) return 1;
    FILE *fp = hf(f)->fp;
    int c = fgetc(fp);
    if (c == EOF) return 1;
    ungetc(c, fp);
    return 0;
}

int FileClose(__KVZFile__ *f) {
    if (!f) return -1;
    std::unique_ptr<HostFile> h(hf(f));
    int r = 0;
    if (h->finish_compressed || h->finish_encrypted) {
        std::vector<unsigned char> plain;
        fflush(h->fp);
        long n = (fseek(h->fp, 0, SEEK_END), ftell(h->fp));
        rewind(h->fp);
        plain.resize(n > 0 ? (size_t)n : 0);
        if (!plain.empty() && fread(plain.data(), 1, plain.size(), h->fp) != plain.size()) r = -1;
        std::vector<unsigned char> out = h->finish_compressed ? zwrap(plain) : plain;
        if (h->finish_encrypted) out = ewrap(out, h->key);
        FILE *o = fopen(h->path.c_str(), "wb");
        if (!o || fwrite(out.data(), 1, out.size(), o) != out.size()) r = -1;
        if (o && fclose(o) != 0) r = -1;
    }
    if (fclose(h->fp) != 0) r = -1;
    return r;
}

int FileReadOp(void *buffer, int size, int count, int flag, __KVZFile__ *f) {
    return FileRead(buffer, size, count, flag, f);
}

int EnableKeyShortcut(int key) { H().key_shortcuts.push_back(key); return 1; }
int DisableKeyShortcut(int key) { H().key_shortcuts.push_back(-key); return 1; }
void HideSystemMouse() { H().system_mouse_shown = false; }
void ShowSystemMouse() { H().system_mouse_shown = true; }
int IsSystemMouseShown() { return H().system_mouse_shown; }
int IsSystemMouseVisible() { return H().system_mouse_shown; }

void SetFps(int fps, int skip) {
    H().set_fps_calls.push_back({fps, skip});
    H().system()->fpsSetting = fps;
}

void RequestExit(int code) { H().exit_requests.push_back(code); }

// ------------------------------------------------------------------------
// Window manager: every call is recorded; answers come from the Host.
// ------------------------------------------------------------------------
int wm(const char *name, int answer = 1) {
    H().wm_calls.push_back(name);
    return answer;
}

#if defined(_WIN32)
// The Windows host has a real program window, made at the first question
// for it, which Direct3D presents into and DirectInput reads from.
HWND program_window = nullptr;

LRESULT CALLBACK window_procedure(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_CLOSE) return 0;  // the program ends itself, not the window
    return DefWindowProcA(w, msg, wp, lp);
}

HWND make_program_window() {
    if (program_window) return program_window;
    WNDCLASSA wc = {};
    wc.lpfnWndProc = window_procedure;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.lpszClassName = "KVZHostWindow";
    RegisterClassA(&wc);
    program_window = CreateWindowExA(0, "KVZHostWindow", "kvzhost", WS_OVERLAPPEDWINDOW, 0, 0, H().wm_w, H().wm_h,
                                     nullptr, nullptr, wc.hInstance, nullptr);
    return program_window;
}

void *GetInstanceHandle() { wm("GetInstanceHandle"); return (void *)GetModuleHandleA(nullptr); }
void *GetWindowHandle() { wm("GetWindowHandle"); return (void *)make_program_window(); }
void WindowRefresh() {
    wm("WindowRefresh");
    if (program_window) UpdateWindow(program_window);
}
#else
void *GetInstanceHandle() { wm("GetInstanceHandle"); return nullptr; }
void *GetWindowHandle() { wm("GetWindowHandle"); return nullptr; }
void WindowRefresh() { wm("WindowRefresh"); }
#endif
int ResetInputState() { return wm("ResetInputState"); }
void ShowMessage(const char *text, const char *caption) {
    H().messages.push_back({text ? text : "", caption ? caption : ""});
    wm("ShowMessage");
}
int WindowClose() { return wm("WindowClose"); }
void WindowGetPos(int *x, int *y) {
    wm("WindowGetPos");
    if (x) *x = H().wm_x;
    if (y) *y = H().wm_y;
}
void WindowGetSize(int *w, int *h) {
    wm("WindowGetSize");
    if (w) *w = H().wm_w;
    if (h) *h = H().wm_h;
}
int WindowHide() { H().wm_visible = 0; return wm("WindowHide"); }
int WindowHideFrame() { H().wm_frameless = 1; return wm("WindowHideFrame"); }
int WindowIsFrameless() { return wm("WindowIsFrameless", H().wm_frameless); }
int WindowIsMinimized() { return wm("WindowIsMinimized", H().wm_minimized); }
int WindowIsVisible() { return wm("WindowIsVisible", H().wm_visible); }
int WindowMinimize() { H().wm_minimized = 1; return wm("WindowMinimize"); }
int WindowSetVisible(int v) {
    H().wm_visible = v != 0;
#if defined(_WIN32)
    if (program_window) ShowWindow(program_window, v ? SW_SHOW : SW_HIDE);
#endif
    H().wm_calls.push_back("WindowSetVisible:" + std::to_string(v));
    return 1;
}
int WindowMove(int x, int y) {
    H().wm_x = x;
    H().wm_y = y;
    H().wm_calls.push_back("WindowMove:" + std::to_string(x) + "," + std::to_string(y));
    return 1;
}
int WindowRestore() { H().wm_minimized = 0; return wm("WindowRestore"); }
int WindowShow() { H().wm_visible = 1; return wm("WindowShow"); }
int WindowShowFrame() { H().wm_frameless = 0; return wm("WindowShowFrame"); }
int WindowSetTitle(const char *t) {
    H().wm_calls.push_back(std::string("WindowSetTitle:") + (t ? t : ""));
    return 1;
}
void DesktopGetSize(int *w, int *h) {
    wm("DesktopGetSize");
    if (w) *w = H().system()->desktopWidth;
    if (h) *h = H().system()->desktopHeight;
}

}  // namespace

void Host::Impl::init_system() {
    __KVZWindowManager__ &w = wm;
    fill_traps(&w, sizeof w, "window manager");
    w.GetInstanceHandle = GetInstanceHandle;
    w.GetWindowHandle = GetWindowHandle;
    w.WindowRefresh = WindowRefresh;
    w.ResetInputState = ResetInputState;
    w.ShowMessage = ShowMessage;
    w.WindowClose = WindowClose;
    w.WindowGetPos = WindowGetPos;
    w.WindowGetSize = WindowGetSize;
    w.WindowHide = WindowHide;
    w.WindowHideFrame = WindowHideFrame;
    w.WindowIsFrameless = WindowIsFrameless;
    w.WindowIsMinimized = WindowIsMinimized;
    w.WindowIsVisible = WindowIsVisible;
    w.WindowMinimize = WindowMinimize;
    w.WindowSetVisible = WindowSetVisible;
    w.WindowMove = WindowMove;
    w.WindowRestore = WindowRestore;
    w.WindowShow = WindowShow;
    w.WindowShowFrame = WindowShowFrame;
    w.WindowSetTitle = WindowSetTitle;
    w.DesktopGetSize = DesktopGetSize;

    __KVZDeviceSystem__ &s = system;
    fill_traps(&s, sizeof s, "system table");
    s.desktopWidth = 1920;
    s.desktopHeight = 1080;
    s.desktopBpp = 32;
    s.fullScreen = &host->full_screen;
    s.fpsSetting = 0;
    s.reserved20 = 0;
    s.currentFps = &host->current_fps;
    s.skipDraw = &host->skip_draw;
    memset(s.exitMessage, 0, sizeof s.exitMessage);
    s.windowManager = &wm;
    s.DataCompress = DataCompress;
    s.DataUncompress = DataUncompress;
    s.PathMake = PathMake;
    s.PathSplit = PathSplit;
    s.FileFind = FileFind;
    s.FileCheckName = FileCheckName;
    s.PrepareSoundFile = PrepareSoundFile;
    s.FileOpen = FileOpen;
    s.FileRead = FileRead;
    s.FileWrite = FileWrite;
    s.FileGetChar = FileGetChar;
    s.FileGetLine = FileGetLine;
    s.FilePutChar = FilePutChar;
    s.FilePutText = FilePutText;
    s.FileReadOp = FileReadOp;
    s.FileSeek = FileSeek;
    s.FileTell = FileTell;
    s.FileEof = FileEof;
    s.FileClose = FileClose;
    s.GetFileHandle = nullptr;
    s.GetFileRealHandle = nullptr;
    s.EnableKeyShortcut = EnableKeyShortcut;
    s.DisableKeyShortcut = DisableKeyShortcut;
    s.HideSystemMouse = HideSystemMouse;
    s.ShowSystemMouse = ShowSystemMouse;
    s.IsSystemMouseShown = IsSystemMouseShown;
    s.IsSystemMouseVisible = IsSystemMouseVisible;
    s.SetFps = SetFps;
    s.RequestExit = RequestExit;
}

}  // namespace kvz
