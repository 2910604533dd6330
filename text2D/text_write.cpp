// "write" and its typed forms: a new text (or, under the overwrite
// behaviour, the text standing at the same place) showing a string or the
// value of a script variable, followed at every drawing with mode 1.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "text2d.h"

namespace {

// Pops one script call's arguments, checks them, finds a slot in the text list and fills it with a
// formatted value or a string. The entry points at the end differ only in the Kind they hand to
// write_value, which asks pop_pointer for the variable and info_of for the text's type.
// choose_slot then names a free slot, a new one or the text to replace. The finished text keeps
// the address of its variable, so that variable must outlive a text that follows it. The behaviour
// setters at the bottom change the shared writer_behaviour that choose_slot reads.
enum class Kind { String, SByte, Byte, Short, Word, Int, Dword, VoidPtr, Float, Double };

struct KindInfo {
    int32_t type;         // the text's type when it follows its variable
    int32_t is_unsigned;
};

// Signed and unsigned kinds of one width share a type, so is_unsigned alone tells them apart: a
// Byte holding 200 would otherwise show as -56. Dword and VoidPtr give the same answer.
KindInfo info_of(Kind k) {
    switch (k) {
    case Kind::String: return {kTextStrVar, 0};
    case Kind::SByte: return {kTextInt8, 0};
    case Kind::Byte: return {kTextInt8, 1};
    case Kind::Short: return {kTextInt16, 0};
    case Kind::Word: return {kTextInt16, 1};
    case Kind::Int: return {kTextInt32, 0};
    case Kind::Dword: return {kTextInt32, 1};
    case Kind::VoidPtr: return {kTextInt32, 1};
    case Kind::Float: return {kTextFloat, 0};
    case Kind::Double: return {kTextDouble, 0};
    }
    return {0, 0};
}

// Takes exactly one argument for every kind but String, whose text write_value pops with
// pop_text_word; the default branch pops nothing.
void *pop_pointer(Kind k) {
    switch (k) {
    case Kind::SByte: return kvz::pop<int8_t *>(kvzre);
    case Kind::Byte: return kvz::pop<uint8_t *>(kvzre);
    case Kind::Short: return kvz::pop<int16_t *>(kvzre);
    case Kind::Word: return kvz::pop<uint16_t *>(kvzre);
    case Kind::Int: return kvz::pop<int32_t *>(kvzre);
    case Kind::Dword: return kvz::pop<uint32_t *>(kvzre);
    case Kind::VoidPtr: return kvz::pop<uint8_t *>(kvzre);
    case Kind::Float: return kvz::pop<float *>(kvzre);
    case Kind::Double: return kvz::pop<double *>(kvzre);
    default: return nullptr;
    }
}

// The slot a write takes: -1 when the list cannot grow; *overwrite tells
// that the slot holds the text being replaced.
int choose_slot(int x, int y, int align, bool *overwrite) {
    *overwrite = false;
    int k = 0;
    if (writer_behaviour == 2) {
        for (; k < max_text && text[k].used; k++)
            if (text[k].align == align && text[k].blit.x == x && text[k].blit.y == y) {
                *overwrite = true;
                return k;
            }
    } else {
        while (k < max_text && text[k].used) k++;
    }
    // Both scans stop at the first unused slot, so k below max_text names a free one. The old size
    // is saved before the list grows because it is the index of the first slot added.
    if (k < max_text) return k;
    int first_new = max_text;
    return ResizeTextList() ? first_new : -1;
}

// Formats a number into the text's buffer, which grows to fit.
template <typename... A>
bool print(__KVZText2D__ &t, const char *fmt, A... a) {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
#pragma GCC diagnostic ignored "-Wformat-security"
    // The first pass only measures: -42 under "%d" gives 3, so 4 bytes are reserved with the
    // terminator. The second pass then cannot truncate.
    int n = snprintf(nullptr, 0, fmt, a...);
    if (n < 0 || !text_reserve(t, (size_t)n + 1)) return false;
    snprintf(t.buffer, t.bufsize, fmt, a...);
#pragma GCC diagnostic pop
    return true;
}

int write_value(Kind kind) {
    const char *NAME = "WRITE";
    int argc = kvzre->GetArgCount();
    bool real = kind == Kind::Float || kind == Kind::Double;
    uint32_t decimals = 0;
    int32_t mode = 1;
    // Arguments come off the stack last one first, so the optional ones must be popped before the
    // variable, and the variable before the four leading integers. Only the real kinds have a
    // seventh argument.
    if (real && argc >= 7) decimals = (uint32_t)kvz::pop<int32_t>(kvzre);
    if (argc >= 6) mode = kvz::pop<int32_t>(kvzre);
    kvz::TextArg given = kvz::TextArg::absent();
    void *ptr = nullptr;
    if (kind == Kind::String) given = kvz::pop_text_word(kvzre);
    else ptr = pop_pointer(kind);
    int32_t font, x, y, align;
    kvz::pop_args(kvzre, font, x, y, align);

    if (!fnt_valid(font)) return report(116, NAME, 1, font);
    // The unsigned casts let one comparison refuse negatives too: -1 becomes 4294967295, which is
    // above 8. The same holds for the mode and the decimals below.
    if ((uint32_t)align > 8) return report(117, NAME, 4, align);
    if (!real && (uint32_t)mode > 1) return KVZ_FAIL;
    if (real && decimals > 128) return KVZ_FAIL;
    if (texts_written == kTextListMax) return report(118, NAME, 1, font);

    // A text at an address (a string variable is one); NULL for the others.
    const char *str = given.is_char() ? nullptr : given.c_str();
    // A string is followed only when it is a real string variable. A temporary has no lasting
    // address to read again, so its content is shown as fixed text.
    bool followed = kind == Kind::String && mode == 1 && str && kvzre->IsStringVar(str) && !kvzre->IsTempString(str);

    bool overwrite;
    int slot = choose_slot(x, y, align, &overwrite);
    if (slot < 0) return report(118, NAME, 1, font);
    // The reference is taken only after choose_slot, which may have grown the list.
    __KVZText2D__ &t = text[slot];
    // A new text starts from a clean slot; an overwritten one keeps its own.
    __KVZText2D__ fresh;
    memset(&fresh, 0, sizeof fresh);
    // A new text is built in the local copy and reaches the list only once everything has
    // succeeded, so a failure leaves the free slot unused.
    __KVZText2D__ &w = overwrite ? t : fresh;

    KindInfo info = info_of(kind);
    bool ok = true;
    if (kind == Kind::String) {
        const char *content = given.c_str();
        size_t len = strlen(content);
        // A followed variable gets room for its whole capacity, as it may grow later. Other
        // strings get at least 257 bytes: "abc" reserves 257, a string of 300 characters 301.
        size_t want = followed ? (size_t)kvzre->GetStringCapacity(str) + 1 : len + 1 < 257 ? 257 : len + 1;
        if (want < len + 1) want = len + 1;
        ok = text_reserve(w, want) && text_set_buffer(w, content);
        w.type = mode == 0 ? kTextFixed0 : followed ? kTextStrVar : kTextFixed1;
        w.strvar = str;
        w.var = nullptr;
        w.value.s = w.strvar;
    } else if (real) {
        // Two decimals build the format "%.2f"; zero decimals fall back to "%f", which prints six.
        // The format is kept in the text beside its value.
        if (decimals) snprintf(w.format, sizeof w.format, "%%.%uf", (unsigned)decimals);
        else strcpy(w.format, "%f");
        memset(&w.value, 0, sizeof w.value);
        // A null variable gives an empty text here, while the integer branch below prints 0.
        if (!ptr) {
            ok = text_set_buffer(w, "");
        } else {
            double v;
            if (kind == Kind::Float) w.value.f = kvz::read_var<float>(ptr), v = w.value.f;
            else w.value.d = kvz::read_var<double>(ptr), v = w.value.d;
            ok = print(w, w.format, v);
        }
        w.type = mode != 0 ? info.type : kTextFixed0;
        w.var = ptr;
        w.strvar = nullptr;
    } else {
        memset(&w.value, 0, sizeof w.value);
        // Only one of u and s is set, matching is_unsigned. Unsigned kinds are stored in the
        // signed member and cast back for printing: a byte of 200 is kept as -56 and printed as
        // 200.
        uint32_t u = 0;
        int32_t s = 0;
        if (ptr) switch (kind) {
            case Kind::SByte: w.value.i8 = kvz::read_var<int8_t>(ptr), s = w.value.i8; break;
            case Kind::Byte: w.value.i8 = kvz::read_var<int8_t>(ptr), u = (uint8_t)w.value.i8; break;
            case Kind::Short: w.value.i16 = kvz::read_var<int16_t>(ptr), s = w.value.i16; break;
            case Kind::Word: w.value.i16 = kvz::read_var<int16_t>(ptr), u = (uint16_t)w.value.i16; break;
            case Kind::Int: w.value.i32 = kvz::read_var<int32_t>(ptr), s = w.value.i32; break;
            default: w.value.i32 = kvz::read_var<int32_t>(ptr), u = (uint32_t)w.value.i32; break;
            }
        ok = text_reserve(w, 65) && (info.is_unsigned ? print(w, "%u", u) : print(w, "%d", s));
        w.type = mode != 0 ? info.type : kTextFixed0;
        w.var = ptr;
        w.strvar = nullptr;
    }
    // The buffer of a new text belongs to the local copy alone and must be freed here. An
    // overwritten text's buffer still belongs to its slot.
    if (!ok) {
        if (!overwrite) free(w.buffer);
        return report(100, NAME, 1, font);
    }
    w.is_unsigned = info.is_unsigned;
    w.mode = mode;
    w.used = 1;
    w.dirty = 1;
    w.visible = (uint8_t)tg(G_VISIBLE);
    // An overwritten text keeps its font, depth, angle, colour effects and the rest; just its
    // content, type, mode and visibility change.
    if (!overwrite) {
        w.font = font;
        w.raw = fnt[font].newformat;
        w.align = align;
        __KVZBlit2D__ &b = w.blit;
        b.x = x;
        b.y = y;
        b.z = tg(G_Z);
        b.angle = tg(G_ANGLE);
        b.size = 100;
        b.size_x = tg(G_SIZE_X);
        b.size_y = tg(G_SIZE_Y);
        b.flags = tg(G_FLAGS);
        b.region = tg(G_REGION);
        b.fxmode = tg(G_FXMODE);
        b.fxcolor = tg(G_FXCOLOR);
        b.fxintensity = tg(G_FXINTENSITY);
        b.alpha = tg(G_ALPHA);
        b.tfmorder = tg(G_TFMORDER);
        b.shear_x = tg(G_SHEAR_X);
        b.shear_y = tg(G_SHEAR_Y);
        b.destination_file = tg(G_DEST_FILE);
        b.destination_graph = tg(G_DEST_GRAPH);
        b.resolution = 0;
        b.box = {-1, -1, -1, -1};
        b.use_clip = 0;
        b.src = nullptr;
        b.dst = d2d()->screen;
        // This copy hands the buffer to the slot, so the local one must not be freed afterwards.
        // The count rises only here, since overwriting adds no text.
        t = fresh;
        texts_written++;
    }
    // Scripts see slots counted from 1, so slot 0 is returned as 1.
    return slot + 1;
}

}  // namespace

int KVZ_write() { return push(write_value(Kind::String)); }
int KVZ_write_sbyte() { return push(write_value(Kind::SByte)); }
int KVZ_write_byte() { return push(write_value(Kind::Byte)); }
int KVZ_write_short() { return push(write_value(Kind::Short)); }
int KVZ_write_word() { return push(write_value(Kind::Word)); }
int KVZ_write_int() { return push(write_value(Kind::Int)); }
int KVZ_write_dword() { return push(write_value(Kind::Dword)); }
int KVZ_write_voidptr() { return push(write_value(Kind::VoidPtr)); }
int KVZ_write_float() { return push(write_value(Kind::Float)); }
int KVZ_write_double() { return push(write_value(Kind::Double)); }

int KVZ_writer_get_behaviour() { return push(writer_behaviour); }

int KVZ_writer_set_behaviour() {
    const int32_t b = kvz::pop<int32_t>(kvzre);
    // Any other value is refused before the assignment, so the previous behaviour stays in force.
    if (b != 1 && b != 2) return push(KVZ_FAIL);
    writer_behaviour = b;
    return push(1);
}
