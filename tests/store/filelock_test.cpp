// The lock file beside the data: one holder at a time, a waiter let in when
// the holder lets go, and a holder that ends without letting go leaves no
// lock behind.
#include "store/filelock.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using vn::store::FileLock;

TEST(FileLock, OneHolderAtATimeAndAWaiterGetsItWhenItIsLetGo)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("startup.lock"));
    FileLock first;
    ASSERT_TRUE(first.take(path));
    EXPECT_TRUE(QFileInfo::exists(path));
    FileLock second;
    EXPECT_FALSE(second.take(path));
    EXPECT_FALSE(second.take(path, 120));
    std::thread letGo([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        first.release();
    });
    EXPECT_TRUE(second.take(path, 5000));
    letGo.join();
    EXPECT_TRUE(second.held());
    second.release();
    // The file stays for the next holder; nothing was written in it.
    EXPECT_TRUE(QFileInfo::exists(path));
    EXPECT_EQ(QFileInfo(path).size(), 0);
    EXPECT_FALSE(FileLock().take(dir.filePath(QStringLiteral("no-such-folder/startup.lock"))));
}

TEST(FileLock, AHolderThatEndsWithoutLettingGoLeavesNoLock)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("startup.lock"));
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        FileLock held;
        const char c = held.take(path) ? 'y' : 'n';
        (void)!write(ready[1], &c, 1);
        pause();   // killed while it holds the lock
        _exit(0);
    }
    char c = 0;
    ASSERT_EQ(read(ready[0], &c, 1), 1);
    ASSERT_EQ(c, 'y');
    FileLock other;
    EXPECT_FALSE(other.take(path));
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    EXPECT_TRUE(other.take(path, 2000));
    close(ready[0]);
    close(ready[1]);
}
