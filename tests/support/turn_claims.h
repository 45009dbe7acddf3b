#pragma once
// The claims of a pair's turn (TPairTurn) as the tests plant them beside a ladder file: this
// process's own claim cut into its parts, a claim of another machine or process made from them,
// and a process of this machine that runs another program.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <string>

#include "platform/system/file.h"
#include "support/temp_folder.h"

namespace turn_claims {

// A claim of the pair's turn as a writer wrote it, stamped by the file system `secondsAgo` seconds
// ago (a negative number: a stamp still to come, so that the claim is younger than any bound for
// as long as a test can take).
inline void PlantClaim(const std::string& path, const std::string& text, int secondsAgo)
{
    TTempFolder::Write(path, text);
    struct timespec stamps[2] {};
    ::clock_gettime(CLOCK_REALTIME, &stamps[0]);
    stamps[0].tv_sec -= secondsAgo;
    stamps[1] = stamps[0];
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), stamps, 0), 0);
}

// This process's claim, as it makes one: "<pid>@<machine>.<boot>.<start>\n<machine name>\n", cut
// into those parts.
struct TOwnClaim {
    std::string pid, machine, boot, start, host;
};
inline TOwnClaim OwnClaim(const std::string& ladder, const std::string& claim)
{
    TPairTurn turn;
    EXPECT_TRUE(turn.Take(ladder, 0));
    EXPECT_EQ(turn.ClaimPath(), claim);
    const std::string text = TTempFolder::Read(claim);
    turn.Release();
    TOwnClaim own;
    const std::size_t at = text.find('@'), dot = text.find('.', at), dot2 = text.find('.', dot + 1),
                      end = text.find('\n');
    own.pid = text.substr(0, at);
    own.machine = text.substr(at + 1, dot - at - 1);
    own.boot = text.substr(dot + 1, dot2 - dot - 1);
    own.start = text.substr(dot2 + 1, end - dot2 - 1);
    own.host = text.substr(end + 1, text.size() - end - 2);
    EXPECT_EQ(own.pid, std::to_string(::getpid()));
    EXPECT_EQ(own.machine.size(), 8u);
    EXPECT_EQ(text.back(), '\n');
    return own;
}

// The same mark with another digit in its first place.
inline std::string Another(std::string mark)
{
    mark[0] = mark[0] == '0' ? '1' : '0';
    return mark;
}

// A process of this machine that runs another program (the system's file printer) until the
// object goes.
class TOtherProgram {
public:
    TOtherProgram()
    {
        if (::pipe(input_) != 0)
            return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(input_[0], 0);
            ::close(input_[1]);
            ::execl("/bin/cat", "cat", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(input_[0]);
        // Running the other program once its name says so.
        for (int look = 0; look < 100000 && Program() != "cat"; ++look)
            ::usleep(1000);
    }
    ~TOtherProgram()
    {
        ::close(input_[1]);
        if (pid_ > 0)
            ::waitpid(pid_, nullptr, 0);
    }
    pid_t Pid() const { return pid_; }

private:
    std::string Program() const
    {
        const std::string stat = TTempFolder::Read("/proc/" + std::to_string(pid_) + "/stat");
        const std::size_t open = stat.find('('), close = stat.rfind(')');
        return open == std::string::npos || close == std::string::npos ? std::string()
                                                                       : stat.substr(open + 1, close - open - 1);
    }
    int input_[2] = {-1, -1};
    pid_t pid_ = -1;
};

} // namespace turn_claims
