// SHA-256 (FIPS 180-4) of bytes or of a file, as 64 lower-case hex digits. Our own small
// implementation: it keys the analysis cache by a song file's contents.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

namespace zantiro {

class Sha256 {
public:
    Sha256();
    void update(const void* data, size_t size);
    std::string hexDigest();  // finishes; call once
    std::string digest();     // the same, as 32 raw bytes

    static std::string ofBytes(const void* data, size_t size);
    // "" when the file cannot be read, is no regular file (a pipe would block the reader), or
    // `keepGoing` (may be empty; asked between blocks) says stop.
    static std::string ofFile(const std::filesystem::path& file, const std::function<bool()>& keepGoing = {});
    // HMAC-SHA256 (RFC 2104) of `message` under `key`, as 64 hex digits: signs board submissions.
    static std::string hmacHex(const std::string& key, const std::string& message);

private:
    static std::string ofBytesRaw(const std::string& bytes);
    void block(const unsigned char* p);
    uint32_t h_[8];
    unsigned char buf_[64];
    size_t used_ = 0;
    uint64_t bits_ = 0;
};

}  // namespace zantiro
