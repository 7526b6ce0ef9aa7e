#include "platform/files/DataFolderLock.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/TempDir.h"

namespace zantiro {
namespace {

// Two processes: the child holds the folder; the parent is refused with the child's pid, and
// takes the folder once the child has gone (a killed holder leaves nothing locked).
TEST(DataFolderLock, ASecondProcessIsRefusedUntilTheFirstHasGone) {
    test::TempDir dir;
    int ready[2], release[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(release), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        DataFolderLock::Refusal refusal;
        auto lock = DataFolderLock::acquire(dir.path(), refusal);
        char c = lock ? 'y' : 'n';
        (void)!::write(ready[1], &c, 1);
        (void)!::read(release[0], &c, 1);
        ::_exit(0);
    }
    char c = 0;
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    ASSERT_EQ(c, 'y');
    DataFolderLock::Refusal refusal;
    EXPECT_EQ(DataFolderLock::acquire(dir.path(), refusal), nullptr);
    EXPECT_TRUE(refusal.held);
    EXPECT_EQ(refusal.holderPid, child);
    EXPECT_NE(refusal.error.find("another game"), std::string::npos) << refusal.error;

    ::kill(child, SIGKILL);  // gone without a word
    int status = 0;
    ::waitpid(child, &status, 0);
    auto lock = DataFolderLock::acquire(dir.path(), refusal);
    EXPECT_NE(lock, nullptr) << refusal.error;
    // Within one process too, a second holder is refused while the first lives.
    EXPECT_EQ(DataFolderLock::acquire(dir.path(), refusal), nullptr);
    EXPECT_TRUE(refusal.held);
    EXPECT_EQ(refusal.holderPid, ::getpid());
}

}  // namespace
}  // namespace zantiro
