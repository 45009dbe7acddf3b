#pragma once
// The simplest real views and host for the monitoring tests, and a PLC that answers reads from
// a table.
#include <map>
#include <string>
#include <vector>

#include "plc/monitor/monitor_cycle.h"
#include "support/test_plc_family.h"
#include "support/model_features.h"

// Writes down every call it receives, in order.
class TRecordingView : public IMonitorView {
public:
    void SetCurrentValue(int key, int value) override { log.push_back("row " + std::to_string(key) + "=" + std::to_string(value)); }
    void SetMonitorItemValue(int key, int value) override
    {
        log.push_back("item " + std::to_string(key) + "=" + std::to_string(value));
    }
    void SetMonitorItemValues(int key, unsigned current, bool status, int, unsigned value3, int) override
    {
        log.push_back("tc " + std::to_string(key) + "=" + std::to_string(current) + "/" + std::to_string(value3) +
                      (status ? " on" : " off"));
    }
    void SetMonitorItemRefused(int key) override { log.push_back("item " + std::to_string(key) + " refused"); }
    void SetCurrentValueRefused(int key) override { log.push_back("row " + std::to_string(key) + " refused"); }
    void RefreshMonitorView() override { log.push_back("refresh"); }
    void UpdateMonitorStatusPanels() override
    {
        if (recordPanels)
            log.push_back("panels");
    }

    std::vector<std::string> Take()
    {
        std::vector<std::string> taken;
        taken.swap(log);
        return taken;
    }
    std::vector<std::string> log;
    // False: the status panel updates, which follow every step, are left out of the log.
    bool recordPanels = true;
};

// A PLC whose operands are a table: words by text, timers and counters by text.
class TTablePlc : public TTestPlc {
public:
    struct TTimerCounter {
        bool status = false;
        unsigned current = 0, value3 = 0;
    };
    std::map<std::string, unsigned long> words;
    std::map<std::string, TTimerCounter> timers;
    std::vector<std::string> reads;   // "unit:text" of every read, in order
    int failAfter = -1;               // reads that succeed before every further read fails
    std::string model;                // the real model it plays; empty: a PLC of no family
    std::string name = "Test";        // the model the user knows it by
    int selectAnswer = 1;
    int statusMonitorRuns = 0;

    int ReadOperand(unsigned char unit, COperand operand, unsigned long& value) override
    {
        reads.push_back(std::to_string(unit) + ":" + operand.GetText());
        if (Failing())
            return 0;
        value = words[operand.GetText()];
        return 1;
    }
    bool ReadTimerCounterValues(COperand operand, bool& status, unsigned& current, int& value2, unsigned& value3,
                                int& value4) override
    {
        reads.push_back("tc:" + operand.GetText());
        if (Failing())
            return false;
        const TTimerCounter& tc = timers[operand.GetText()];
        status = tc.status;
        current = tc.current;
        value3 = tc.value3;
        value2 = value4 = 0;
        return true;
    }
    TPlcFeatures Features() const override { return model.empty() ? TPlcFeatures() : FeaturesOfModel(model); }
    std::string GetPlcName() const override { return name; }
    int SelectDevice(int) override { return selectAnswer; }
    void RunPLCStatusMonitor(MonitorValues*) override { ++statusMonitorRuns; }

private:
    bool Failing()
    {
        if (failAfter < 0)
            return false;
        if (failAfter == 0)
            return true;
        --failAfter;
        return false;
    }
};

// A main window reduced to its monitoring part: the PLCs of the device slots in turn.
class TTestMonitorHost : public IMonitorHost {
public:
    std::vector<CPlc*> plcs;
    bool monitoring = true;
    bool busy = false;
    CPlcNetwork* network = nullptr;

    CPlc* NextMonitoredPlc() override
    {
        if (plcs.empty())
            return nullptr;
        turn_ = (turn_ + 1) % plcs.size();
        return plcs[turn_];
    }
    bool IsPortMonitoring(int) const override { return monitoring; }
    CPlcNetwork* GetPortNetwork(int) override { return network; }
    bool IsCommunicationBusy() const override { return busy; }
    bool IsPlcRegistered(const CPlc* plc) override
    {
        for (CPlc* p : plcs)
            if (p == plc)
                return true;
        return false;
    }

private:
    std::size_t turn_ = static_cast<std::size_t>(-1);
};
