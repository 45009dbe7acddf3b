#pragma once
// A clean headless user interface per test: scripts, clock and logs reset, message boxes
// answered from a script, and no script or answer left over at the end.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/system/message_box.h"
#include "platform/ui/application.h"
#include "platform/ui/headless_backend.h"

class UiTest : public ::testing::Test {
protected:
    void SetUp() override {
        Headless().Reset();
        Application()->ResetState();
    }
    void TearDown() override {
        Application()->ProcessReleases();
        EXPECT_EQ(Headless().PendingModalScripts(), 0) << "a modal script was never used";
        EXPECT_EQ(Headless().PendingDialogAnswers(), 0) << "a dialog answer was never used";
        EXPECT_EQ(boxes.PendingAnswers(), 0u) << "a message box answer was never used";
        Headless().Reset();
        Application()->ResetState();
    }

    TScriptedMessageBoxes boxes;
    std::vector<std::string> events;  // what the handlers saw, in order
    // A handler that records its name.
    TNotifyEvent Log(const std::string& what) {
        return [this, what](TComponent*) { events.push_back(what); };
    }
};
