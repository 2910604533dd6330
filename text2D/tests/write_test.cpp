// Writing texts, following variables, and the text object functions.
#include <cmath>
#include <functional>

#include "text_fixture.h"

// Ids start at 1 and are the lowest free slot, so a deleted id comes back before a higher one is
// handed out.
TEST_F(TextTest, WriteHandsOutIdsAndGrowsTheList) {
    EXPECT_EQ(call_i("write(I,I,I,I,S)", {0, 0, 0, 0, "one"}), 1);
    EXPECT_EQ(call_i("write(I,I,I,I,S)", {0, 0, 0, 0, "two"}), 2);
    // The seventeenth text is one more than a list step of 16, so the list must grow to 32 slots.
    // That makes 32 the last id in range and 33 the first one out of range below.
    for (int k = 3; k <= 17; k++) EXPECT_EQ(call_i("write(I,I,I,I,S)", {0, k, 0, 0, "t"}), k);
    // A free slot inside the list is no error: text_exists answers 0, and a getter fails without a
    // report.
    EXPECT_EQ(call_i("text_exists(I)", {32}), 0);
    EXPECT_EQ(call_i("text_get_x(I)", {32}), KVZ_FAIL);   // in range, free
    EXPECT_TRUE(h.errors.empty());
    // Beyond the list the result is the same KVZ_FAIL, but now error 119 names the function, the
    // argument position and the refused value.
    EXPECT_EQ(call_i("text_get_x(I)", {33}), KVZ_FAIL);
    expect_error(119, "TEXT_GET_X", 1, 33);
    // Seventeen texts less one leaves 16, and the hole at 3 is filled by the next write.
    EXPECT_EQ(call_i("text_delete(I)", {3}), 1);
    EXPECT_EQ(call_i("textlib_get_textswritten()"), 16);
    EXPECT_EQ(call_i("write(I,I,I,I,S)", {0, 0, 0, 0, "again"}), 3);
    EXPECT_EQ(call_i("writer_get_behaviour()"), 1);
}

// With behaviour 2, a write at the position of an existing text changes that text and returns its
// id instead of adding another.
TEST_F(TextTest, OverwriteBehaviourReplacesTheTextAtTheSamePlace) {
    int font = load_font(make_fnt(kFnt8, {{'a', 3, 4, 0, {}}}));
    int first = call_i("write(I,I,I,I,S)", {font, 10, 20, 4, "aaa"});
    EXPECT_EQ(call_i("writer_set_behaviour(I)", {2}), 1);
    // One pixel lower is already a different place, so this write still gets a new id.
    EXPECT_EQ(call_i("write(I,I,I,I,S)", {0, 10, 21, 4, "other"}), 2);
    EXPECT_EQ(call_i("write(I,I,I,I,S)", {0, 10, 20, 4, "new"}), first);
    EXPECT_EQ(call_i("textlib_get_textswritten()"), 2);
    h.frame();
    EXPECT_EQ(h.call("text_get_value(I)", {first}).str(), "new");
    // The replacing write passed font 0, yet the text keeps the font it was first written with;
    // its string is what changed.
    EXPECT_EQ(call_i("text_get_fnt(I)", {first}), font);
    // A refused behaviour raises no report and leaves the current setting of 2 in force.
    EXPECT_EQ(call_i("writer_set_behaviour(I)", {3}), KVZ_FAIL);
    EXPECT_TRUE(h.errors.empty());
    EXPECT_EQ(call_i("writer_get_behaviour()"), 2);
}

