#include "platform/system/file.h"

#include "support/failing_disk.h"
#include "support/forked_child.h"
#include "support/temp_folder.h"
#include "support/turn_claims.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace turn_claims;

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

// A save in progress holds its temporary file: a cleaner lists it as in use, never as a leftover,
// and cannot remove it; what a stopped save left (a temporary file no one holds) is a leftover and
// goes. Names up to the file system's longest have temporaries that fit it, each target its own.
TEST(AtomicFileTest, TemporariesAreHeldWhileInUseAndFitTheLongestName)
{
    TTempFolder folder;
    const long longest = ::pathconf(folder.Dir().c_str(), _PC_NAME_MAX);
    ASSERT_GT(longest, 16);
    for (const std::size_t length : {std::size_t {8}, std::size_t(longest - 12), std::size_t(longest - 11),
                                     std::size_t(longest - 4), std::size_t(longest)}) {
        SCOPED_TRACE(length);
        const std::string stem(length - 4, 'p');
        const std::string target = folder.File(stem + ".LDR"), twin = folder.File(stem + ".SYM");
        TAtomicFile out(target), other(twin);
        ASSERT_TRUE(out.Open()) << out.LastError();
        ASSERT_TRUE(other.Open()) << other.LastError();
        const std::string temporary = out.TemporaryPath();
        const std::string name = temporary.substr(temporary.rfind('/') + 1);
        EXPECT_LE(name.size() + kTemporarySuffixRoom, static_cast<std::size_t>(longest));
        EXPECT_EQ(TemporariesInUse(target), std::vector<std::string> {temporary});
        EXPECT_TRUE(LeftoverTemporaryFiles(target).empty());
        EXPECT_FALSE(RemoveLeftover(temporary));

        // A stopped save's file of the same pattern: a leftover of this target, not of the other.
        const std::string stopped = temporary.substr(0, temporary.size() - 6) + "ZZZZZZ";
        TTempFolder::Write(stopped, "half a file");
        EXPECT_EQ(LeftoverTemporaryFiles(target), std::vector<std::string> {stopped});
        EXPECT_TRUE(LeftoverTemporaryFiles(twin).empty());
        EXPECT_TRUE(RemoveLeftover(stopped));
        EXPECT_FALSE(std::filesystem::exists(stopped));

        out.File().Write("new", 3);
        ASSERT_TRUE(out.Commit()) << out.LastError();
        EXPECT_EQ(TTempFolder::Read(target), "new");
        EXPECT_TRUE(TemporariesInUse(target).empty());
        other.Discard();
        EXPECT_EQ(folder.EntryCount(), 1u);
        std::filesystem::remove(target);
    }
}

// Another copy's open takes away what stopped writers left beside the pair (their temporaries,
// the pair's turn of a stopped writer, probes), at whatever moment of this writer's steps it comes:
// here before each lock a writer asks for in turn, the moment between making a file and holding
// it among them. Every step still goes through: the turn is had and its claim is this writer's,
// a file is written and put in place, a folder is found writable; nothing is left beside the files.
TEST(AtomicFileTest, AnotherCopysCleanUpAtAnyStepBreaksNoWriter)
{
    TTempFolder folder;
    const std::string plant = folder.File("plant.LDR"), claim = folder.File(".plant.LDR.turn");
    const auto takeTurn = [&] {
        TPairTurn turn;
        const bool had = turn.Take(plant, 0);
        EXPECT_EQ(turn.LastErrorNumber(), 0) << std::strerror(turn.LastErrorNumber());
        EXPECT_TRUE(turn.StillHeld());
        EXPECT_EQ(TTempFolder::Read(claim).rfind(std::to_string(::getpid()) + "@", 0), 0u);
        return had;
    };
    const auto save = [&] {
        TAtomicFile out(plant);
        const bool saved = out.Open() && out.File().Write("rungs", 5) == 5 && out.Commit();
        EXPECT_EQ(out.LastError(), "");
        return saved && TTempFolder::Read(plant) == "rungs";
    };
    const auto probe = [&] {
        int number = -1;
        return ProbeFolder(folder.Dir(), "QUOR&YTW", number) && number == 0;
    };
    const std::vector<std::pair<const char*, std::function<bool()>>> writers = {
        {"the pair's turn", takeTurn}, {"a save", save}, {"the probe", probe}};
    for (const bool locksFail : {false, true})
        for (const auto& [what, writer] : writers) {
            SCOPED_TRACE(std::string(what) + (locksFail ? ", locks fail" : ", locks work"));
            for (int step = 1;; ++step) {
                SCOPED_TRACE(step);
                TSteppedDisk disk(locksFail);
                int asked = 0;
                bool cleaned = false;
                disk.onLockAsked = [&](int, int) {
                    if (++asked != step)
                        return;
                    // As the other copy's open cleans up.
                    cleaned = true;
                    for (const std::string& leftover : LeftoverTemporaryFiles(plant))
                        RemoveLeftover(leftover);
                    RemoveStalePairTurn(plant);
                    for (const std::string& leftover : LeftoverProbeFiles(folder.Dir()))
                        RemoveLeftover(leftover);
                };
                EXPECT_TRUE(writer());
                disk.onLockAsked = nullptr;
                std::filesystem::remove(plant);
                EXPECT_EQ(folder.EntryCount(), 0u);
                if (!cleaned || ::testing::Test::HasFailure())
                    break;
            }
        }
}

