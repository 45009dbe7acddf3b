// The Lumivex Function Area Settings and its six sub-dialogs on the Qt backend, each kept as
// dialogs/<Form>.png for a person to look at (the settings page by page).
#include "dialogs/config/tesrin_function_area_dialog.h"
#include "dialogs/config/tesrin_sub_dialogs.h"
#include "families/tesrin/tesrin.h"
#include "ladder/ladder.h"
#include "plc/main_window_services.h"
#include "qt_test_fixture.h"

#include <QApplication>
#include <QTimer>

#include <memory>

namespace {

using QtLumivexFunctionArea = QtTest;

// Takes the picture of the next modal window and closes it with Esc; the window title.
std::string PictureOfNextModal(const std::string& name)
{
    auto title = std::make_shared<std::string>();
    QTimer::singleShot(0, [name, title] {
        QWidget* modal = nullptr;
        ASSERT_TRUE(QtTest::WaitFor([&] {
            modal = QApplication::activeModalWidget();
            return modal != nullptr && modal->isVisible();
        }));
        QtTest::Settle();
        *title = modal->windowTitle().toStdString();
        QtTest::SaveEveryPage(modal, name, "dialogs");
        QtTest::KeyInto(modal, Qt::Key_Escape);
    });
    return name;
}

TEST_F(QtLumivexFunctionArea, TheSettingsAndItsSubDialogsShow)
{
    TPlainMainWindowServices services;
    SetMainWindowServices(&services);
    CLadder ladder;
    std::unique_ptr<CTesrin> owned = NewTesrin();
    CTesrin* plc = owned.get();   // the ladder owns it
    plc->SetPLCExtensionType(CTesrin::Lumivex40);
    ladder.SetPlc(std::move(owned));
    services.SetActiveLadderPlc(plc);
    ladder.GetFunctionAreaSettingsData()->assign(94, 0);
    ladder.InitializeFunctionAreaSettings();
    (*ladder.GetFunctionAreaSettingsData())[20] = 0xF8;
    (*ladder.GetFunctionAreaSettingsData())[21] = 5;
    (*ladder.GetFunctionAreaSettingsData())[40] = 0x20;
    (*ladder.GetFunctionAreaSettingsData())[43] = 0x12;

    // Through the PLC, as the ladder window opens it; every page pictured.
    PictureOfNextModal("TTesrinFunctionAreaSettings");
    EXPECT_EQ(plc->FunctionAreaSettings(nullptr, &ladder), 2);
    Settle();

    {
        TOwned<TTesrinHscSettings> hsc(new TTesrinHscSettings(nullptr));
        PictureOfNextModal("TTesrinHscSettings");
        hsc->Execute(0xF8, 5, plc, 1);
    }
    {
        TOwned<TTesrinCatchInput> edge(new TTesrinCatchInput(nullptr));
        PictureOfNextModal("TTesrinCatchInput");
        edge->Execute(0x83, 3);
    }
    {
        TOwned<TTesrinLinkMaster> master(new TTesrinLinkMaster(nullptr));
        unsigned char format = 0x14;
        TTesrinLinkMaster::TSlaveTable table{};
        table[0] = 0x12;
        table[2] = 0x33;
        PictureOfNextModal("TTesrinLinkMaster");
        master->Execute(format, table);
    }
    {
        TOwned<TTesrinLinkSlave> slave(new TTesrinLinkSlave(nullptr));
        PictureOfNextModal("TTesrinLinkSlave");
        slave->Execute(0x15, 7);
    }
    {
        TOwned<TTesrinCommSettings> comm(new TTesrinCommSettings(nullptr));
        PictureOfNextModal("TTesrinCommSettings");
        comm->Execute(5, 50, 0, 1, 0x13);
    }
    {
        TOwned<TTesrinPassword> password(new TTesrinPassword(nullptr));
        PictureOfNextModal("TTesrinPassword");
        password->ShowModal();
    }
    Settle();
    SetMainWindowServices(nullptr);
}

} // namespace