// Font and alignment faults are reported with the argument position and value, while a bad mode or
// decimals count is refused silently. Neither kind may leave a text behind.
TEST_F(TextTest, WriteChecksItsArguments) {
    int v = 0;
    float f = 0;
    struct Case {
        const char *sig;
        std::vector<kvz::Arg> args;
        int code, arg;  // 0: refused without a report
        int32_t value;
    };
    std::vector<Case> cases = {
        {"write(I,I,I,I,S)", {7, 0, 0, 0, "x"}, 116, 1, 7},
        {"write(I,I,I,I,S)", {-1, 0, 0, 0, "x"}, 116, 1, -1},
        {"write(I,I,I,I,S)", {0, 0, 0, 9, "x"}, 117, 4, 9},
        {"write(I,I,I,I,IP)", {0, 0, 0, -1, &v}, 117, 4, -1},
        {"write(I,I,I,I,S,I)", {0, 0, 0, 0, "x", 2}, 0, 0, 0},
        {"write(I,I,I,I,IP,I)", {0, 0, 0, 0, &v, -1}, 0, 0, 0},
        {"write(I,I,I,I,FP,I,I)", {0, 0, 0, 0, &f, 1, 129}, 0, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.sig);
        // Reports pile up in the fixture, so each case starts from none; otherwise a silent
        // refusal would fail on the report of the case before it.
        h.clear_reports();
        EXPECT_EQ(call_i(c.sig, c.args), KVZ_FAIL);
        if (c.code) expect_error(c.code, "WRITE", c.arg, c.value);
        else EXPECT_TRUE(h.errors.empty());
    }
    // Counts over the whole table: a write that took a slot before checking its arguments would
    // show up here.
    EXPECT_EQ(call_i("textlib_get_textswritten()"), 0);
    // Float and double forms take any mode; decimals 128 is the most.
    EXPECT_GE(call_i("write(I,I,I,I,FP,I,I)", {0, 0, 0, 0, &f, 7, 128}), 1);
}

// Every typed form shows its variable and, with mode 1, follows it, also
// when the variable does not start on a multiple of its size (a script may
// point anywhere; the sanitizer build catches a misaligned read).
TEST_F(TextTest, TypedWritesFollowTheirVariables) {
    // The base is aligned to 8, so offsets 1 and 3 are certain to misalign the wider types. The
    // furthest write is a double at offset 3, which ends at byte 11 of 16.
    alignas(8) uint8_t bytes[16];
    uint8_t *at = bytes;   // the variable
    // The type of the argument decides how many bytes are stored, which is why the table casts its
    // values. memcpy keeps the test's own store valid at odd addresses, and capturing by reference
    // lets the lambdas follow each new value of at.
    auto put = [&](auto v) { memcpy(at, &v, sizeof v); };
    // type is the expected TextType number, which signed and unsigned forms share; the wanted
    // strings tell them apart, as 65535 would read as -1 if taken as signed.
    struct Case {
        const char *sig;
        int type;
        std::function<void()> first, second;
        const char *want1, *want2;
    };
    std::vector<Case> cases = {
        {"write(I,I,I,I,SBP)", 2, [&] { put((int8_t)-5); }, [&] { put((int8_t)100); }, "-5", "100"},
        {"write(I,I,I,I,BP)", 2, [&] { put((uint8_t)200); }, [&] { put((uint8_t)7); }, "200", "7"},
        {"write(I,I,I,I,SWP)", 3, [&] { put((int16_t)-300); }, [&] { put((int16_t)32767); }, "-300", "32767"},
        {"write(I,I,I,I,WP)", 3, [&] { put((uint16_t)65535); }, [&] { put((uint16_t)1); }, "65535", "1"},
        {"write(I,I,I,I,IP)", 4, [&] { put((int32_t)5); }, [&] { put((int32_t)12); }, "5", "12"},
        {"write_int(I,I,I,I,VP)", 4, [&] { put((int32_t)-7); }, [&] { put((int32_t)8); }, "-7", "8"},
        {"write(I,I,I,I,DWP)", 4, [&] { put(4000000000u); }, [&] { put(3u); }, "4000000000", "3"},
        {"write(I,I,I,I,VP)", 4, [&] { put(0xFFFFFFFFu); }, [&] { put(9u); }, "4294967295", "9"},
        {"write(I,I,I,I,FP)", 5, [&] { put(3.14159f); }, [&] { put(-1.5f); }, "3.141590", "-1.500000"},
        {"write(I,I,I,I,DP)", 6, [&] { put(2.5); }, [&] { put(1e-3); }, "2.500000", "0.001000"},
    };
    for (int offset : {0, 1, 3}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(c.sig) + " at offset " + std::to_string(offset));
            at = bytes + offset;
            memset(bytes, 0, sizeof bytes);
            // The variable must hold its first value before the write, because want1 is read back
            // with no frame in between.
            c.first();
            int t = call_i(c.sig, {0, 0, 0, 0, (const void *)at});
            ASSERT_GE(t, 1);
            EXPECT_EQ(call_i("text_get_type(I)", {t}), c.type);
            EXPECT_EQ(h.call("text_get_value(I)", {t}).str(), c.want1);
            std::string sig = c.sig;
            // Swaps the closing parenthesis for one more argument, so "write(I,I,I,I,BP)" becomes
            // "write(I,I,I,I,BP,I)".
            std::string with_mode = sig.substr(0, sig.size() - 1) + ",I)";
            // The write_int row gets its mode 0 partner from the signed int form of write, so -7
            // is still shown as -7.
            if (sig == "write_int(I,I,I,I,VP)") with_mode = "write(I,I,I,I,IP,I)";
            // Mode 0 takes the value once: the text has the fixed type 0 and must still show want1
            // after the variable has changed.
            int fixed = call_i(with_mode, {0, 0, 10, 0, (const void *)at, 0});
            EXPECT_EQ(call_i("text_get_type(I)", {fixed}), 0);
            c.second();
            h.frame();
            EXPECT_EQ(h.call("text_get_value(I)", {t}).str(), c.want2);
            EXPECT_EQ(h.call("text_get_value(I)", {fixed}).str(), c.want1);
            // The system font advances 6 pixels a character, so "-1.500000" with its 9 characters
            // measures 54.
            EXPECT_EQ(call_i("text_get_width(I)", {t}), 6 * (int)strlen(c.want2));
            // Clears the list before the next case reuses the same bytes, so no older text is left
            // following them.
            call_i("text_delete(I)", {0});
        }
    }
}

