/*
 * Drives SyncLog through frames and compares the files it leaves, unpacked, byte for byte. The
 * logging calls are static and work on the current log, which is there from BeginFrame to
 * EndFrame; they return the value or checksum whether or not a file is written. The label table
 * follows a file's records when the file is closed, so the tests close or swap a file before they
 * read it. The last test covers the vector, quaternion and matrix forms built on the same calls.
 */
#include "engine/net/SyncLog.h"

#include "NetTestSupport.h"

#include "engine/core/Math.h"
#include "engine/net/SyncLogState.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <filesystem>
#include <string>

using nettest::Hex;

namespace {

// Returns "<missing>" when the file cannot be opened, so an absent log shows up as a plain
// mismatch. gzread gives 0 at the end and -1 on an error; both end the loop, and an error leaves
// the content short.
std::string ReadGz(const std::string& path)
{
    std::string content;
    gzFile file = gzopen(path.c_str(), "rb");
    if (!file)
        return "<missing>";
    char buffer[4096];
    int n;
    while ((n = gzread(file, buffer, sizeof(buffer))) > 0)
        content.append(buffer, static_cast<size_t>(n));
    gzclose(file);
    return content;
}

// The uncompressed content of a whole log file as hex.
std::string HexOf(const std::string& path)
{
    return Hex(ReadGz(path));
}

class SyncLogTest : public ::testing::Test {
protected:
    qvtest::ScopedTempDir m_Dir;
};

} // namespace

TEST_F(SyncLogTest, RecordsAndLabelTableAreByteExact)
{
    SyncLog log;
    log.Open("game");
    log.BeginFrame(true);
    EXPECT_EQ(SyncLog::LogInt(5, "m_id"), 5);
    EXPECT_TRUE(SyncLog::LogBool(true, "m_bKilled"));
    EXPECT_EQ(SyncLog::LogInt(-2, "m_id"), -2);
    SyncLog::LogText("ok");
    log.EndFrame();
    log.CloseFiles();

    // Labels are numbered at first use, so the second "m_id" is stored as 0 again and "m_bKilled"
    // as 1. The label table at the end gives its length first: 5 bytes for "m_id" and 10 for
    // "m_bKilled", with their closing zeros, make 0F.
    EXPECT_EQ(HexOf("SyncLog/game-A.sync"), "03 00 00 05 00 00 00 "
                                            "05 01 00 01 "
                                            "03 00 00 FE FF FF FF "
                                            "06 6F 6B 00 "
                                            "07 0F 00 00 00 6D 5F 69 64 00 6D 5F 62 4B 69 6C 6C 65 64 00");
    EXPECT_FALSE(std::filesystem::exists("SyncLog/game-B.sync"));
}

TEST_F(SyncLogTest, FilesAlternateEverySwapInterval)
{
    SyncLog log;
    log.Open("swap");
    // Two frames go to each file: 0 and 1 to A, 2 and 3 to B, then 4 to A again.
    log.SetSwapInterval(2);
    auto frame = [&](int32_t n) {
        log.BeginFrame(true);
        SyncLog::LogInt(n, "frame");
        log.EndFrame();
    };
    frame(0);
    frame(1);
    frame(2);
    frame(3);
    // A is closed while B is written, and B while the fresh A is written.
    EXPECT_EQ(HexOf("SyncLog/swap-A.sync"),
              "03 00 00 00 00 00 00 03 00 00 01 00 00 00 07 06 00 00 00 66 72 61 "
              "6D 65 00");
    // Frame 4 moves the log back to A, which closes B and makes its content complete.
    frame(4);
    EXPECT_EQ(HexOf("SyncLog/swap-B.sync"),
              "03 00 00 02 00 00 00 03 00 00 03 00 00 00 07 06 00 00 00 66 72 61 "
              "6D 65 00");
    log.CloseFiles();
    // A was started anew, so frames 0 and 1 are gone, and the label table is written again to let
    // the file be read alone.
    EXPECT_EQ(HexOf("SyncLog/swap-A.sync"), "03 00 00 04 00 00 00 07 06 00 00 00 66 72 61 6D 65 00");

    log.DeleteFiles();
    EXPECT_TRUE(std::filesystem::is_empty("SyncLog"));
}

TEST_F(SyncLogTest, ChecksumsWithoutLogOrWithLoggingOff)
{
    // Its sum, 7 + 8 = 15, must be the same without a log and with one that does not write;
    // otherwise the checksum would depend on the logging.
    auto state = [] { return SyncLog::LogUInt(7, "a") + SyncLog::LogUInt(8, "b"); };
    EXPECT_EQ(SyncLog::LogChild(state, "child"), 15u);
    EXPECT_EQ(SyncLog::GetCurrent(), nullptr);

    SyncLog log;
    log.Open("off");
    // False makes the log current and enabled for the frame but creates no file.
    log.BeginFrame(false);
    EXPECT_EQ(SyncLog::GetCurrent(), &log);
    // Enabled, but nothing is written: values only a file wants are skipped.
    EXPECT_TRUE(log.IsEnabled());
    EXPECT_FALSE(log.IsWriting());
    EXPECT_EQ(SyncLog::LogChild(state, "child"), 15u);
    log.EndFrame();
    EXPECT_EQ(SyncLog::GetCurrent(), nullptr);
    EXPECT_FALSE(std::filesystem::exists("SyncLog/off-A.sync"));
}

