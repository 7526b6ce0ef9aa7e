// The input script's lines: what each form becomes, and a bad line named by its number.
#include <gtest/gtest.h>

#include "app/InputScript.h"

namespace zantiro {
namespace {

// Feeds script text to InputScript::parse and checks both outcomes: a list of steps for good text,
// or no script and a message for a bad line. One test mixes the accepted forms in a single script
// and reads the steps back by index. Another puts one faulty line after a good one and looks for
// its line number and reason, and the last asks load for a path that cannot be read.
TEST(InputScript, ReadsEachFormInOrder) {
    std::string error;
    auto s = InputScript::parse(
        "# a comment, then a blank line\n\n"
        "{\"at\": 2.5, \"tap\": \"PLAY\", \"within\": 3}\n"
        "{\"at\": 3, \"tap\": \"Canvas/Home/MainButtons/PlayButton\"}\n"
        "{\"at\": 4, \"tap\": [640, 360]}\n"
        "{\"at\": 5, \"down\": [10, 20]}\n"
        "{\"move\": [30, 20]}\n"
        "{\"up\": true}\n"
        "{\"at\": 6, \"key\": \"Escape\"}\n"
        "{\"at\": 7, \"wheel\": -2}\n"
        "{\"key\": \"Right\", \"hold\": true}\n"
        "{\"key\": \"Right\", \"hold\": false}\n"
        "{\"pad\": \"Start\"}\n"
        "{\"pad\": \"Left\", \"hold\": true}\n"
        "{\"stick\": [-1, 0.5]}\n"
        "{\"wait\": \"HOME\", \"within\": 300}\n"
        "{\"up\": true, \"after\": 4.5}\n"
        "{\"down\": \"Canvas/SwipeToBegin/Hand\"}\n",
        "t.jsonl", error);
    // A fatal check, because s is dereferenced right after; on failure the parser's own message is
    // printed.
    ASSERT_TRUE(s) << error;
    using K = InputScript::Step::Kind;
    const auto& st = s->steps();
    // Fatal as well: the fixed indexes below run up to 15 and need all 16 steps.
    ASSERT_EQ(st.size(), 16u);
    EXPECT_EQ(st[0].kind, K::TapControl);
    EXPECT_EQ(st[0].control, "PLAY");
    EXPECT_EQ(st[0].line, 3);
    EXPECT_DOUBLE_EQ(st[0].within, 3);
    EXPECT_EQ(st[1].kind, K::TapControl);
    EXPECT_EQ(st[2].kind, K::TapPoint);
    EXPECT_EQ(st[2].point, (Vec2{640, 360}));
    EXPECT_EQ(st[3].kind, K::Down);
    EXPECT_EQ(st[4].kind, K::Move);
    EXPECT_DOUBLE_EQ(st[4].at, 5);  // no "at": at once after the line before
    EXPECT_EQ(st[5].kind, K::Up);
    using H = InputScript::Step::Hold;
    EXPECT_EQ(st[6].kind, K::Key);
    EXPECT_EQ(st[6].key, Key::Escape);
    // A key without "hold" is a Press; true turns it into Down and false into Up, as steps 8 and 9
    // show.
    EXPECT_EQ(st[6].hold, H::Press);
    EXPECT_EQ(st[7].kind, K::Wheel);
    EXPECT_FLOAT_EQ(st[7].wheel, -2);
    EXPECT_EQ(st[8].hold, H::Down);
    EXPECT_EQ(st[9].hold, H::Up);
    EXPECT_EQ(st[10].kind, K::Pad);
    EXPECT_EQ(st[10].pad, PadButton::Start);
    EXPECT_EQ(st[11].pad, PadButton::DpadLeft);
    EXPECT_EQ(st[11].hold, H::Down);
    EXPECT_EQ(st[12].kind, K::Stick);
    EXPECT_EQ(st[12].stick, (Vec2{-1, 0.5f}));
    EXPECT_EQ(st[13].kind, K::Wait);
    EXPECT_EQ(st[13].control, "HOME");
    EXPECT_DOUBLE_EQ(st[14].after, 4.5);
    EXPECT_EQ(st[15].kind, K::Down);
    EXPECT_EQ(st[15].control, "Canvas/SwipeToBegin/Hand");
}

// Each faulty line is paired with a fragment of its message, so the wording around that fragment
// may change freely.
TEST(InputScript, BadLineIsNamedByItsNumber) {
    const struct {
        const char* line;
        const char* says;
    } cases[] = {
        {"{\"at\": 1, \"tap\": \"PLAY\"", "not a JSON line"},
        {"{\"at\": 1e400, \"tap\": \"PLAY\"}", "not a JSON line"},  // a number out of range
        {"[1, 2]", "expected an object"},
        {"{\"at\": 1}", "exactly one of"},
        {"{\"at\": 1, \"tap\": \"A\", \"key\": \"Tab\"}", "exactly one of"},
        {"{\"at\": -1, \"tap\": \"A\"}", "\"at\" must be seconds"},
        {"{\"at\": 0.5, \"tap\": \"A\"}", "goes back in time"},
        {"{\"tap\": [1]}", "\"tap\" takes"},
        {"{\"tap\": \"\"}", "\"tap\" takes"},
        {"{\"down\": 5}", "[x, y]"},
        {"{\"move\": \"Canvas/Hand\"}", "[x, y]"},
        {"{\"up\": 1}", "\"up\" takes true"},
        {"{\"key\": \"F13\"}", "unknown key"},
        {"{\"wheel\": \"down\"}", "\"wheel\" takes"},
        {"{\"pad\": \"Z\"}", "unknown pad button"},
        {"{\"up\": true, \"after\": -1}", "\"after\" must be"},
        {"{\"wait\": 3}", "\"wait\" takes"},
        {"{\"stick\": [2, 0]}", "\"stick\" takes"},
        {"{\"tap\": \"PLAY\", \"hold\": true}", "\"hold\" takes"},
    };
    for (const auto& c : cases) {
        std::string error;
        auto s = InputScript::parse(std::string("{\"at\": 1, \"tap\": \"PLAY\"}\n") + c.line + "\n", "bug.jsonl", error);
        EXPECT_FALSE(s) << c.line;
        EXPECT_NE(error.find("bug.jsonl:2: "), std::string::npos) << error;
        EXPECT_NE(error.find(c.says), std::string::npos) << c.line << " -> " << error;
    }
}

TEST(InputScript, MissingFileIsAnError) {
    std::string error;
    EXPECT_FALSE(InputScript::load("/nonexistent/dir/script.jsonl", error));
    EXPECT_NE(error.find("cannot be read"), std::string::npos);
}

}  // namespace
}  // namespace zantiro
