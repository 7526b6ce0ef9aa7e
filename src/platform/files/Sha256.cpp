/*
 * Computes SHA-256 digests and keyed HMACs over memory or a file's contents. Input of any length
 * goes through update(), which passes full 64-byte blocks to block() and keeps the remainder in
 * buf_; hexDigest() then pads that remainder through the same path and prints the state. The
 * static helpers each run their own local instance, since finishing alters the state and an object
 * yields one digest.
 */
#include "platform/files/Sha256.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/files/FileOps.h"

namespace zantiro {

namespace {

constexpr uint32_t kK[64] = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5, 0xd807aa98, 0x12835b01,
    0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174, 0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc,
    0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da, 0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147,
    0x06ca6351, 0x14292967, 0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070, 0x19a4c116, 0x1e376c08,
    0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3, 0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208,
    0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};

// `n` must stay within 1..31: at 0 the left shift would be by 32, which is undefined for a 32-bit
// value.
inline uint32_t rotr(uint32_t x, int n) { return (x >> n) | (x << (32 - n)); }

}  // namespace

Sha256::Sha256()
    : h_{0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a, 0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19}, buf_{} {}

void Sha256::block(const unsigned char* p) {
    uint32_t w[64];
    // Words are read big-endian whatever the host's byte order: bytes 61 62 63 80 become
    // 0x61626380.
    for (int i = 0; i < 16; ++i)
        w[i] = uint32_t(p[4 * i]) << 24 | uint32_t(p[4 * i + 1]) << 16 | uint32_t(p[4 * i + 2]) << 8 | uint32_t(p[4 * i + 3]);
    for (int i = 16; i < 64; ++i) {
        const uint32_t s0 = rotr(w[i - 15], 7) ^ rotr(w[i - 15], 18) ^ (w[i - 15] >> 3);
        const uint32_t s1 = rotr(w[i - 2], 17) ^ rotr(w[i - 2], 19) ^ (w[i - 2] >> 10);
        w[i] = w[i - 16] + s0 + w[i - 7] + s1;
    }
    uint32_t a = h_[0], b = h_[1], c = h_[2], d = h_[3], e = h_[4], f = h_[5], g = h_[6], h = h_[7];
    for (int i = 0; i < 64; ++i) {
        const uint32_t t1 = h + (rotr(e, 6) ^ rotr(e, 11) ^ rotr(e, 25)) + ((e & f) ^ (~e & g)) + kK[i] + w[i];
        const uint32_t t2 = (rotr(a, 2) ^ rotr(a, 13) ^ rotr(a, 22)) + ((a & b) ^ (a & c) ^ (b & c));
        // The order matters: each variable takes its neighbour's old value, so `e` must be set
        // from `d` before `d` is overwritten.
        h = g;
        g = f;
        f = e;
        e = d + t1;
        d = c;
        c = b;
        b = a;
        a = t1 + t2;
    }
    h_[0] += a;
    h_[1] += b;
    h_[2] += c;
    h_[3] += d;
    h_[4] += e;
    h_[5] += f;
    h_[6] += g;
    h_[7] += h;
}

void Sha256::update(const void* data, size_t size) {
    const auto* p = static_cast<const unsigned char*>(data);
    bits_ += static_cast<uint64_t>(size) * 8;
    // A partial block is topped up first. With 60 bytes held and 10 arriving, 4 complete the block
    // and 6 end up in buf_.
    if (used_ > 0) {
        const size_t n = std::min(size, 64 - used_);
        std::memcpy(buf_ + used_, p, n);
        used_ += n;
        p += n;
        size -= n;
        if (used_ < 64) return;
        block(buf_);
        used_ = 0;
    }
    for (; size >= 64; p += 64, size -= 64) block(p);
    // Fewer than 64 bytes remain here and buf_ is free, so used_ stays below 64 between calls.
    std::memcpy(buf_, p, size);
    used_ = size;
}

std::string Sha256::hexDigest() {
    // Saved before padding, because the update() calls below also add to bits_.
    const uint64_t bits = bits_;
    const unsigned char pad = 0x80;
    update(&pad, 1);
    // Zeros run until 8 bytes are left for the length. A 3-byte message takes 52; a 60-byte one
    // takes 3 to fill its block, then 56 in another.
    const unsigned char zero = 0;
    while (used_ != 56) update(&zero, 1);
    unsigned char len[8];
    for (int i = 0; i < 8; ++i) len[i] = static_cast<unsigned char>(bits >> (56 - 8 * i));
    update(len, 8);
    char out[65];
    // Each write's terminating NUL is overwritten by the next; the last lands in out[64].
    for (int i = 0; i < 8; ++i) std::snprintf(out + 8 * i, 9, "%08x", h_[i]);
    return std::string(out, 64);
}

std::string Sha256::digest() {
    const std::string hex = hexDigest();
    std::string raw(32, '\0');
    for (size_t i = 0; i < 32; ++i) raw[i] = static_cast<char>(std::stoi(hex.substr(2 * i, 2), nullptr, 16));
    return raw;
}

std::string Sha256::hmacHex(const std::string& key, const std::string& message) {
    // Only keys over 64 bytes are hashed, to 32 raw bytes; zeros then fill up to the block size.
    std::string k = key.size() > 64 ? Sha256::ofBytesRaw(key) : key;
    k.resize(64, '\0');
    std::string inner(64, '\0'), outer(64, '\0');
    for (size_t i = 0; i < 64; ++i) {
        inner[i] = static_cast<char>(k[i] ^ 0x36);
        outer[i] = static_cast<char>(k[i] ^ 0x5c);
    }
    Sha256 in;
    in.update(inner.data(), inner.size());
    in.update(message.data(), message.size());
    const std::string innerDigest = in.digest();
    Sha256 out;
    out.update(outer.data(), outer.size());
    out.update(innerDigest.data(), innerDigest.size());
    return out.hexDigest();
}

std::string Sha256::ofBytesRaw(const std::string& bytes) {
    Sha256 s;
    s.update(bytes.data(), bytes.size());
    return s.digest();
}

std::string Sha256::ofBytes(const void* data, size_t size) {
    Sha256 s;
    s.update(data, size);
    return s.hexDigest();
}

std::string Sha256::ofFile(const std::filesystem::path& file, const std::function<bool()>& keepGoing) {
    std::string error;
    const int fd = openRegularFile(file, error);
    if (fd < 0) return {};
    Sha256 s;
    unsigned char buf[1 << 16];
    bool failed = false;
    for (;;) {
        // Asked before every read, including a retry after EINTR. Stopping returns "" like a read
        // error, whereas an empty file still gets a digest.
        if (keepGoing && !keepGoing()) {
            failed = true;
            break;
        }
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            failed = true;
            break;
        }
        s.update(buf, static_cast<size_t>(n));
    }
    ::close(fd);
    return failed ? std::string() : s.hexDigest();
}

}  // namespace zantiro
