/*
 * Checks that a file is replaced as a whole or not at all. A writer opens a temporary file beside
 * the target, the test writes through its stdio stream, and Commit puts the result in the target's
 * place. Dropping the writer, abandoning it, or a failed open, write or rename must leave the old
 * content and no temporary file. Each test works by relative names in a scoped temporary folder.
 */
#include "platform/system/AtomicFileWriter.h"

#include "TestSupport.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

// Temporary files left in the current folder.
std::vector<std::string> StrayTempFiles()
{
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator("."))
        if (entry.path().extension() == ".tmp")
            found.push_back(entry.path().filename().string());
    return found;
}

TEST(AtomicFileWriter, CommitReplacesTheTargetWhole)
{
    qvtest::ScopedTempDir dir;
    qvtest::WriteFile("settings.cfg", "old\n");
    // A mode that a newly created file is unlikely to get by itself, so the later check shows that
    // it was carried over.
    ASSERT_EQ(chmod("settings.cfg", 0640), 0);

    AtomicFileWriter writer;
    ASSERT_TRUE(writer.Open("settings.cfg"));
    // Finding the name at position 0 means the path starts with it, so the temporary file lies in
    // the target's own folder, where a rename does not cross file systems.
    EXPECT_EQ(writer.GetTempPath().rfind("settings.cfg.", 0), 0u) << writer.GetTempPath();
    fputs("new\n", writer.GetFile());
    // Without the flush the text could still sit in the stdio buffer, and reading the temporary
    // file would find it empty.
    fflush(writer.GetFile());
    EXPECT_EQ(qvtest::ReadFile("settings.cfg"), "old\n") << "the target waits for the commit";
    EXPECT_EQ(qvtest::ReadFile(writer.GetTempPath()), "new\n");
    ASSERT_TRUE(writer.Commit());
    EXPECT_FALSE(writer.IsOpen());
    EXPECT_EQ(qvtest::ReadFile("settings.cfg"), "new\n");
    struct stat info;
    ASSERT_EQ(stat("settings.cfg", &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u) << "the old file's permissions stay";
    EXPECT_TRUE(StrayTempFiles().empty());

    // A target that did not exist yet.
    ASSERT_TRUE(writer.Open("fresh.cfg"));
    fputs("first\n", writer.GetFile());
    ASSERT_TRUE(writer.Commit());
    EXPECT_EQ(qvtest::ReadFile("fresh.cfg"), "first\n");
    EXPECT_TRUE(StrayTempFiles().empty());
}

TEST(AtomicFileWriter, AnythingShortOfACommitKeepsTheOldFile)
{
    qvtest::ScopedTempDir dir;
    qvtest::CaptureFd quiet(2);
    qvtest::WriteFile("keep.cfg", "old\n");

    {
        AtomicFileWriter dropped;
        ASSERT_TRUE(dropped.Open("keep.cfg"));
        fputs("lost\n", dropped.GetFile());
    }
    AtomicFileWriter writer;
    ASSERT_TRUE(writer.Open("keep.cfg"));
    fputs("lost\n", writer.GetFile());
    writer.Abandon();
    EXPECT_FALSE(writer.Commit());
    EXPECT_EQ(qvtest::ReadFile("keep.cfg"), "old\n");
    EXPECT_TRUE(StrayTempFiles().empty());

    // No folder to write in, and a rename that cannot happen.
    EXPECT_FALSE(writer.Open("no/such/folder/keep.cfg"));
    EXPECT_FALSE(writer.Open(""));
    std::filesystem::create_directories("folder/inside");
    // Opening succeeds, since the temporary file goes beside the folder. The commit fails because
    // a file cannot be renamed over a directory.
    ASSERT_TRUE(writer.Open("folder"));
    fputs("lost\n", writer.GetFile());
    EXPECT_FALSE(writer.Commit());
    EXPECT_TRUE(std::filesystem::is_directory("folder/inside"));
    EXPECT_TRUE(StrayTempFiles().empty());

    // Writes that fail (the disk is "full" past 1 KiB) are caught at the commit.
    // The limit is set in a child so the test process keeps its own.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The signal sent at the size limit ends a process by default; ignored, it lets the write
        // fail with an error instead.
        signal(SIGXFSZ, SIG_IGN);
        rlimit limit = {1024, 1024};
        setrlimit(RLIMIT_FSIZE, &limit);
        AtomicFileWriter big;
        if (!big.Open("keep.cfg"))
            _exit(2);
        std::string block(64 * 1024, 'x');
        // The result of the write is not looked at, so the failure has to surface in Commit.
        fwrite(block.data(), 1, block.size(), big.GetFile());
        // Exit code 0 means the commit was refused, 1 that it went through, 2 that opening failed.
        // _exit runs no destructors, so Commit itself must remove the temporary file.
        _exit(big.Commit() ? 1 : 0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the commit must report the failed writes";
    EXPECT_EQ(qvtest::ReadFile("keep.cfg"), "old\n");
    EXPECT_TRUE(StrayTempFiles().empty());
}

} // namespace
