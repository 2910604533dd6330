// The text module at work: static texts in the system font, one enlarged,
// and one that follows an int changing every frame.
#include <cstdio>

#include "demo.h"

namespace {
const char *const kScene = "text2D";
// The followed variable: the text module reads it through the pointer each
// time it draws the text.
int32_t g_frames_drawn = 0;
}  // namespace

void scene_text(Demo &d) {
    if (!d.has_module("text2D") || !d.has("write(I,I,I,I,S)")) {
        std::printf("%s: module not present, no texts\n", kScene);
        return;
    }
    int title = d.call(kScene, "write(I,I,I,I,S)", {0, 320, 2, 1, "KVZ modules at work"});
    // A locked text keeps its own settings instead of the text globals.
    if (title > 0 && title != KVZ_FAIL && d.has("text_lock(I)") && d.has("text_set_size(I,I,I)")) {
        d.call(kScene, "text_lock(I)", {title});
        d.call(kScene, "text_set_size(I,I,I)", {title, 200, 200});
    }
    d.call(kScene, "write(I,I,I,I,S)", {0, 10, 30, 0, "sprites: rotated, scaled, translucent"});
    d.call(kScene, "write(I,I,I,I,S)", {0, 350, 20, 0, "scroll2D: two planes follow a process"});
    d.call(kScene, "write(I,I,I,I,S)", {0, 350, 188, 0, "mode72D: a floor in perspective"});
    d.call(kScene, "write(I,I,I,I,S)", {0, 350, 376, 0, "pathfind2D: a path round the walls"});
    int label = d.call(kScene, "write(I,I,I,I,S)", {0, 10, 479, 6, "frames drawn:"});
    int counter = KVZ_FAIL;
    if (d.has("write(I,I,I,I,IP)")) counter = d.call(kScene, "write(I,I,I,I,IP)", {0, 94, 479, 6, &g_frames_drawn});
    g_frames_drawn = 0;
    d.each_frame.push_back([](int f) { g_frames_drawn = f + 1; });
    std::printf("%s: title %d, label %d, counter %d following an int; %d texts written\n", kScene, title, label,
                counter, d.has("textlib_get_textswritten()") ? d.call(kScene, "textlib_get_textswritten()") : -1);
}
