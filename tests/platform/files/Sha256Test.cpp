#include "platform/files/Sha256.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <tuple>
#include <string>

#include "support/TempDir.h"

namespace zantiro {
namespace {

TEST(Sha256, KnownDigestsWhateverTheChunking) {
    const std::pair<std::string, const char*> cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",  // 56 bytes: padding spills a block
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    for (const auto& [text, digest] : cases) {
        EXPECT_EQ(Sha256::ofBytes(text.data(), text.size()), digest);
        Sha256 s;  // fed in uneven pieces
        // Seven does not divide the 64-byte block, so in the long text pieces straddle block
        // edges. A million bytes end in a piece of one byte, and the empty text makes no update
        // call.
        for (size_t i = 0; i < text.size(); i += 7) s.update(text.data() + i, std::min<size_t>(7, text.size() - i));
        EXPECT_EQ(s.hexDigest(), digest);
    }
    test::TempDir dir;
    std::ofstream(dir / "f", std::ios::binary) << "abc";
    EXPECT_EQ(Sha256::ofFile(dir / "f"), cases[1].second);
    EXPECT_EQ(Sha256::ofFile(dir / "missing"), "");
}

// A song file swapped for a pipe must not block the hashing thread waiting for a writer; a
// caller that gives up stops the hash.
TEST(Sha256, FileThatIsNoRegularFileOrIsGivenUpOnHasNoDigest) {
    test::TempDir dir;
    ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
    EXPECT_EQ(Sha256::ofFile(dir / "pipe"), "");
    EXPECT_EQ(Sha256::ofFile((dir / "pipe").parent_path()), "");
    std::ofstream(dir / "f", std::ios::binary) << std::string(300000, 'x');
    int asked = 0;
    EXPECT_EQ(Sha256::ofFile(dir / "f", [&asked] { return ++asked < 2; }), "");
    EXPECT_EQ(asked, 2);
}

// RFC 4231 test cases 1, 2 and 6 (a key longer than a block is hashed first).
TEST(Sha256, HmacMatchesTheStandardVectors) {
    const std::tuple<std::string, std::string, std::string> cases[] = {
        {std::string(20, '\x0b'), "Hi There", "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7"},
        {"Jefe", "what do ya want for nothing?", "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843"},
        {std::string(131, '\xaa'), "Test Using Larger Than Block-Size Key - Hash Key First",
         "60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54"},
    };
    for (const auto& [key, message, mac] : cases) EXPECT_EQ(Sha256::hmacHex(key, message), mac);
}

}  // namespace
}  // namespace zantiro