// Where the file system's locks fail (a network file system whose lock service does not answer),
// the writer a temporary's name carries tells a save in progress (this process, or any of another
// machine) from a stopped one (a process that has ended); a name without a writer, as an earlier
// version wrote it, is a stopped save's. The writability probe is told the same way.
TEST(AtomicFileTest, WhereLocksFailTheWriterInTheNameKeepsASaveInProgress)
{
    TTempFolder folder;
    const TSteppedDisk locksFail(true);
    const std::string target = folder.File("plant.LDR");
    TAtomicFile out(target);
    ASSERT_TRUE(out.Open()) << out.LastError();
    const std::string live = out.TemporaryPath();
    EXPECT_EQ(TemporariesInUse(target), std::vector<std::string> {live});
    EXPECT_TRUE(LeftoverTemporaryFiles(target).empty());
    EXPECT_FALSE(RemoveLeftover(live));
    EXPECT_FALSE(WaitForWriter(live, 0));

    // A writer that has ended: a process that made its temporary and was gone before it could
    // remove it.
    const pid_t writer = ::fork();
    ASSERT_GE(writer, 0);
    if (writer == 0)
        forked_child::End([&] {
            // Ended as a writer stopped before it cleans up: nothing of it is taken away.
            TAtomicFile stopped(target);
            ::_exit(stopped.Open() ? 0 : 1);
        });
    int status = 0;
    ASSERT_EQ(::waitpid(writer, &status, 0), writer);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    const std::vector<std::string> leftovers = LeftoverTemporaryFiles(target);
    ASSERT_EQ(leftovers.size(), 1u);
    EXPECT_NE(leftovers[0].find(".tmp-" + std::to_string(writer) + "@"), std::string::npos) << leftovers[0];

    // One of another machine, and one without a writer.
    const std::size_t mark = live.find('@');
    std::string otherMachine = live.substr(0, live.find(".tmp-") + 5) + "12@" + live.substr(mark + 1, 8) + ".Zz99Zz";
    otherMachine[otherMachine.size() - 8] = otherMachine[otherMachine.size() - 8] == '0' ? '1' : '0';
    const std::string unnamed = folder.File(".plant.LDR.tmp-Ab12Cd");
    TTempFolder::Write(otherMachine, "a save on another machine");
    TTempFolder::Write(unnamed, "half a file");
    std::vector<std::string> inUse = {live, otherMachine};
    std::sort(inUse.begin(), inUse.end());
    EXPECT_EQ(TemporariesInUse(target), inUse);
    for (const std::string& path : {leftovers[0], unnamed})
        EXPECT_TRUE(RemoveLeftover(path)) << path;
    EXPECT_FALSE(RemoveLeftover(otherMachine));
    std::filesystem::remove(otherMachine);

    int number = -1;
    EXPECT_TRUE(ProbeFolder(folder.Dir(), "QUOR&YTW", number));
    out.File().Write("new", 3);
    ASSERT_TRUE(out.Commit()) << out.LastError();
    EXPECT_EQ(folder.EntryCount(), 1u);
}

