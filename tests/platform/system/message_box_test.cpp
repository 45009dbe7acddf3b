/*
 * Checks how MessageBox reaches the current service and what it answers without one.
 * TScriptedMessageBoxes installs itself on construction, hands out queued answers in order, logs
 * each box, and puts the former service back when its scope ends.
 */
#include "platform/system/message_box.h"
#include "support/scripted_message_boxes.h"

#include <gtest/gtest.h>

namespace {

TEST(MessageBoxTest, ScriptedBoxesAnswerInOrderAndKeepALog)
{
    IMessageBoxService* before = &GetMessageBoxService();
    {
        TScriptedMessageBoxes boxes;
        EXPECT_EQ(&GetMessageBoxService(), &boxes);
        // The first box takes mrYes and the second mrCancel, leaving the queue empty, which is
        // what makes the third box throw.
        boxes.Answer(mrYes).Answer(mrCancel);
        int owner = 0;
        EXPECT_EQ(MessageBox("Save changes?", "Ladder", mbYesNoCancel, miQuestion, &owner), mrYes);
        EXPECT_EQ(MessageBox("Really?", "Ladder", mbOKCancel, miWarning), mrCancel);
        ASSERT_EQ(boxes.Count(), 2u);
        EXPECT_EQ(boxes.Log()[0].text, "Save changes?");
        EXPECT_EQ(boxes.Log()[0].owner, &owner);
        EXPECT_EQ(boxes.Log()[0].buttons, mbYesNoCancel);
        EXPECT_EQ(boxes.Last().icon, miWarning);
        EXPECT_EQ(boxes.PendingAnswers(), 0u);

        // A box nobody expected fails loudly and is still logged.
        EXPECT_THROW(MessageBox("surprise", "Error", mbOK, miError), UnscriptedMessageBoxError);
        EXPECT_EQ(boxes.UnscriptedCount(), 1u);
        EXPECT_EQ(boxes.Last().text, "surprise");
    }
    EXPECT_EQ(&GetMessageBoxService(), before);   // the previous service is back
}

TEST(MessageBoxTest, FallbackAnswersTheCautiousButton)
{
    struct Case {
        TMsgButtons buttons;
        int answer;
    } cases[] = {{mbOK, mrOk},         {mbOKCancel, mrCancel},    {mbYesNo, mrNo},
                 {mbYesNoCancel, mrCancel}, {mbRetryCancel, mrCancel}, {mbAbortRetryIgnore, mrAbort}};
    // Cancel is chosen where the set offers it; otherwise Yes/No gives mrNo and Abort/Retry/Ignore
    // gives mrAbort.
    for (const auto& c : cases)
        EXPECT_EQ(CautiousAnswer(c.buttons), c.answer);
    SetMessageBoxService(nullptr);
    EXPECT_EQ(MessageBox("text", "caption", mbYesNo, miQuestion), mrNo);
}

} // namespace
