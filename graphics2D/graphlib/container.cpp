// The containers that may wrap a MAP, FPG or font file.  The host's file
// layer compresses, decompresses, enciphers and deciphers; this side only
// recognises and writes the container magics and the check block.
#include <cstring>

#include "graphlib.h"
#include "kvz_little_endian.h"

const uint8_t kvz_compressed_magic[8] = {'g', 'z', '!', 0x1A, 0x0D, 0x0A, 0xFF, 0x00};
const uint8_t kvz_encrypted_magic[8] = {'q', 'z', '!', 0x1A, 0x0D, 0x0A, 0xFF, 0x00};
const uint8_t kvz_check_block[16] = {'K', 'V', 'Z', 0x1A, 'g', 'r', 'a', 'p', 'h', 'l', 'i', 'b', 0x0D, 0x0A, 0x5A, 0xA5};

namespace {

__KVZDeviceSystem__ *sys() { return kvzre ? kvzre->deviceSystem : nullptr; }

// The first bytes of a file of this system: three letters, 1A 0D.
bool looks_like_magic(const uint8_t *m) { return m[3] == 0x1A && m[4] == 0x0D; }

int64_t stream_size(__KVZFile__ *f) {
    __KVZDeviceSystem__ *s = sys();
    int here = s->FileTell(f);
    if (here < 0 || s->FileSeek(f, 0, 2) != 0) return -1;
    int end = s->FileTell(f);
    if (s->FileSeek(f, here, 0) != 0) return -1;
    return end < 0 ? -1 : end;
}

}  // namespace

// ---------------------------------------------------------------------
// Reading
// ---------------------------------------------------------------------
ProbeStatus KVZInStream::open(const char *name, const char *key, bool key_rules) {
    close();
    __KVZDeviceSystem__ *s = sys();
    if (!s || !name) return ProbeStatus::open_failed;
    f = s->FileOpen(name, KVZ_FILE_READ, 1, key);
    if (!f) return ProbeStatus::open_failed;
    size = stream_size(f);

    // The compressed container shows its magic at bytes 8 to 15 of the
    // file as stored.  A host that stores it otherwise is still
    // recognised: a stream that does not start like a file of ours is
    // asked for through the host's decompression, and taken when that
    // delivers the compressed-container magic.
    uint8_t head[16];
    int got = s->FileRead(head, 1, 16, 0, f);
    if (got <= 0) {
        // The host opened a non-empty file but gives none of its bytes:
        // it is enciphered under a key other than the one given.
        return size > 0 ? ProbeStatus::key_error : ProbeStatus::unrecognised;
    }
    bool compressed = got == 16 && memcmp(head + 8, kvz_compressed_magic, 8) == 0;
    if (!compressed && (got < 8 || !looks_like_magic(head) || memcmp(head, kvz_compressed_magic, 8) == 0)) {
        __KVZFile__ *z = s->FileOpen(name, KVZ_FILE_ZREAD, 1, key);
        uint8_t m[8];
        if (z && s->FileRead(m, 1, 8, 0, z) == 8 && memcmp(m, kvz_compressed_magic, 8) == 0) {
            s->FileClose(f);
            f = z;
            size = stream_size(f);
        } else {
            if (z) s->FileClose(z);
            if (s->FileSeek(f, 0, 0) != 0) return ProbeStatus::unrecognised;
        }
    } else if (compressed) {
        s->FileClose(f);
        f = s->FileOpen(name, KVZ_FILE_ZREAD, 1, key);
        if (!f) return ProbeStatus::reopen_failed;
        size = stream_size(f);
        uint8_t m[8];
        if (!read(m, 8)) return ProbeStatus::unrecognised;
    } else if (s->FileSeek(f, 0, 0) != 0) {
        return ProbeStatus::unrecognised;
    }

    if (!read(magic, 8)) return ProbeStatus::unrecognised;
    if (memcmp(magic, kvz_encrypted_magic, 8) == 0) {
        if (key_rules && !key) return ProbeStatus::key_error;
        uint8_t check[16];
        if (!read(check, 16, 1)) return ProbeStatus::key_error;
        if (key_rules && !key[0] && memcmp(check, kvz_check_block, 16) != 0) return ProbeStatus::key_error;
        encrypted = true;
        decipher = key_nonempty(key);
        if (!read(magic, 8)) return ProbeStatus::unrecognised;
    }
    return ProbeStatus::ok;
}

bool KVZInStream::read(void *p, size_t n, int flag) {
    if (!n) return true;
    if (!f || n > 0x7FFFFFFF) return false;
    return sys()->FileRead(p, 1, (int)n, flag, f) == (int)n;
}

int KVZInStream::read_or_end(void *p, size_t n) {
    if (!f) return 0;
    int got = sys()->FileRead(p, 1, (int)n, 0, f);
    if (got <= 0) return 0;
    return got == (int)n ? 1 : -1;
}

bool KVZInStream::skip(int64_t n) {
    if (n < 0 || n > remaining() || n > 0x7FFFFFFF) return false;
    return n == 0 || sys()->FileSeek(f, (int)n, 1) == 0;
}

bool KVZInStream::eof() { return !f || sys()->FileEof(f) != 0; }

int64_t KVZInStream::remaining() {
    if (size < 0 || !f) return INT64_MAX;
    int here = sys()->FileTell(f);
    if (here < 0) return INT64_MAX;
    return here >= size ? 0 : size - here;
}

void KVZInStream::close() {
    if (f) sys()->FileClose(f);
    f = nullptr;
}

// ---------------------------------------------------------------------
// Writing
// ---------------------------------------------------------------------
KVZOutStream::~KVZOutStream() {
    if (f) sys()->FileClose(f);
}

bool KVZOutStream::open(const char *name, bool compressed, const char *key) {
    __KVZDeviceSystem__ *s = sys();
    if (!s || !name) return false;
    f = s->FileOpen(name, compressed ? KVZ_FILE_ZWRITE : KVZ_FILE_WRITE, 1, key);
    if (!f) return false;
    if (compressed) write(kvz_compressed_magic, 8);
    if (key_nonempty(key)) {
        write(kvz_encrypted_magic, 8);
        write(kvz_check_block, 16, 1);
        encipher = true;
    }
    return true;
}

void KVZOutStream::write(const void *p, size_t n, int flag) {
    if (!n) return;
    if (!f || n > 0x7FFFFFFF || sys()->FileWrite(p, 1, (int)n, flag, f) != (int)n) failed = true;
}

void KVZOutStream::write_u16(uint32_t v) {
    uint8_t b[2];
    kvz::write_le16(b, v);
    write(b, 2);
}

void KVZOutStream::write_u32(uint32_t v) {
    uint8_t b[4];
    kvz::write_le32(b, v);
    write(b, 4);
}

bool KVZOutStream::finish() {
    if (!f) return false;
    bool ok = sys()->FileClose(f) == 0 && !failed;
    f = nullptr;
    return ok;
}