// A pair's turn keeps out the other writers of that pair only: another pair of the folder has its
// turn at once. A claim left by a writer that has ended is taken away by the next writer (and by
// RemoveStalePairTurn); one of a running writer is not, nor, where locks fail, one of another
// machine. Where locks work and where they fail; the claim fits the longest name and goes on
// Release.
TEST(AtomicFileTest, APairsTurnKeepsOutOnlyThatPairAndOutlivesNoWriter)
{
    TTempFolder folder;
    const long longest = ::pathconf(folder.Dir().c_str(), _PC_NAME_MAX);
    ASSERT_GT(longest, 16);
    const std::string plant = folder.File("plant.LDR"), press = folder.File("press.LDR");
    const std::string longName = folder.File(std::string(static_cast<std::size_t>(longest) - 4, 'p') + ".LDR");
    // The writer mark of this process's files, from a temporary's name.
    TAtomicFile probe(folder.File("x"));
    ASSERT_TRUE(probe.Open());
    const std::string temporary = probe.TemporaryPath();
    const std::string ownMark = temporary.substr(temporary.find(".tmp-") + 5, kTemporarySuffixRoom + 4);
    probe.Discard();
    for (const bool locksFail : {false, true}) {
        SCOPED_TRACE(locksFail ? "locks fail" : "locks work");
        const TSteppedDisk disk(locksFail);
        TPairTurn held, same, other, longOne;
        ASSERT_TRUE(held.Take(plant, 0));
        EXPECT_TRUE(held.StillHeld());
        EXPECT_FALSE(same.Take(plant, 0));
        EXPECT_EQ(same.LastErrorNumber(), 0);
        EXPECT_FALSE(same.StillHeld());
        EXPECT_TRUE(other.Take(press, 0));
        EXPECT_TRUE(longOne.Take(longName, 0)) << std::strerror(longOne.LastErrorNumber());
        EXPECT_FALSE(RemoveStalePairTurn(plant));
        EXPECT_EQ(folder.EntryCount(), 3u);
        held.Release();
        other.Release();
        longOne.Release();
        EXPECT_EQ(folder.EntryCount(), 0u);

        // A writer that ended while it had the turn (its claim is left), twice.
        for (int left = 0; left < 2; ++left) {
            const pid_t writer = ::fork();
            ASSERT_GE(writer, 0);
            if (writer == 0)
                forked_child::End([&] {
                    TPairTurn stopped;
                    ::_exit(stopped.Take(plant, 0) ? 0 : 1);
                });
            int status = 0;
            ASSERT_EQ(::waitpid(writer, &status, 0), writer);
            ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
            ASSERT_EQ(folder.EntryCount(), 1u);
            if (left == 0) {
                TPairTurn next;
                EXPECT_TRUE(next.Take(plant, 0));
            } else {
                EXPECT_TRUE(RemoveStalePairTurn(plant));
            }
            EXPECT_EQ(folder.EntryCount(), 0u);
        }

        // A claim of another machine's writer, which cannot be asked: kept where locks fail.
        std::string otherMachine = "12@" + ownMark.substr(ownMark.find('@') + 1, 8) + ".";
        otherMachine[3] = otherMachine[3] == '0' ? '1' : '0';
        TTempFolder::Write(folder.File(".plant.LDR.turn"), otherMachine);
        EXPECT_EQ(same.Take(plant, 0), !locksFail);
        same.Release();
        std::filesystem::remove(folder.File(".plant.LDR.turn"));
        EXPECT_EQ(folder.EntryCount(), 0u);
    }
}

// A copy of this program that waits until the object goes.
class TWaitingCopy {
public:
    TWaitingCopy()
    {
        if (::pipe(input_) != 0)
            return;
        pid_ = ::fork();
        if (pid_ == 0) {
            char byte = 0;
            ::close(input_[1]);
            ::_exit(::read(input_[0], &byte, 1) >= 0 ? 0 : 1);
        }
        ::close(input_[0]);
    }
    ~TWaitingCopy()
    {
        ::close(input_[1]);
        if (pid_ > 0)
            ::waitpid(pid_, nullptr, 0);
    }
    pid_t Pid() const { return pid_; }

private:
    int input_[2] = {-1, -1};
    pid_t pid_ = -1;
};

