#pragma once
// What the link keeps of one line (the PLC network of one port) from one exchange to the next,
// besides what CPlcNetwork says of the PLC on it: when the last line came, the answers last taken,
// the blocks the requests now going announce and the step reads not answered. Exchanges on a line
// run one at a time, so this is theirs alone while each runs; nothing of it is global, and lines
// keep apart.
#include <algorithm>
#include <chrono>
#include <cstddef>
#include <deque>
#include <string>
#include <utility>
#include <vector>

struct TLineState {
    // When the program took the last line (its CR): the next frame waits for the line to show a
    // copy sent right behind it.
    std::chrono::steady_clock::time_point lineTakenAt {};

    // The lines last taken as answers (a command's, a step read's), newest last: a copy of any of
    // them may still come, so a step read's answer is chosen to be told from them by its length.
    static constexpr std::size_t kAnswersKept = 4;
    std::deque<std::string> answersTaken;
    void AnswerTaken(std::string line)
    {
        answersTaken.push_back(std::move(line));
        while (answersTaken.size() > kAnswersKept)
            answersTaken.pop_front();
    }
    bool AnswerLengthTaken(std::size_t length) const
    {
        return std::any_of(answersTaken.begin(), answersTaken.end(),
                           [length](const std::string& line) { return line.size() == length; });
    }

    // The blocks the requests now going announce (a program download's), innermost last: what ends
    // each (the PLC waits for it once it took the request) and the data bits it goes with.
    struct TAnnouncedBlock {
        std::string ender;
        int bits = 0;
    };
    std::vector<TAnnouncedBlock> announced;

    // The byte counts of the step reads sent whose answers did not come, oldest first. Their
    // answers are owed until the line is in step again; a count owed is used again only when
    // every other is owed too, the oldest first, so the step reads never run out however long a
    // PLC stays silent.
    std::vector<int> stepReadsOwed;
    bool StepReadOwed(int count) const
    {
        return std::find(stepReadsOwed.begin(), stepReadsOwed.end(), count) != stepReadsOwed.end();
    }
    void StepReadSent(int count)
    {
        stepReadsOwed.erase(std::remove(stepReadsOwed.begin(), stepReadsOwed.end(), count), stepReadsOwed.end());
        stepReadsOwed.push_back(count);
    }
};
