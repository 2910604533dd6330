// Keyboard: key polling, the host's keyboard shortcuts, and the SDL
// back end's key table and keyboard status (ascii, scan_code,
// shift_status).
#include <cstring>

#include "input.h"

uint8_t *keybuffer = nullptr;
uint32_t KVZ_keys[256];

namespace {

// Key code -> SDL 1.2 key symbol.  Codes missing here read entry 0 of the
// key-state array, SDL's entry for keys without a symbol of their own.
struct KeyMap {
    uint8_t code;
    uint16_t sym;
};
const KeyMap kSdlKeys[] = {
    {1, SDLK_ESCAPE},
    {2, SDLK_1}, {3, SDLK_2}, {4, SDLK_3}, {5, SDLK_4}, {6, SDLK_5},
    {7, SDLK_6}, {8, SDLK_7}, {9, SDLK_8}, {10, SDLK_9}, {11, SDLK_0},
    {12, SDLK_MINUS}, {13, SDLK_EQUALS}, {14, SDLK_BACKSPACE}, {15, SDLK_TAB},
    {16, SDLK_q}, {17, SDLK_w}, {18, SDLK_e}, {19, SDLK_r}, {20, SDLK_t},
    {21, SDLK_y}, {22, SDLK_u}, {23, SDLK_i}, {24, SDLK_o}, {25, SDLK_p},
    {26, SDLK_LEFTBRACKET}, {27, SDLK_RIGHTBRACKET}, {28, SDLK_RETURN}, {29, SDLK_LCTRL},
    {30, SDLK_a}, {31, SDLK_s}, {32, SDLK_d}, {33, SDLK_f}, {34, SDLK_g},
    {35, SDLK_h}, {36, SDLK_j}, {37, SDLK_k}, {38, SDLK_l},
    {39, SDLK_SEMICOLON}, {40, SDLK_QUOTE}, {41, SDLK_BACKQUOTE}, {42, SDLK_LSHIFT}, {43, SDLK_BACKSLASH},
    {44, SDLK_z}, {45, SDLK_x}, {46, SDLK_c}, {47, SDLK_v}, {48, SDLK_b}, {49, SDLK_n}, {50, SDLK_m},
    {51, SDLK_COMMA}, {52, SDLK_PERIOD}, {53, SDLK_KP_DIVIDE}, {54, SDLK_RSHIFT},
    {55, SDLK_KP_MULTIPLY}, {56, SDLK_LALT}, {57, SDLK_SPACE}, {58, SDLK_CAPSLOCK},
    {59, SDLK_F1}, {60, SDLK_F2}, {61, SDLK_F3}, {62, SDLK_F4}, {63, SDLK_F5},
    {64, SDLK_F6}, {65, SDLK_F7}, {66, SDLK_F8}, {67, SDLK_F9}, {68, SDLK_F10},
    {69, SDLK_NUMLOCK}, {70, SDLK_SCROLLOCK},
    {71, SDLK_HOME}, {72, SDLK_UP}, {73, SDLK_PAGEUP}, {74, SDLK_KP_MINUS},
    {75, SDLK_LEFT}, {76, SDLK_KP5}, {77, SDLK_RIGHT}, {78, SDLK_KP_PLUS},
    {79, SDLK_END}, {80, SDLK_DOWN}, {81, SDLK_PAGEDOWN}, {82, SDLK_INSERT}, {83, SDLK_DELETE},
    {86, SDLK_LESS}, {87, SDLK_F11}, {88, SDLK_F12},
    {157, SDLK_RCTRL}, {184, SDLK_MODE},
    {192, SDLK_LCTRL}, {193, SDLK_LALT},
    {219, SDLK_LMETA}, {220, SDLK_RMETA},
};

// How a key code is read: down when key code a or b (through the table)
// or the raw key sym of the back end's own numbering is down; 0 stands for
// none.  Codes without a rule read their own table entry.
struct KeyRule {
    uint8_t code;
    uint8_t a, b;
    uint16_t sym;
};
const KeyRule kRules[] = {
    {28, 28, 0, SDLK_KP_ENTER},
    {29, 192, 157, 0},            // either Ctrl
    {53, 53, 0, SDLK_SLASH},
    {56, 56, 184, 0},             // either Alt
    {71, 71, 0, SDLK_KP7}, {72, 72, 0, SDLK_KP8}, {73, 73, 0, SDLK_KP9},
    {75, 75, 0, SDLK_KP4}, {77, 77, 0, SDLK_KP6},
    {79, 79, 0, SDLK_KP1}, {80, 80, 0, SDLK_KP2}, {81, 81, 0, SDLK_KP3},
    {82, 82, 0, SDLK_KP0}, {83, 83, 0, SDLK_KP_PERIOD},
    {190, 42, 54, 0},             // either Shift
    {193, 56, 0, 0},              // left Alt
    {218, 219, 220, 0},           // either Meta
};

bool raw_down(uint32_t sym) { return keybuffer && sym < KVZ_SDL_KEYS && keybuffer[sym] != 0; }

bool key_down(uint32_t k) {
    for (const KeyRule &r : kRules)
        if (r.code == k)
            return input_code_down(r.a) || (r.b && input_code_down(r.b)) || (r.sym && raw_down(r.sym));
    return input_code_down(k);
}

}  // namespace

bool input_code_down(uint32_t code) { return code < 256 && raw_down(KVZ_keys[code]); }

void VID_CreateKeyboardBuffer() {
    memset(KVZ_keys, 0, sizeof KVZ_keys);
    for (const KeyMap &m : kSdlKeys) KVZ_keys[m.code] = m.sym;
}

void SDLMAC_UpdateKeyboard() {}

int KVZ_key() {
    int k = kvzre->PopInt();
    if (k < 1 || k > 255) {
        kvzre->RuntimeError(101, "KEY", 0, 1, k);
        kvzre->PushInt(KVZ_FAIL);
        return 0;
    }
    VID_UpdateKeyboard();
    kvzre->PushInt(key_down((uint32_t)k) ? 1 : 0);
    return 1;
}

int KVZ_key_enable_shortcut() {
    int k = kvzre->PopInt();
    kvzre->PushInt(kvzre->deviceSystem->EnableKeyShortcut(k));
    return 1;
}

int KVZ_key_disable_shortcut() {
    int k = kvzre->PopInt();
    kvzre->PushInt(kvzre->deviceSystem->DisableKeyShortcut(k));
    return 1;
}

// Modifier bits of SDL as the scripts' shift_status: left Shift 1, right
// Shift 2, Ctrl 4, Alt 8, Num Lock 32, Caps Lock 64.
void SDLMAC_UpdateKeyboardStatus(unsigned ascii, unsigned scancode, unsigned message) {
    unsigned mod = (unsigned)input_sdl.GetModState();
    *_shift_status_ = (int32_t)((mod & KMOD_LSHIFT) + (mod & KMOD_RSHIFT) + ((mod & KMOD_CTRL) ? 4 : 0) +
                                ((mod & KMOD_ALT) ? 8 : 0) + ((mod & KMOD_NUM) >> 7) + ((mod & KMOD_CAPS) >> 7));
    if (ascii) {
        if (ascii >= 'a' && ascii <= 'z' && ((mod & KMOD_SHIFT) || raw_down(SDLK_CAPSLOCK))) ascii -= 32;
        *_ascii_ = (int32_t)ascii;
    } else {
        *_ascii_ = 0;
    }
    *_scan_code_ = (int32_t)scancode;
}