// Followed values are formatted again at a frame, and the new string may be far longer than the
// one the buffer was first made for.
TEST_F(TextTest, FloatDecimalsAndValuesThatOutgrowTheirFirstBuffer) {
    float &f = h.global_float("tst_f");
    f = 3.14159f;
    // Two decimals give "3.14"; the form without a decimals argument falls back to six.
    int two = call_i("write(I,I,I,I,FP,I,I)", {0, 0, 0, 0, &f, 1, 2});
    int none = call_i("write(I,I,I,I,FP,I)", {0, 0, 10, 0, &f, 1});
    EXPECT_EQ(h.call("text_get_value(I)", {two}).str(), "3.14");
    EXPECT_EQ(h.call("text_get_value(I)", {none}).str(), "3.141590");
    // A value far longer than the first one, and a double with many decimals.
    f = 3.0e38f;
    double *dv = (double *)h.global("tst_d");
    *dv = 1.0;
    // Decimals 0 means the default format and not "no decimals": 1.0 shows as "1.000000", not "1".
    int dt = call_i("write(I,I,I,I,DP,I,I)", {0, 0, 20, 0, dv, 1, 0});
    EXPECT_EQ(h.call("text_get_value(I)", {dt}).str(), "1.000000");
    *dv = -1.0e300;
    h.frame();
    char want[512];
    // Takes the digits from printf because 3.0e38 has no exact float. The text grows from 4
    // characters to 42: 39 digits, the point and 2 decimals.
    snprintf(want, sizeof want, "%.2f", (double)3.0e38f);
    EXPECT_EQ(h.call("text_get_value(I)", {two}).str(), want);
    snprintf(want, sizeof want, "%f", -1.0e300);
    std::string got = h.call("text_get_value(I)", {dt}).str();
    // The double prints as 309 characters, so the cut at 1023 leaves it whole.
    EXPECT_EQ(got, std::string(want).substr(0, 1023));
    // NaN is shown at every drawing.
    f = NAN;
    h.frame();
    // Looks for "nan" anywhere in the string, since printf may put a sign before it.
    EXPECT_NE(h.call("text_get_value(I)", {two}).str().find("nan"), std::string::npos);
    // A NULL pointer makes an empty text.
    int empty = call_i("write(I,I,I,I,FP)", {0, 0, 30, 0, nullptr});
    EXPECT_EQ(h.call("text_get_value(I)", {empty}).str(), "");
}