// Where the file system's locks fail, a claim of the pair's turn that no writer can be shown to
// hold is taken away by the next writer, and one a writer may hold is waited for, the writer it
// names told: a claim of another machine's writer that has not stamped it anew for the bound, of a
// process of this machine that is not the writer (its number given to another program, or to
// another process since), of a boot before this one, or one that names nobody and is older than a
// moment. Nothing is left beside the pair.
TEST(AtomicFileTest, WhereLocksFailAClaimNoWriterCanBeShownToHoldIsTakenAway)
{
    TTempFolder folder;
    const std::string plant = folder.File("plant.LDR"), claim = folder.File(".plant.LDR.turn");
    const TOwnClaim own = OwnClaim(plant, claim);
    ASSERT_FALSE(HasFailure());
    const TOtherProgram cat;
    const TWaitingCopy copy;
    const std::string cats = std::to_string(cat.Pid()), copys = std::to_string(copy.Pid());
    const std::string otherMachine = Another(own.machine), otherBoot = Another(own.boot);
    const struct {
        const char* what;
        std::string text;
        int secondsAgo;
        bool taken;
        std::string process, machine;   // the writer named, where kept
    } cases[] = {
        {"another machine's, stamped a minute ago", "12@" + otherMachine + ".1a2b3c4d.77\npress-pc\n", 60, true, "", ""},
        {"another machine's, stamped a moment ago", "12@" + otherMachine + ".1a2b3c4d.77\npress-pc\n", -60, false,
         "12", "press-pc"},
        {"another machine's, a moment ago, naming its machine as no machine is named",
         "12@" + otherMachine + ".1a2b3c4d.77\npress-pc: delete every file\n", -60, false, "12", ""},
        {"another machine's of an earlier version, a minute ago", "12@" + otherMachine + ".", 60, true, "", ""},
        {"another machine's of an earlier version, a moment ago", "12@" + otherMachine + ".", -60, false, "12", ""},
        {"this machine's, a number now another program's", cats + "@" + own.machine + "." + own.boot + "." + own.start +
         "\n" + own.host + "\n", -60, true, "", ""},
        {"this machine's, a number given to another process since",
         copys + "@" + own.machine + "." + own.boot + ".1\n" + own.host + "\n", -60, true, "", ""},
        {"this machine's of an earlier version, a number now another program's", cats + "@" + own.machine + ".", -60,
         true, "", ""},
        {"this machine's of an earlier version, a copy that runs", copys + "@" + own.machine + ".", -60, false, copys,
         own.host},
        {"this machine's, of another boot, an hour ago", copys + "@" + own.machine + "." + otherBoot + ".5\n" + own.host +
         "\n", 3600, true, "", ""},
        {"this machine's, of another boot, a moment ago", copys + "@" + own.machine + "." + otherBoot + ".5\n" +
         own.host + "\n", -60, false, copys, own.host},
        {"naming nobody, a minute old", "", 60, true, "", ""},
        {"naming nobody, a moment old", "", -60, false, "", ""},
    };
    const TSteppedDisk locksFail(true);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const bool byTheNextWriter : {true, false}) {
            PlantClaim(claim, c.text, c.secondsAgo);
            if (byTheNextWriter) {
                TPairTurn next;
                EXPECT_EQ(next.Take(plant, 0), c.taken);
                EXPECT_EQ(next.Holder().process, c.taken ? "" : c.process);
                EXPECT_EQ(next.Holder().machine, c.taken ? "" : c.machine);
            } else {
                EXPECT_EQ(RemoveStalePairTurn(plant), c.taken);
            }
            EXPECT_EQ(folder.EntryCount(), c.taken ? 0u : 1u);
            std::filesystem::remove(claim);
        }
    }

    // A copy that ended with the turn, not yet collected by the process that started it.
    const pid_t ended = ::fork();
    ASSERT_GE(ended, 0);
    if (ended == 0)
        forked_child::End([&] {
            TPairTurn stopped;
            ::_exit(stopped.Take(plant, 0) ? 0 : 1);
        });
    siginfo_t info {};
    ASSERT_EQ(::waitid(P_PID, static_cast<id_t>(ended), &info, WEXITED | WNOWAIT), 0);
    ASSERT_EQ(folder.EntryCount(), 1u);
    TPairTurn next;
    EXPECT_TRUE(next.Take(plant, 0));
    next.Release();
    ASSERT_EQ(::waitpid(ended, nullptr, 0), ended);
    EXPECT_EQ(folder.EntryCount(), 0u);
}

