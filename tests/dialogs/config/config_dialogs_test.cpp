// The configuration dialogs' seams: a test's scope puts them in (or takes them out) and the seams
// as they were come back after it.
#include <gtest/gtest.h>

#include <memory>

#include "dialogs/config/config_dialogs.h"
#include "families/kvx/kvx_dialogs.h"
#include "families/kvx/kvx_models.h"
#include "ladder/ladder.h"
#include "platform/ui/headless_backend.h"
#include "support/ui_recorder.h"
#include "support/plain_config_dialogs.h"

namespace {

TEST(ConfigDialogsScope, PlainSeamsShowNothingAndTheOldSeamComesBack)
{
    IKvxDialogs* before = &GetKvxDialogs();
    {
        TPlainConfigDialogsScope plain;
        EXPECT_NE(&GetKvxDialogs(), before);
        CLadder ladder;
        ladder.SetPlc(NewPellic());
        const CByteArray bytes = *ladder.GetFunctionAreaSettingsData();
        EXPECT_EQ(ladder.GetPlc()->FunctionAreaSettings(nullptr, &ladder), 2);
        EXPECT_EQ(ladder.GetPlc()->PLCHardwareSettings(nullptr, &ladder), 2);
        EXPECT_TRUE(Recorder().ModalLog().empty());
        EXPECT_EQ(*ladder.GetFunctionAreaSettingsData(), bytes);
    }
    EXPECT_EQ(&GetKvxDialogs(), before);
}

} // namespace
