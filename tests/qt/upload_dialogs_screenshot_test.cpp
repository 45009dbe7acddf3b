// The PLC selection and the upload dialog (with the loader's key prompt uncovered) shown on the Qt
// backend, each kept as dialogs/<Form>.png for a person to look at.
#include "dialogs/online/plc_selection.h"
#include "dialogs/online/program_upload.h"
#include "families/norvet/norvet_models.h"
#include "plc/link/communication_data.h"
#include "plc/link/link_host.h"
#include "plc/link/plc_network.h"
#include "platform/ui/component.h"
#include "platform/ui/ext_controls.h"
#include "platform/ui/std_controls.h"
#include "qt_test_fixture.h"
#include "sim/sim_link.h"
#include "x_server_state.h"

#include <QApplication>
#include <QTimer>

namespace {

using QtUploadDialogs = QtTest;

class TPlainUploadHost : public IUploadHost {
public:
    CPlc* GetActivePlc() override { return nullptr; }
    bool IsDialUpConnected() override { return false; }
    CPlcNetwork* GetPortNetwork(int port) override { return ::GetPortNetwork(port); }
    void ShowHelp(const std::string&, int) override {}
};

int NameIds(int index)
{
    static const int ids[] = {193, 195, 196, 17, 199, 201, 203, 205, 207, 702};
    return index >= 0 && index < 10 ? ids[index] : -1;
}

// Takes the picture of the next modal window, after `prepare` has acted in it, then closes it.
void ShootNextUploadModal(const std::string& name, std::function<void()> prepare = {})
{
    QTimer::singleShot(0, [name, prepare] {
        QWidget* modal = nullptr;
        ASSERT_TRUE(QtTest::WaitFor([&] {
            modal = QApplication::activeModalWidget();
            return modal != nullptr && modal->isVisible();
        })) << name;
        if (prepare)
            prepare();
        // On an X server the window has the size `prepare` gave it once the server and the window
        // manager have done what was asked and the program has read what they said.
        ASSERT_TRUE(QtTest::WaitFor([&] { return RwDesktopSettled() && RwServerClient(modal) == modal->geometry(); }))
            << name;
        QtTest::SaveScreenshot(modal, name, "dialogs");
        QtTest::KeyInto(modal, Qt::Key_Escape);
    });
}

TEST_F(QtUploadDialogs, SelectionAndUploadDialogsShow)
{
    TSimLink link;
    TPlainUploadHost host;
    {
        TOwned<TPlcSelection> selection(new TPlcSelection(nullptr, host, NameIds));
        selection->AfterConstruction();
        ShootNextUploadModal("TPlcSelection");
        EXPECT_EQ(selection->Execute(), "");
    }
    std::unique_ptr<CPlc> plc(NewNorvet());
    plc->SetComPort(0);
    plc->SetDeviceNumber(2);
    link.Network(0).GetCommunicationData().SetNetworkType(1);
    TOwned<TProgramUpload> upload(new TProgramUpload(nullptr, host));
    upload->AfterConstruction();
    TProgramUpload* dialog = upload.get();
    ShootNextUploadModal("TProgramUpload", [dialog] {
        // The loader's keys as they show while a loader upload runs.
        dialog->SetHeight(TProgramUpload::kPromptHeight);
        for (TControl* c : {static_cast<TControl*>(dialog->LblNvt_1), static_cast<TControl*>(dialog->LblNvt_2),
                            static_cast<TControl*>(dialog->LblNvt_3), static_cast<TControl*>(dialog->LblNvt_4)})
            c->SetVisible(true);
    });
    EXPECT_EQ(upload->Execute(plc.get()), nullptr);
}

} // namespace