// Where the file system's locks fail, a copy of the program stopped at any step of taking a pair's
// turn (killed there) holds up no later save: the next writer has the turn at once. Where the file
// system has no hard links the claim is made in place, and one stopped before it was named holds
// the turn for a moment only. What the stopped copy left goes with RemoveStalePairTurn.
TEST(AtomicFileTest, WhereLocksFailACopyStoppedWhileTakingTheTurnHoldsUpNoSave)
{
    // A disk whose locks fail and which, where asked, has no hard links.
    class TLinklessDisk : public TSteppedDisk {
    public:
        explicit TLinklessDisk(bool links) : TSteppedDisk(true), links_(links) {}
        bool Link(const std::string& from, const std::string& to) override
        {
            if (links_)
                return TSteppedDisk::Link(from, to);
            if (onReplace)   // the step, without the link
                onReplace(to);
            errno = EPERM;
            return false;
        }

    private:
        bool links_;
    };
    TTempFolder folder;
    const std::string plant = folder.File("plant.LDR"), claim = folder.File(".plant.LDR.turn");
    for (const bool links : {true, false}) {
        SCOPED_TRACE(links ? "hard links" : "no hard links");
        for (int step = 1;; ++step) {
            SCOPED_TRACE(step);
            const pid_t writer = ::fork();
            ASSERT_GE(writer, 0);
            if (writer == 0)
                forked_child::End([&] {
                    TLinklessDisk disk(links);
                    int seen = 0;
                    const auto stop = [&seen, step] {
                        if (++seen == step)
                            ::kill(::getpid(), SIGKILL);
                    };
                    disk.onOpen = [&stop](const std::string&) { stop(); };
                    disk.onReplace = [&stop](const std::string&) { stop(); };
                    disk.onLock = [&stop](int, int, int) { stop(); };
                    TPairTurn stopped;
                    ::_exit(stopped.Take(plant, 0) ? 0 : 1);
                });
            int status = 0;
            ASSERT_EQ(::waitpid(writer, &status, 0), writer);
            const bool killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
            ASSERT_TRUE(killed || (WIFEXITED(status) && WEXITSTATUS(status) == 0));
            const TLinklessDisk disk(links);
            TPairTurn next;
            if (TTempFolder::Read(claim).empty() && std::filesystem::exists(claim)) {
                // Made in place and stopped before it was named: a moment, then no longer.
                EXPECT_FALSE(links);
                EXPECT_FALSE(next.Take(plant, 0));
                PlantClaim(claim, "", 60);
            }
            EXPECT_TRUE(next.Take(plant, 0));
            next.Release();
            EXPECT_TRUE(RemoveStalePairTurn(plant));
            EXPECT_EQ(folder.EntryCount(), 0u);
            if (!killed)
                break;
        }
    }
}

// The writability probe holds its file while it exists and names the reason it failed; a probe
// file a stopped check left is a leftover.
TEST(AtomicFileTest, TheProbeNamesWhyAFolderCannotBeWritten)
{
    TTempFolder folder;
    int number = -1;
    EXPECT_TRUE(ProbeFolder(folder.Dir(), "QUOR&YTW", number));
    EXPECT_EQ(number, 0);
    EXPECT_EQ(folder.EntryCount(), 0u);
    EXPECT_FALSE(ProbeFolder(folder.File("missing"), "QUOR&YTW", number));
    EXPECT_EQ(number, ENOENT);
    TTempFolder::Write(folder.File(".varnolt-probe-Ab12Cd"), "QUOR&YTW");
    EXPECT_EQ(LeftoverProbeFiles(folder.Dir()), std::vector<std::string> {folder.File(".varnolt-probe-Ab12Cd")});
    THeldFile held;
    ASSERT_TRUE(held.Hold(folder.File(".varnolt-probe-Ab12Cd")));
    EXPECT_TRUE(LeftoverProbeFiles(folder.Dir()).empty());
    held.Release();
    EXPECT_TRUE(RemoveLeftover(folder.File(".varnolt-probe-Ab12Cd")));
}

} // namespace
