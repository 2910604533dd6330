// Declaration texts of DeclareTypes, DeclareGlobals and DeclareLocals:
// parsing and layout into the global area and the process record.
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <functional>

#include "host_impl.h"

namespace kvz {

namespace {

// Turns declaration texts into variables placed in memory with their default bytes. parse_decls
// reads a text through Lexer and builds a tree of Decl, in which each node carries the default
// bytes of one element. declare passes those trees to layout, which writes the defaults and
// records names and string starts, in the global area for scope 0 and in the process record's
// template for scope 1. The types map belongs to the host and not to one module, so a type must be
// declared before a text that uses it is parsed. Bad input gives a warning and parsing goes on
// with a substitute.
struct Token {
    enum Kind { Word, Text, Punct, End } kind = End;
    std::string s;
};

// Names and numbers both come back as Word; parse_value tells them apart by their first character.
// The input's end is the default Token, whose kind is End.
class Lexer {
  public:
    explicit Lexer(const std::string &t) : t_(t) {}

    Token next() {
        while (p_ < t_.size() && isspace((unsigned char)t_[p_])) p_++;
        Token k;
        if (p_ >= t_.size()) return k;
        char c = t_[p_];
        if (c == '"') {
            // A quoted text has no escapes: it runs to the next quote, or to the end of the input
            // if there is none. In that case p_ lands one past the size, which the >= test above
            // still takes as the end.
            size_t e = t_.find('"', p_ + 1);
            if (e == std::string::npos) e = t_.size();
            k.kind = Token::Text;
            k.s = t_.substr(p_ + 1, e - p_ - 1);
            p_ = e + 1;
            return k;
        }
        if (isalnum((unsigned char)c) || c == '_' || c == '-' || c == '+' || c == '.') {
            size_t b = p_;
            // A sign belongs to a word only as its first character or right after an e, so "1e-5"
            // is one word while "3-4" gives "3" and then "-4".
            while (p_ < t_.size() &&
                   (isalnum((unsigned char)t_[p_]) || t_[p_] == '_' || t_[p_] == '.' ||
                    ((t_[p_] == '-' || t_[p_] == '+') &&
                     (p_ == b || t_[p_ - 1] == 'e' || t_[p_ - 1] == 'E'))))
                p_++;
            k.kind = Token::Word;
            k.s = t_.substr(b, p_ - b);
            return k;
        }
        k.kind = Token::Punct;
        k.s = std::string(1, c);
        p_++;
        return k;
    }

    // Scans the token for real and then puts the position back, so the following next() returns
    // the same token.
    Token peek() {
        size_t save = p_;
        Token k = next();
        p_ = save;
        return k;
    }

