#include "platform/system/file.h"

#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

TEST(FileTest, ReadWriteSeekGiveHonestResults)
{
    TTempFolder folder;
    std::string path = folder.File("data.bin");
    TFile f;
    EXPECT_FALSE(f.Open(folder.File("missing.bin"), fmOpenRead));
    EXPECT_NE(f.LastError().find("missing.bin"), std::string::npos);
    EXPECT_FALSE(f.Open(folder.Dir(), fmOpenRead));   // a folder is no file

    ASSERT_TRUE(f.Open(path, fmCreate));
    EXPECT_EQ(f.Write("abcdef", 6), 6u);
    EXPECT_EQ(f.Size(), 6);
    EXPECT_EQ(f.Seek(2), 2);
    EXPECT_EQ(f.Remaining(), 4);
    char buf[10] = {};
    EXPECT_EQ(f.Read(buf, 10), 4u);   // short at the end
    EXPECT_EQ(std::string(buf, 4), "cdef");
    EXPECT_EQ(f.Read(buf, 1), 0u);
    EXPECT_EQ(f.Seek(-1, soBeginning), -1);
    EXPECT_EQ(f.Seek(-2, soEnd), 4);
    EXPECT_EQ(f.Tell(), 4);
    EXPECT_TRUE(f.Close());
    EXPECT_FALSE(f.IsOpen());
    EXPECT_EQ(f.Write("x", 1), 0u);

    ASSERT_TRUE(f.Open(path, fmOpenRead));
    EXPECT_EQ(f.Write("x", 1), 0u);   // read-only: nothing written, and it says so
    f.Close();
    ASSERT_TRUE(f.Open(path, fmAppend));
    EXPECT_EQ(f.Write("gh", 2), 2u);
    f.Close();
    EXPECT_EQ(TTempFolder::Read(path), "abcdefgh");
    EXPECT_EQ(FileSizeOf(path), 8);
    EXPECT_EQ(FileSizeOf(folder.File("missing.bin")), -1);
}

TEST(AtomicFileTest, CommitReplacesTheTarget)
{
    TTempFolder folder;
    std::string target = folder.File("plant.LDR");
    TTempFolder::Write(target, "old");
    ::chmod(target.c_str(), 0640);
    {
        TAtomicFile out(target);
        ASSERT_TRUE(out.Open());
        EXPECT_EQ(out.TemporaryPath().rfind(folder.Dir(), 0), 0u);   // beside the target
        out.File().Write("new", 3);
        EXPECT_EQ(TTempFolder::Read(target), "old");
        ASSERT_TRUE(out.Commit());
    }
    EXPECT_EQ(TTempFolder::Read(target), "new");
    struct stat st {};
    ::stat(target.c_str(), &st);
    EXPECT_EQ(st.st_mode & 0777, 0640u);   // permissions kept
    EXPECT_EQ(folder.EntryCount(), 1u);
}

TEST(AtomicFileTest, WithoutCommitTheTargetStaysWhole)
{
    TTempFolder folder;
    std::string target = folder.File("plant.LDR");
    TTempFolder::Write(target, "old");
    {
        TAtomicFile out(target);
        ASSERT_TRUE(out.Open());
        out.File().Write("partial", 7);
    }
    EXPECT_EQ(TTempFolder::Read(target), "old");
    EXPECT_EQ(folder.EntryCount(), 1u);

    TAtomicFile nowhere(folder.File("no/such/dir/x.LDR"));
    EXPECT_FALSE(nowhere.Open());
    EXPECT_FALSE(nowhere.LastError().empty());
    EXPECT_FALSE(nowhere.Commit());
}

TEST(AtomicFileTest, FailedRenameKeepsTheOldFile)
{
    TTempFolder folder;
    std::filesystem::create_directory(folder.File("taken"));   // a folder in the file's place
    TTempFolder::Write(folder.File("taken/keep"), "k");
    TAtomicFile out(folder.File("taken"));
    ASSERT_TRUE(out.Open());
    out.File().Write("x", 1);
    EXPECT_FALSE(out.Commit());
    EXPECT_FALSE(out.LastError().empty());
    EXPECT_EQ(TTempFolder::Read(folder.File("taken/keep")), "k");
    EXPECT_EQ(folder.EntryCount(), 1u);
}

TEST(AtomicFileTest, SymbolicLinkStaysALink)
{
    TTempFolder folder;
    TTempFolder::Write(folder.File("real.ini"), "old");
    std::filesystem::create_symlink(folder.File("real.ini"), folder.File("link.ini"));
    TAtomicFile out(folder.File("link.ini"));
    ASSERT_TRUE(out.Open());
    out.File().Write("new", 3);
    ASSERT_TRUE(out.Commit());
    EXPECT_TRUE(std::filesystem::is_symlink(folder.File("link.ini")));
    EXPECT_EQ(TTempFolder::Read(folder.File("real.ini")), "new");
}

} // namespace