// The same signature gives different types: a script string variable is followed (7), a literal is
// fixed (1), and mode 0 copies even a variable (0).
TEST_F(TextTest, StringsFollowStringVariables) {
    char *s = h.global_string("tst_s");
    strcpy(s, "hi");
    int t = call_i("write(I,I,I,I,S)", {0, 0, 0, 0, s});
    EXPECT_EQ(call_i("text_get_type(I)", {t}), 7);
    int lit = call_i("write(I,I,I,I,S)", {0, 0, 10, 0, "lit"});
    EXPECT_EQ(call_i("text_get_type(I)", {lit}), 1);
    int m0 = call_i("write(I,I,I,I,S,I)", {0, 0, 20, 0, s, 0});
    EXPECT_EQ(call_i("text_get_type(I)", {m0}), 0);
    // A small word in place of a string pointer is taken as a character code, so 65 shows "A".
    int ch = call_i("write(I,I,I,I,S)", {0, 0, 30, 0, kvz::Arg::word(65)});
    EXPECT_EQ(h.call("text_get_value(I)", {ch}).str(), "A");
    strcpy(s, "hello");
    h.frame();
    EXPECT_EQ(h.call("text_get_value(I)", {t}).str(), "hello");
    EXPECT_EQ(h.call("text_get_value(I)", {m0}).str(), "hi");
    EXPECT_EQ(call_i("text_get_width(I)", {t}), 30);
    // An empty variable hides the text; it shows again when filled.
    s[0] = 0;
    h.frame();
    // The other texts start at rows 10, 20 and 30, so row 0 shows this text alone.
    EXPECT_EQ(pixel(d->screen, 1, 0), 0u);
    strcpy(s, "A");
    h.frame();
    EXPECT_EQ(pixel(d->screen, 1, 0), 15u);
    EXPECT_EQ(call_i("text_get_width(I)", {t}), 6);
}