  private:
    // Held by reference: the text must outlive the lexer.
    const std::string &t_;
    size_t p_ = 0;
};

struct Value {
    enum Kind { None, Int, Float, Text } kind = None;
    long long i = 0;
    double f = 0;
    std::string text;
};

// Returns -1 for any other name. That includes "string", whose size depends on its capacity, so
// parse_list has to test for it before asking here.
int base_size(const std::string &type) {
    if (type == "int" || type == "dword" || type == "float" || type == "pointer") return 4;
    if (type == "double") return 8;
    if (type == "byte" || type == "sbyte" || type == "char") return 1;
    if (type == "short" || type == "word") return 2;
    return -1;
}

template <class T>
void put(std::vector<uint8_t> &b, T v) {
    b.resize(sizeof(T));
    memcpy(b.data(), &v, sizeof(T));
}

// Gives the default bytes of one element, exactly elem_size of them; layout and the structure code
// copy that many without checking. Without a value the bytes are zero.
std::vector<uint8_t> encode(const Decl &d, const Value &v) {
    std::vector<uint8_t> b(d.elem_size, 0);
    if (v.kind == Value::None) return b;
    double fv = v.kind == Value::Float ? v.f : (double)v.i;
    // A fraction is cut off, not rounded: 2.9 given to an int is stored as 2. A quoted text given
    // to a number leaves i at 0 and so encodes as zero.
    long long iv = v.kind == Value::Float ? (long long)v.f : v.i;
    if (d.type == "string") {
        // Characters beyond the capacity are dropped. The buffer starts zeroed and is at least one
        // byte longer than the capacity, so the terminator is there without being written.
        size_t n = std::min(v.text.size(), (size_t)d.capacity);
        memcpy(b.data(), v.text.data(), n);
        return b;
    }
    if (d.type == "float") put(b, (float)fv);
    else if (d.type == "double") put(b, fv);
    else if (d.elem_size == 1) put(b, (uint8_t)iv);
    else if (d.elem_size == 2) put(b, (uint16_t)iv);
    else put(b, (uint32_t)iv);
    b.resize(d.elem_size);
    return b;
}

}  // namespace

void Host::Impl::warn(const std::string &w) {
    host->warnings.push_back(w);
    fprintf(stderr, "kvzhost: %s\n", w.c_str());
}

// Parses a declaration text.  For a DeclareTypes text (types_text) the
// top level holds "type name ... end" entries, which go into `types`.
std::vector<Decl> Host::Impl::parse_decls(const std::string &text, bool types_text, ModuleInfo *m) {
    Lexer lx(text);
    const std::string who = m ? m->name : std::string("host");

    // The declaring module's own constants win over those of the other modules, which are searched
    // in load order. Within one module an int constant hides a float or double of the same name.
    auto lookup_constant = [&](const std::string &name, Value &v) -> bool {
        auto scan = [&](const ModuleInfo *mi) {
            for (auto &c : mi->int_constants)
                if (c.first == name) { v.kind = Value::Int; v.i = c.second; return true; }
            for (auto &c : mi->float_constants)
                if (c.first == name) { v.kind = Value::Float; v.f = c.second; return true; }
            for (auto &c : mi->double_constants)
                if (c.first == name) { v.kind = Value::Float; v.f = c.second; return true; }
            return false;
        };
        if (m && scan(m)) return true;
        for (auto &mi : host->modules())
            if (mi.get() != m && scan(mi.get())) return true;
        return false;
    };

    auto parse_value = [&]() -> Value {
        Value v;
        Token t = lx.next();
        if (t.kind == Token::Text) { v.kind = Value::Text; v.text = t.s; return v; }
        if (t.kind != Token::Word) { warn(who + ": value expected in declaration"); return v; }
        const std::string &s = t.s;
        char c0 = s[0];
        if (isdigit((unsigned char)c0) || c0 == '-' || c0 == '+' || c0 == '.') {
            // Hex is tested first because its digits include e and f: "0xFE" has to be the integer
            // 254, not a float. Integers go through strtoll with base 0, so a leading zero means
            // octal and "010" is 8.
            bool hex = s.size() > 2 && (s.find("0x") != std::string::npos || s.find("0X") != std::string::npos);
            bool is_float = !hex && (s.find_first_of(".eEfF") != std::string::npos);
            if (is_float) { v.kind = Value::Float; v.f = strtod(s.c_str(), nullptr); }
            else { v.kind = Value::Int; v.i = strtoll(s.c_str(), nullptr, 0); }
            return v;
        }
        // After the warning the value keeps kind None, so the variable starts as zero.
        if (!lookup_constant(s, v)) warn(who + ": unknown constant '" + s + "' in declaration");
        return v;
    };

    // fields until `end` (inside a structure) or until the end of the text.
    std::function<std::vector<Decl>(bool)> parse_list;
    // The nested calls share one lexer, so a call made for a structure returns just behind the
    // matching "end" and the outer list goes on from there.
    parse_list = [&](bool inside) -> std::vector<Decl> {
        std::vector<Decl> out;
        for (;;) {
            Token t = lx.next();
            if (t.kind == Token::End) {
                if (inside) warn(who + ": structure without 'end'");
                return out;
            }
            // Also takes the optional ";" behind a structure's "end", which the structure branch
            // leaves unread.
            if (t.kind == Token::Punct && t.s == ";") continue;
            if (t.kind != Token::Word) { warn(who + ": unexpected '" + t.s + "' in declaration"); continue; }
            if (t.s == "end") {
                if (!inside) warn(who + ": 'end' outside a structure");
                return out;
            }
            Decl d;
            if (t.s == "struct" || t.s == "type") {
                bool is_type = t.s == "type";
                Token n = lx.next();
                d.name = n.s;
                d.type = "struct";
                // For a structure the element count stands between the name and the fields.
                if (lx.peek().s == "[") {
                    lx.next();
                    d.count = atoi(lx.next().s.c_str());
                    lx.next();   // ]
                }
                d.fields = parse_list(true);
                // Fields are packed with no padding: a byte followed by an int gives a size of 5,
                // with the int at offset 1.
                int size = 0;
                for (auto &f : d.fields) size += f.elem_size * f.count;
                d.elem_size = size;
                d.init.assign(size, 0);
                int off = 0;
                // Builds the structure's default bytes from those of its fields. Inner structures
                // were finished by the recursive call, so their init is complete here.
                for (auto &f : d.fields) {
                    for (int e = 0; e < f.count; e++)
                        memcpy(d.init.data() + off + e * f.elem_size, f.init.data(), f.elem_size);
                    off += f.elem_size * f.count;
                }
                if (is_type) {
                    if (!types_text) warn(who + ": 'type' outside DeclareTypes");
                    TypeInfo ti;
                    ti.size = size;
                    ti.fields = d.fields;
                    // The first definition of a name stays and later ones are dropped without a
                    // warning. Variables copy size and fields when they are parsed, so replacing
                    // an entry would leave two layouts under one name.
                    if (!types.count(d.name)) types[d.name] = ti;
                    continue;
                }
                out.push_back(std::move(d));
                continue;
            }
            // A variable: type word, optional '*', name, optional [N], optional = value.
            std::string type = t.s;
            bool pointer = false;
            if (lx.peek().s == "*") { lx.next(); pointer = true; }
            Token n = lx.next();
            // Takes a second star: "int **p" is declared just like "int *p".
            if (n.kind == Token::Punct && n.s == "*") { pointer = true; n = lx.next(); }
            d.name = n.s;
            int bracket = -1;
            if (lx.peek().s == "[") {
                lx.next();
                bracket = atoi(lx.next().s.c_str());
                if (lx.next().s != "]") warn(who + ": ']' expected after " + d.name);
            }
            // Tested before the type name is looked up, so a pointer may name a type that is not
            // known.
            if (pointer) {
                d.type = "pointer";
                d.elem_size = 4;
            } else if (type == "string") {
                d.type = "string";
                d.capacity = bracket >= 0 ? bracket : 255;
                // Room for the characters and the terminator, rounded up to 4: capacity 10 takes
                // 12 bytes, 255 takes 256. For a string the brackets give this capacity and not an
                // array count, hence the reset of bracket.
                d.elem_size = (d.capacity + 1 + 3) & ~3;
                bracket = -1;
            } else if (base_size(type) > 0) {
                d.type = type;
                d.elem_size = base_size(type);
            } else if (types.count(type)) {
                const TypeInfo &ti = types[type];
                d.type = "struct";
                d.fields = ti.fields;
                d.elem_size = ti.size;
            } else {
                warn(who + ": unknown type '" + type + "' of " + d.name);
                d.type = "int";
                d.elem_size = 4;
            }
            if (bracket >= 0) d.count = bracket;
            Value v;
            if (lx.peek().s == "=") { lx.next(); v = parse_value(); }
            if (d.type == "struct") {
                // TypeInfo keeps the fields but not the combined default bytes, so they are put
                // together again for each variable of a named type.
                d.init.assign(d.elem_size, 0);
                int off = 0;
                for (auto &f : d.fields) {
                    for (int e = 0; e < f.count; e++)
                        memcpy(d.init.data() + off + e * f.elem_size, f.init.data(), f.elem_size);
                    off += f.elem_size * f.count;
                }
            } else {
                d.init = encode(d, v);
            }
            // Only peeked at: if the ";" is missing, this token may be the first word of the next
            // declaration and must stay unread.
            Token semi = lx.peek();
            if (semi.s == ";") lx.next();
            else warn(who + ": ';' expected after " + d.name);
            out.push_back(std::move(d));
        }
    };
    return parse_list(false);
}

// The global area has a fixed size, so declare checks the room before anything is written there.
// The local template grows as needed, with zeros in between.
void Host::Impl::write_default(int scope, int offset, const std::vector<uint8_t> &bytes) {
    if (scope == 0) {
        memcpy(globals + offset, bytes.data(), bytes.size());
    } else {
        if (local_template.size() < offset + bytes.size()) local_template.resize(offset + bytes.size(), 0);
        memcpy(local_template.data() + offset, bytes.data(), bytes.size());
    }
}

// Places d at offset (defaults written, names and string starts recorded);
// returns its total size.  flat, when given, collects (name, offset).
int Host::Impl::layout(int scope, const Decl &d, int offset, const std::string &prefix, bool names,
                       std::vector<std::pair<std::string, int>> *flat) {
    std::string full = prefix.empty() ? d.name : prefix + "." + d.name;
    if (names) {
        if (flat) {
            flat->push_back({full, offset});
        } else if (vars[scope].count(full)) {
            // Only the name is refused. The storage is still laid out and filled, and the name
            // keeps pointing to the first variable.
            warn("duplicate " + std::string(scope ? "local" : "global") + " '" + full + "' ignored");
        } else {
            Variable v;
            v.name = full;
            v.type = d.type;
            v.offset = offset;
            v.size = d.elem_size;
            v.count = d.count;
            v.capacity = d.capacity;
            vars[scope][full] = v;
        }
    }
    for (int e = 0; e < d.count; e++) {
        int eo = offset + e * d.elem_size;
        // With flat given, the call is a dry run that collects names and writes nothing. Otherwise
        // a structure's bytes are written whole here and its fields write the same values again
        // below, which also records the strings inside it.
        if (!flat) write_default(scope, eo, d.init);
        if (d.type == "string" && !flat) string_vars[scope][eo] = d.capacity;
        if (d.type == "struct") {
            int fo = eo;
            // Fields get names for element 0 only: an array pts of three structures with a field x
            // enters "pts" and "pts.x". The other elements still need the walk for their defaults
            // and string starts.
            for (auto &f : d.fields) fo += layout(scope, f, fo, full, names && e == 0, flat);
        }
    }
    return d.elem_size * d.count;
}

void Host::Impl::declare(int scope, const std::string &text, ModuleInfo *m) {
    std::vector<Decl> decls = parse_decls(text, false, m);
    if (scope == 1 && reserved_by_host && !decls.empty() && m) {
        // The process record's first 27 ints are reserved from the start;
        // the module that owns them declares exactly those.
        std::vector<std::pair<std::string, int>> flat;
        int off = 0;
        for (auto &d : decls) off += layout(1, d, off, "", true, &flat);
        std::vector<std::string> got;
        for (auto &f : flat) got.push_back(f.first);
        // Names, order and total size must all agree, 27 ints of 4 bytes making 108. Any other
        // text falls through and is placed behind the reserved ints.
        if (got == reserved_names && off == 108) {
            reserved_by_host = false;
            // The names are in place already; take the module's defaults.
            off = 0;
            for (auto &d : decls) {
                // Calling layout here would report each reserved name as a duplicate, so only the
                // bytes are written, from offset 0.
                for (int e = 0; e < d.count; e++) write_default(1, off + e * d.elem_size, d.init);
                off += d.elem_size * d.count;
            }
            return;
        }
    }
    for (auto &d : decls) {
        if (scope == 0) {
            // Sanitizer builds: each global starts 8-aligned and is followed
            // by a poisoned gap; a string's bytes past its terminator are
            // closed as well.
            size_t start = kGap ? (globals_used + 7) & ~size_t(7) : globals_used;
            size_t need = (size_t)d.elem_size * d.count;
            // Running out of room drops this declaration and the rest of the text; what was placed
            // before stays.
            if (start + need + kGap > kGlobalArea) {
                warn("global area full: " + d.name + " not placed");
                return;
            }
            size_t open_end = start + need;
            // A string of capacity 10 takes 12 bytes but opens only 11. For other types open_end
            // equals the end of the variable and the poison call below covers nothing.
            if (d.type == "string" && d.count > 0)
                open_end = start + (size_t)(d.count - 1) * d.elem_size + d.capacity + 1;
            // Has to come before layout, which writes the defaults into this range.
            unpoison(globals + start, need);
            globals_used = start + layout(0, d, (int)start, "", true, nullptr);
            poison(globals + open_end, globals_used - open_end);
            globals_used += kGap;
            // Keeps the next global 4-aligned in ordinary builds: a single byte at 16 leaves 17
            // used, which becomes 20.
            globals_used = (globals_used + 3) & ~size_t(3);
        } else {
            if (head)
                warn("locals declared after processes were created: " + d.name);
            // Each top-level local starts 4-aligned; the fields inside it stay packed.
            int off = (int)((local_template.size() + 3) & ~size_t(3));
            local_template.resize(off, 0);
            layout(1, d, off, "", true, nullptr);
        }
    }
}

// The types are entered while parsing, so the returned list holds only variables, which have no
// place in such a text and are not laid out.
void Host::Impl::declare_types(const std::string &text, ModuleInfo *m) {
    std::vector<Decl> stray = parse_decls(text, true, m);
    if (!stray.empty()) warn((m ? m->name : std::string("host")) + ": variables in a DeclareTypes text");
}

// Knows only names entered by a "type" declaration; built-in names such as "int" give -1 too.
int Host::type_size(const std::string &type) const {
    auto it = impl_->types.find(type);
    return it == impl_->types.end() ? -1 : it->second.size;
}

}  // namespace kvz
