#pragma once
// A clean headless user interface per test: scripts, clock and logs reset, message boxes
// answered from a script, and no script or answer left over at the end.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/system/message_box.h"
#include "platform/ui/application.h"
#include "platform/ui/headless_backend.h"
#include "support/application_probe.h"
#include "support/scripted_message_boxes.h"

class UiTest : public ::testing::Test {
protected:
    void SetUp() override {
        Headless().Reset();
        TApplicationProbe::ResetState(*Application());
    }
    void TearDown() override {
        Application()->ProcessReleases();
        EXPECT_EQ(Headless().PendingModalScripts(), 0) << "a modal script was never used";
        EXPECT_EQ(Recorder().PendingDialogAnswers(), 0) << "a dialog answer was never used";
        EXPECT_EQ(boxes.PendingAnswers(), 0u) << "a message box answer was never used";
        Headless().Reset();
        TApplicationProbe::ResetState(*Application());
    }

    TScriptedMessageBoxes boxes;
    std::vector<std::string> events;  // what the handlers saw, in order
    // A handler that records its name.
    TNotifyEvent Log(const std::string& what) {
        return [this, what](TComponent*) { events.push_back(what); };
    }
};
