// The file's buffer: positions and sizes with bytes still buffered, reads after writes and writes
// after reads, large transfers past the buffer, and writes the disk refuses only when flushed.
#include "platform/system/file.h"

#include "support/temp_folder.h"
#include "support/file_size_limit.h"

#include <gtest/gtest.h>


namespace {

std::string Pattern(std::size_t n)
{
    std::string s(n, '\0');
    for (std::size_t i = 0; i < n; ++i)
        s[i] = static_cast<char>('a' + (i * 7 + i / 251) % 26);
    return s;
}

TEST(FileBufferingTest, PositionsAndSizeCountBufferedBytes)
{
    TTempFolder folder;
    std::string path = folder.File("data.bin");
    TTempFolder::Write(path, "0123456789");
    TFile f;
    ASSERT_TRUE(f.Open(path, fmOpenReadWrite));
    char buf[16] = {};
    ASSERT_EQ(f.Read(buf, 3), 3u);
    EXPECT_EQ(f.Tell(), 3);
    EXPECT_EQ(f.Remaining(), 7);

    // Nothing to move is no error, even from nowhere.
    EXPECT_EQ(f.Write(nullptr, 0), 0u);
    EXPECT_EQ(f.Read(nullptr, 0), 0u);
    EXPECT_EQ(f.Tell(), 3);

    // A write after a read lands where the reader stopped, not after the read-ahead.
    EXPECT_EQ(f.Write("AB", 2), 2u);
    EXPECT_EQ(f.Tell(), 5);
    EXPECT_EQ(f.Size(), 10);
    EXPECT_EQ(f.Seek(0, soEnd), 10);
    EXPECT_EQ(f.Write("XYZ", 3), 3u);
    EXPECT_EQ(f.Size(), 13);            // the tail is still in the buffer
    EXPECT_EQ(f.Tell(), 13);
    EXPECT_EQ(f.Seek(-4, soCurrent), 9);

    // A read after writes sees them.
    ASSERT_EQ(f.Read(buf, 10), 4u);
    EXPECT_EQ(std::string(buf, 4), "9XYZ");
    EXPECT_EQ(f.Seek(1), 1);
    ASSERT_EQ(f.Read(buf, 5), 5u);
    EXPECT_EQ(std::string(buf, 5), "12AB5");
    // Moving back within what was read ahead.
    EXPECT_EQ(f.Seek(-2, soCurrent), 4);
    ASSERT_EQ(f.Read(buf, 1), 1u);
    EXPECT_EQ(buf[0], 'B');
    EXPECT_EQ(f.Seek(-1, soCurrent), 4);
    EXPECT_EQ(f.Seek(-10, soCurrent), -1);
    EXPECT_EQ(f.Tell(), 4);

    // Writing past the end leaves a gap of zero bytes.
    EXPECT_EQ(f.Seek(15), 15);
    EXPECT_EQ(f.Write("!", 1), 1u);
    EXPECT_EQ(f.Size(), 16);
    EXPECT_TRUE(f.Close());
    EXPECT_EQ(TTempFolder::Read(path), std::string("012AB56789XYZ\0\0!", 16));
}

TEST(FileBufferingTest, TransfersLargerThanTheBufferAndManySmallOnes)
{
    TTempFolder folder;
    std::string path = folder.File("big.bin");
    const std::string data = Pattern(3 * TFile::kBufferSize + 123);
    TFile f;
    ASSERT_TRUE(f.Open(path, fmCreate));
    // Small pieces first, then one piece longer than the buffer, then small again.
    std::size_t at = 0;
    for (; at < 1000; at += 10)
        ASSERT_EQ(f.Write(data.data() + at, 10), 10u);
    std::size_t big = TFile::kBufferSize + 17;
    ASSERT_EQ(f.Write(data.data() + at, big), big);
    at += big;
    for (; at < data.size(); at += std::min<std::size_t>(7, data.size() - at))
        ASSERT_EQ(f.Write(data.data() + at, std::min<std::size_t>(7, data.size() - at)), std::min<std::size_t>(7, data.size() - at));
    EXPECT_EQ(f.Tell(), static_cast<std::int64_t>(data.size()));
    EXPECT_EQ(f.Size(), static_cast<std::int64_t>(data.size()));
    EXPECT_TRUE(f.Close());
    EXPECT_EQ(TTempFolder::Read(path), data);

    ASSERT_TRUE(f.Open(path, fmOpenRead));
    std::string back(data.size(), '\0');
    std::size_t got = 0;
    for (std::size_t piece : {std::size_t{3}, TFile::kBufferSize * 2, std::size_t{1}, data.size()})
        got += f.Read(back.data() + got, std::min(piece, data.size() - got));
    EXPECT_EQ(got, data.size());
    EXPECT_EQ(back, data);
    EXPECT_EQ(f.Remaining(), 0);
    EXPECT_EQ(f.Read(back.data(), 1), 0u);
}

TEST(FileBufferingTest, SeekingBackAfterALongReadGivesTheBytesThere)
{
    TTempFolder folder;
    std::string path = folder.File("long.bin");
    const std::string data = Pattern(3 * TFile::kBufferSize);
    TTempFolder::Write(path, data);
    TFile f;
    ASSERT_TRUE(f.Open(path, fmOpenReadWrite));
    std::string back(2 * TFile::kBufferSize, '\0');
    ASSERT_EQ(f.Read(back.data(), 10), 10u);                 // fills the buffer
    ASSERT_EQ(f.Read(back.data(), back.size()), back.size()); // mostly past it
    const std::int64_t end = 10 + static_cast<std::int64_t>(back.size());
    ASSERT_EQ(f.Tell(), end);
    for (std::int64_t step : {5, 1000}) {
        ASSERT_EQ(f.Seek(-step, soCurrent), end - step);
        std::string got(static_cast<std::size_t>(step), '\0');
        ASSERT_EQ(f.Read(got.data(), got.size()), got.size());
        EXPECT_EQ(got, data.substr(static_cast<std::size_t>(end - step), got.size())) << step;
    }
    // A write there lands where the reader is.
    ASSERT_EQ(f.Seek(-3, soCurrent), end - 3);
    ASSERT_EQ(f.Write("XYZ", 3), 3u);
    EXPECT_TRUE(f.Close());
    std::string expected = data;
    expected.replace(static_cast<std::size_t>(end - 3), 3, "XYZ");
    EXPECT_EQ(TTempFolder::Read(path), expected);
}

TEST(FileBufferingTest, AMovedFileTakesItsBufferedBytesAlong)
{
    TTempFolder folder;
    std::string path = folder.File("moved.bin");
    TFile first(path, fmCreate);
    ASSERT_EQ(first.Write("abc", 3), 3u);
    TFile second(std::move(first));
    EXPECT_FALSE(first.IsOpen());
    EXPECT_TRUE(first.Close());
    EXPECT_EQ(second.Tell(), 3);
    TFile third;
    third = std::move(second);
    ASSERT_EQ(third.Write("de", 2), 2u);
    EXPECT_TRUE(third.Close());
    EXPECT_EQ(TTempFolder::Read(path), "abcde");
}

TEST(FileBufferingTest, AFailedFlushIsReportedAndLaterWritesRefused)
{
    TFile f;
    if (!f.Open("/dev/full", fmOpenReadWrite))
        GTEST_SKIP() << "no /dev/full here";
    EXPECT_EQ(f.Write("abc", 3), 3u);   // buffered: the disk has not been asked yet
    EXPECT_FALSE(f.Flush());
    EXPECT_NE(f.LastError().find("cannot write"), std::string::npos);
    EXPECT_EQ(f.Write("d", 1), 0u);
    EXPECT_FALSE(f.Sync());
    EXPECT_FALSE(f.Close());

    ASSERT_TRUE(f.Open("/dev/full", fmOpenReadWrite));
    EXPECT_EQ(f.Write("abc", 3), 3u);
    EXPECT_FALSE(f.Close()) << "closing must not report the lost bytes as written";
}

TEST(FileBufferingTest, AtomicCommitFailsWhenTheBufferCannotBeWritten)
{
    TTempFolder folder;
    std::string target = folder.File("plant.LDR");
    TTempFolder::Write(target, "old");
    const std::string data = Pattern(20000);
    {
        TFileSizeLimit limit(10000);
        TAtomicFile out(target);
        ASSERT_TRUE(out.Open());
        for (std::size_t at = 0; at < data.size(); at += 100)
            ASSERT_EQ(out.File().Write(data.data() + at, 100), 100u);   // all still buffered
        EXPECT_FALSE(out.Commit());
        EXPECT_FALSE(out.LastError().empty());
    }
    EXPECT_EQ(TTempFolder::Read(target), "old");
    EXPECT_EQ(folder.EntryCount(), 1u);
}

} // namespace