// ---------------------------------------------------------------------
// Text object functions
// ---------------------------------------------------------------------
TEST_F(TextTest, SettersChangeOnlyLockedTexts) {
    int ids[5];
    for (int k = 0; k < 5; k++) ids[k] = call_i("write(I,I,I,I,S)", {0, k * 10, 0, 0, "x"});
    for (int k = 0; k < 3; k++) EXPECT_EQ(call_i("text_lock(I)", {ids[k]}), 1);
    // Locking a text that is locked already changes nothing and returns 0.
    EXPECT_EQ(call_i("text_lock(I)", {ids[0]}), 0);
    EXPECT_EQ(call_i("textlib_get_textslocked()"), 3);
    // Id 0 addresses all the locked texts, and the result is the number changed: 3 of the 5.
    EXPECT_EQ(call_i("text_set_z(I,I)", {0, 7}), 3);
    EXPECT_EQ(call_i("text_get_z(I)", {ids[0]}), 7);
    // An unlocked text is skipped, not refused: the result is 0 and there is no report.
    EXPECT_EQ(call_i("text_set_alpha(I,I)", {ids[4], 10}), 0);
    EXPECT_EQ(call_i("text_set_alpha(I,I)", {ids[1], 10}), 1);
    EXPECT_EQ(call_i("text_set_alpha(I,I)", {ids[1], 256}), KVZ_FAIL);
    EXPECT_EQ(call_i("text_set_flags(I,I)", {ids[1], 12}), KVZ_FAIL);
    EXPECT_EQ(call_i("text_set_tfmorder(I,I)", {ids[1], 6}), KVZ_FAIL);
    EXPECT_TRUE(h.errors.empty());
    // Unlike the alpha, flags and tfmorder values above, a bad region is reported.
    EXPECT_EQ(call_i("text_set_region(I,I)", {ids[1], -1}), KVZ_FAIL);
    expect_error(108, "TEXT_SET_REGION", 2, -1);
    struct Set {
        const char *sig;
        std::vector<kvz::Arg> args;
    };
    int id = ids[2];
    for (const Set &s : std::vector<Set>{{"text_set_angle(I,I)", {id, 45000}}, {"text_set_flags(I,I)", {id, 3}},
                                         {"text_set_fx(I,I,I,I)", {id, 1015, 0x123, 99}},
                                         {"text_set_shear(I,I,I)", {id, 4, 5}}, {"text_set_size(I,I,I)", {id, 150, 160}},
                                         {"text_set_tfmorder(I,I)", {id, 5}}, {"text_set_visible(I,I)", {id, 0x100}},
                                         {"text_set_region(I,I)", {id, 0}}})
        EXPECT_EQ(call_i(s.sig, s.args), 1) << s.sig;
    int a = 0, b = 0, c = 0;
    EXPECT_EQ(call_i("text_get_angle(I)", {id}), 45000);
    EXPECT_EQ(call_i("text_get_flags(I)", {id}), 3);
    EXPECT_EQ(call_i("text_get_fx(I,IP,IP,IP)", {id, &a, &b, &c}), 1);
    EXPECT_EQ(std::vector<int>({a, b, c}), std::vector<int>({1015, 0x123, 99}));
    EXPECT_EQ(call_i("text_get_shear(I,IP,IP)", {id, &a, &b}), 1);
    EXPECT_EQ(std::vector<int>({a, b}), std::vector<int>({4, 5}));
    // An output pointer may be null when the caller does not want that value.
    EXPECT_EQ(call_i("text_get_size(I,IP,IP)", {id, &a, nullptr}), 1);
    EXPECT_EQ(a, 150);
    EXPECT_EQ(call_i("text_get_tfmorder(I)", {id}), 5);
    EXPECT_EQ(call_i("text_get_visible(I)", {id}), 0);   // low byte kept
    // The two-argument fx takes colour and intensity from the globals.
    h.global_int("text_fxcolor") = 77;
    h.global_int("text_fxintensity") = 66;
    EXPECT_EQ(call_i("text_set_fx(I,I)", {id, 4}), 1);
    EXPECT_EQ(call_i("text_get_fx(I,IP,IP,IP)", {id, nullptr, &b, &c}), 1);
    EXPECT_EQ(std::vector<int>({b, c}), std::vector<int>({77, 66}));
    // An unlocked text keeps following the globals.
    h.global_int("text_alpha") = 33;
    // The frame carries text_alpha to the unlocked text, while the locked one keeps the 10 set on
    // it.
    h.frame();
    EXPECT_EQ(call_i("text_get_alpha(I)", {ids[4]}), 33);
    EXPECT_EQ(call_i("text_get_alpha(I)", {ids[1]}), 10);
    EXPECT_EQ(call_i("text_unlock(I)", {0}), 3);
    EXPECT_EQ(call_i("textlib_get_textslocked()"), 0);
}

