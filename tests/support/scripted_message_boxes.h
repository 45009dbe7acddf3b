#pragma once
// The tests' message service: answers boxes from a queue and records every box shown. It installs
// itself when made and puts the previous service back when destroyed. A box with no answer left
// in the queue is recorded, reported on standard error and raises UnscriptedMessageBoxError.
#include <cstddef>
#include <cstdio>
#include <deque>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/system/message_box.h"

class UnscriptedMessageBoxError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

class TScriptedMessageBoxes : public IMessageBoxService {
public:
    TScriptedMessageBoxes() : previous_(&GetMessageBoxService()) { SetMessageBoxService(this); }
    ~TScriptedMessageBoxes() override
    {
        if (&GetMessageBoxService() == this)
            SetMessageBoxService(previous_);
    }
    TScriptedMessageBoxes(const TScriptedMessageBoxes&) = delete;
    TScriptedMessageBoxes& operator=(const TScriptedMessageBoxes&) = delete;

    // Queues the answer for the next box.
    TScriptedMessageBoxes& Answer(int modalResult)
    {
        answers_.push_back(modalResult);
        return *this;
    }

    int Show(const TMessageBoxRequest& request) override
    {
        log_.push_back(request);
        if (answers_.empty()) {
            ++unscripted_;
            std::string what = "unscripted message box: caption \"" + request.caption + "\", heading \"" +
                               request.heading + "\", text \"" + request.text + "\"";
            std::fprintf(stderr, "%s\n", what.c_str());
            throw UnscriptedMessageBoxError(what);
        }
        int answer = answers_.front();
        answers_.pop_front();
        return answer;
    }

    const std::vector<TMessageBoxRequest>& Log() const { return log_; }
    // Throws std::out_of_range when no box was shown.
    const TMessageBoxRequest& Last() const
    {
        if (log_.empty())
            throw std::out_of_range("no message box was shown");
        return log_.back();
    }
    std::size_t Count() const { return log_.size(); }
    std::size_t PendingAnswers() const { return answers_.size(); }
    std::size_t UnscriptedCount() const { return unscripted_; }
    void ClearLog() { log_.clear(); }

private:
    IMessageBoxService* previous_ = nullptr;
    std::deque<int> answers_;
    std::vector<TMessageBoxRequest> log_;
    std::size_t unscripted_ = 0;
};