TEST_F(SyncLogTest, ChildScopesAndChecksumWhenChildTurnsLoggingOff)
{
    SyncLog log;
    log.Open("child");
    log.BeginFrame(true);
    EXPECT_TRUE(log.IsWriting());
    uint32_t plain = SyncLog::LogChild([] { return SyncLog::LogUInt(1, "v"); }, "first");
    uint32_t silenced = SyncLog::LogChild(
        [] {
            uint32_t v = SyncLog::LogUInt(2, "v");
            // Holds only to the end of this child: LogChild puts the setting back, as the
            // IsEnabled check after it shows.
            SyncLog::GetCurrent()->SetEnabled(false);
            const bool writing = SyncLog::GetCurrent()->IsWriting();
            // The value 3 still counts although it is not written, giving 2 + 3 = 5; a log that
            // still claimed to be writing would add 100.
            return v + SyncLog::LogUInt(3, "hidden") + (writing ? 100u : 0u);
        },
        "second");
    EXPECT_EQ(plain, 1u);
    EXPECT_EQ(silenced, 5u);
    EXPECT_TRUE(log.IsEnabled());
    log.EndFrame();
    log.CloseFiles();
    // Labels: first 0, v 1, second 2, checksum 3 ("hidden" was never written).
    EXPECT_EQ(HexOf("SyncLog/child-A.sync").substr(0, 3 * 28 - 1), "00 00 00 04 01 00 01 00 00 00 01 "
                                                                   "00 02 00 04 01 00 02 00 00 00 "
                                                                   "03 03 00 05 00 00 00");
}

TEST_F(SyncLogTest, PeerNameStaysInsideSyncLogFolder)
{
    const struct {
        const char* name;
        const char* pathA;
    } cases[] = {
        {"Strategy", "SyncLog/Strategy-A.sync"}, {"../../evil", "SyncLog/evil-A.sync"},
        {"..\\..\\evil", "SyncLog/evil-A.sync"}, {"/etc/passwd", "SyncLog/passwd-A.sync"},
        {"..", "SyncLog/sync-A.sync"},           {"", "SyncLog/sync-A.sync"},
    };
    nettest::LogCapture quiet;
    // Only the part after the last slash of either kind is kept; a name that leaves nothing
    // usable, ".." or empty, becomes "sync".
    for (const auto& c : cases) {
        SyncLog log;
        log.Open(c.name);
        EXPECT_EQ(log.GetPathA(), c.pathA) << c.name;
    }
}

TEST_F(SyncLogTest, MathFormsSumBitPatternsInColumnOrder)
{
    auto bits = [](float f) {
        uint32_t b;
        std::memcpy(&b, &f, 4);
        return b;
    };
    Vec3 v(1.0f, -2.0f, 0.5f);
    Quat q(0.0f, 0.0f, 0.0f, 1.0f);
    Mat3 m;
    for (int i = 0; i < 9; ++i)
        m.m[i] = static_cast<float>(i + 1);
    // Addition gives the same sum in any order, so this cannot prove the column order; the stored
    // records further down do.
    uint32_t matrixSum = 0;
    for (float f : m.m)
        matrixSum += bits(f);

    EXPECT_EQ(Vec3SyncLogState(v), bits(1.0f) + bits(-2.0f) + bits(0.5f)) << "no log open";

    SyncLog log;
    log.Open("math");
    log.BeginFrame(true);
    EXPECT_EQ(Vec3SyncLogState(v), bits(1.0f) + bits(-2.0f) + bits(0.5f));
    // Zero has an all-zero bit pattern, so only the 1 counts here, and only the four ones in the
    // identity matrix below.
    EXPECT_EQ(QuatSyncLogState(q), bits(1.0f));
    EXPECT_EQ(Mat3SyncLogState(m), matrixSum);
    Mat4 identity;
    EXPECT_EQ(LogMatrixChecksum(identity), 4 * bits(1.0f));
    log.EndFrame();
    log.CloseFiles();

    std::string content = ReadGz("SyncLog/math-A.sync");
    // 3 + 4 + 9 value records of 7 bytes, then one integer record.
    ASSERT_GE(content.size(), 17u * 7u);
    EXPECT_EQ(Hex(content.substr(0, 7)), "02 00 00 00 00 80 3F");
    // Matrix records start after the vector and quaternion: m00, m10, m20, m01, ...
    size_t matrixStart = 7u * 7u;
    // The matrix holds 1 to 9 row by row, so going down the columns takes elements 0, 3 and 6
    // first: 1, 4, 7.
    const float expected[9] = {1, 4, 7, 2, 5, 8, 3, 6, 9};
    for (int i = 0; i < 9; ++i) {
        uint32_t stored;
        // The offset of 3 skips the record's tag byte and its two-byte label number.
        std::memcpy(&stored, content.data() + matrixStart + 7 * i + 3, 4);
        EXPECT_EQ(stored, bits(expected[i])) << i;
        EXPECT_EQ(static_cast<uint8_t>(content[matrixStart + 7 * i]), SyncLog::TAG_POINTER);
    }
    // The 4x4 matrix leaves one integer record after the sixteen value records, not sixteen more
    // values.
    EXPECT_EQ(static_cast<uint8_t>(content[16u * 7u]), SyncLog::TAG_INT);
}