// Id 0 means "all" to delete, lock-bound setters and unlock, but it is an error for getters and
// for text_move.
TEST_F(TextTest, IdChecksNamesAndCounters) {
    struct Case {
        const char *sig;
        const char *name;
    };
    // The name is listed beside the signature because the two can differ: text_get_z reports as
    // GET_TEXT_Z.
    for (Case c : {Case{"text_get_x(I)", "TEXT_GET_X"}, Case{"text_get_z(I)", "GET_TEXT_Z"},
                   Case{"text_get_align(I)", "TEXT_GET_ALIGN"}, Case{"text_get_value(I)", "TEXT_GET_VALUE"},
                   Case{"text_is_locked(I)", "TEXT_IS_LOCKED"}}) {
        h.clear_reports();
        EXPECT_EQ(call_i(c.sig, {0}), KVZ_FAIL);
        expect_error(119, c.name, 1, 0);
    }
    h.clear_reports();
    EXPECT_EQ(call_i("text_exists(I)", {0}), 0);
    EXPECT_EQ(call_i("text_delete(I)", {0}), 0);      // nothing written
    EXPECT_TRUE(h.errors.empty());
    // With nothing written the list still has its first 16 slots, so 17 is out of range here
    // although it was valid in the first test.
    EXPECT_EQ(call_i("text_lock(I)", {17}), KVZ_FAIL);
    expect_error(119, "TEXT_LOCK", 1, 17);
    EXPECT_EQ(call_i("text_move(I,I,I)", {0, 1, 1}), KVZ_FAIL);
    expect_error(119, "TEXT_MOVE", 1, 0);

    int t1 = call_i("write(I,I,I,I,S)", {0, 1, 2, 3, "a"});
    int t2 = call_i("write(I,I,I,I,S)", {0, 1, 2, 0, "b"});
    int t3 = call_i("write(I,I,I,I,S)", {0, 1, 2, 0, "c"});
    EXPECT_EQ(call_i("text_fix(I,I)", {t2, 1}), 1);
    EXPECT_EQ(call_i("text_fix(I,I)", {t2, 2}), KVZ_FAIL);
    EXPECT_EQ(call_i("textlib_get_textsfixed()"), 1);
    // Moving works on a text that was never locked, unlike the setters.
    EXPECT_EQ(call_i("move_text(I,I,I)", {t1, 50, 60}), 1);
    int x = 0, y = 0;
    EXPECT_EQ(call_i("text_get_pos(I,IP,IP)", {t1, &x, &y}), 1);
    EXPECT_EQ(std::vector<int>({x, y}), std::vector<int>({50, 60}));
    EXPECT_EQ(call_i("text_get_align(I)", {t1}), 3);
    // Deleting with id 0 passes over fixed texts: t1 and t3 go, t2 stays.
    EXPECT_EQ(call_i("delete_text(I)", {0}), 2);
    EXPECT_EQ(call_i("text_exists(I)", {t2}), 1);
    EXPECT_EQ(call_i("text_exists(I)", {t3}), 0);
    EXPECT_EQ(call_i("textlib_get_textsfixed()"), 1);
    EXPECT_EQ(call_i("text_is_fixed(I)", {t2}), 1);
    // A deleted id that is still in range gives 0, not KVZ_FAIL.
    EXPECT_EQ(call_i("text_move(I,I,I)", {t3, 0, 0}), 0);
}

TEST_F(TextTest, TextSetColorChecksByDepthAndRecolours) {
    int t = call_i("write(I,I,I,I,S)", {0, 0, 0, 0, "A"});
    // In an 8-bit mode colours end at 255, so 300 is refused as argument 3, the new colour.
    EXPECT_EQ(call_i("text_set_color(I,I,I)", {t, 15, 300}), KVZ_FAIL);
    expect_error(154, "TEXT_SET_COLOR", 3, 300);
    EXPECT_EQ(call_i("text_set_colour(I,I,I)", {t, 15, 40}), 1);
    EXPECT_EQ(call_i("text_get_width(I)", {t}), 6);   // rendered to be recoloured
    h.frame();
    // Only pixels of the old colour change: the face goes from 15 to 40, and the shadow pixel
    // keeps its 1. The frame must draw the recoloured surface without undoing this.
    EXPECT_EQ(pixel(d->screen, 1, 0), 40u);
    EXPECT_EQ(pixel(d->screen, 4, 0), 1u);
}
