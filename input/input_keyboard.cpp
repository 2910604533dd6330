// Keyboard: key polling and the host's keyboard shortcuts.  The key table
// and the keyboard status (ascii, scan_code, shift_status) are the back
// end's.
#include <cstring>

#include "input.h"

uint8_t *keybuffer = nullptr;
uint32_t KVZ_keys[256];

namespace {

// How a key code is read: down when key code a or b (through the table)
// is down, or the back end's raw twin of the code (`twin` set); 0 stands
// for none.  Codes without a rule read their own table entry.
struct KeyRule {
    uint8_t code;
    uint8_t a, b;
    bool twin;
};
const KeyRule kRules[] = {
    {28, 28, 0, true},            // or keypad Enter
    {29, 192, 157, false},        // either Ctrl
    {53, 53, 0, true},            // keypad divide or the main slash
    {56, 56, 184, false},         // either Alt
    {71, 71, 0, true}, {72, 72, 0, true}, {73, 73, 0, true},
    {75, 75, 0, true}, {77, 77, 0, true},
    {79, 79, 0, true}, {80, 80, 0, true}, {81, 81, 0, true},
    {82, 82, 0, true}, {83, 83, 0, true},  // cursor block or keypad
    {190, 42, 54, false},         // either Shift
    {193, 56, 0, false},          // left Alt
    {218, 219, 220, false},       // either Meta
};

bool key_down(uint32_t k) {
    for (const KeyRule &r : kRules) {
        if (r.code != k) continue;
        if (input_code_down(r.a) || (r.b && input_code_down(r.b))) return true;
        const uint32_t twin = r.twin ? input_key_twin(k) : 0;
        return twin && input_raw_down(twin);
    }
    return input_code_down(k);
}

}  // namespace

bool input_code_down(uint32_t code) { return code < 256 && input_raw_down(KVZ_keys[code]); }

int KVZ_key() {
    const int32_t k = kvz::pop<int32_t>(kvzre);
    if (k < 1 || k > 255) return refuse(101, "KEY", 1, k);
    VID_UpdateKeyboard();
    return push(key_down((uint32_t)k) ? 1 : 0);
}

int KVZ_key_enable_shortcut() {
    const int32_t k = kvz::pop<int32_t>(kvzre);
    return push(kvzre->deviceSystem->EnableKeyShortcut(k));
}

int KVZ_key_disable_shortcut() {
    const int32_t k = kvz::pop<int32_t>(kvzre);
    return push(kvzre->deviceSystem->DisableKeyShortcut(k));
}
