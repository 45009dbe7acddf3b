// The forms no other picture test shows: the About box, the download dialog of a Norvet-series
// and of a Kvx-line PLC, the Dravon password dialog, the ladder error window, the dial-up window
// and its phone list, each kept as dialogs/<Form>.png and checked for what cannot be read.
#include "app/about_box.h"
#include "dialogs/online/password.h"
#include "dialogs/online/program_download.h"
#include "editor/ladder_error.h"
#include "families/kvx/kvx_models.h"
#include "families/norvet/norvet_models.h"
#include "families/sorbel/sorbel.h"
#include "plc/link/dial_up_form.h"
#include "plc/link/link_host.h"
#include "platform/system/ini_file.h"
#include "qt_test_fixture.h"
#include "support/temp_folder.h"

#include <QApplication>
#include <QTimer>

#include <fstream>
#include <memory>
#include <string>

namespace {

using QtRemainingForms = QtTest;

// Takes the picture of the next modal window and closes it with the key (Escape by default).
void ShootNextRemainingModal(const std::string& name, int closingKey = Qt::Key_Escape)
{
    // The modal call that follows does not return until its window closes, so the shot is queued
    // first and runs inside that window's event loop. Queued after the call, it would come too
    // late to close anything. The name and the key are captured by value because this function has
    // returned by then.
    QTimer::singleShot(0, [name, closingKey] {
        QWidget* modal = nullptr;
        // A failed assertion leaves only this lambda: no picture is taken and no key is sent.
        ASSERT_TRUE(QtTest::WaitFor([&] {
            modal = QApplication::activeModalWidget();
            return modal != nullptr && modal->isVisible();
        })) << name;
        QtTest::Settle();
        QtTest::SaveScreenshot(modal, name, "dialogs");
        QtTest::KeyInto(modal, closingKey);
    });
}

// Gives the download dialog a ladder without a real program: the sizes are fixed and the code
// array stays empty. The PLC is borrowed, so the caller must keep it alive as long as this object.
class TRemainingDownloadLadder : public IDownloadLadder {
public:
    explicit TRemainingDownloadLadder(CPlc* plc) : plc_(plc) {}
    TForm* GetWindow() override { return nullptr; }
    CPlc* GetPlc() override { return plc_; }
    const CByteArray& GetCode() override { return code_; }
    std::string GetFilenameCode() override { return "plant.cod"; }
    long GetCodeFileSize() override { return 1200; }
    long GetCodeFileSizeInByte() override { return 2400; }
    CByteArray* GetFunctionAreaSettingsData() override { return &area_; }
    // Reports success without converting, so a caller that asks for a conversion first can go on.
    TConversionOutcome ConvertWithComments() override { return TConversionOutcome::Converted; }

private:
    CPlc* plc_;
    CByteArray area_, code_;
};

// Answers the dialog's questions about its surroundings with one ladder and no dial-up line. It
// holds a reference, so the ladder must be declared before it.
class TRemainingDownloadHost : public IDownloadHost {
public:
    explicit TRemainingDownloadHost(IDownloadLadder& ladder) : ladder_(ladder) {}
    IDownloadLadder* GetActiveLadderWindow() override { return &ladder_; }
    bool IsDialUpConnected() override { return false; }
    // The leading :: picks the free function; without it the name would find this method, which
    // would call itself without end.
    CPlcNetwork* GetPortNetwork(int port) override { return ::GetPortNetwork(port); }
    void RunCommunicationSettings() override {}
    void ShowHelp(const std::string&, int) override {}

private:
    IDownloadLadder& ladder_;
};

TEST_F(QtRemainingForms, TheyShowAndCanBeRead)
{
    {
        TOwned<TAboutBox> about(new TAboutBox(nullptr));
        ShootNextRemainingModal("TAboutBox", Qt::Key_Return);
        about->ShowModal();
    }
    // The first pair spells out its type, and the second takes it over from there. The written
    // return type of each lambda must match the function pointer's exactly for the lambda to
    // convert to it.
    for (auto [name, make] : {std::pair<const char*, std::unique_ptr<CPlc> (*)()>{"TProgramDownload", []() -> std::unique_ptr<CPlc> { return NewNorvet(); }},
                              {"TProgramDownload_Kvx", []() -> std::unique_ptr<CPlc> { return NewJorvanC(); }}}) {
        std::unique_ptr<CPlc> plc = make();
        TRemainingDownloadLadder ladder(plc.get());
        TRemainingDownloadHost host(ladder);
        ShootNextRemainingModal(name);
        RunProgramDownload(nullptr, host);
        Settle();
    }
    {
        // Declared before the dialog, so it is destroyed after it.
        std::unique_ptr<CPlc> dravon(NewSorbel());
        TOwned<DzpasswordDlg97> password(new DzpasswordDlg97(nullptr));
        ShootNextRemainingModal("DzpasswordDlg97");
        password->Execute(dravon.get());
    }
    {
        TOwned<TLadderError> errors(new TLadderError(nullptr, nullptr));
        // Shown without a modal loop, so the picture is taken directly and not by the queued shot.
        errors->Show();
        Settle();
        SaveScreenshot(Window(errors.get()), "TLadderError", "dialogs");
        errors->Hide();
    }
    {
        const TTempFolder folder;
        TOwned<TDialEntry> entry(new TDialEntry(nullptr, folder.File("phone.lst")));
        ShootNextRemainingModal("TDialEntry");
        entry->ShowModal();
    }
    {
        // A modem set up and a number in the phone list, as the user meets the window.
        const TTempFolder folder;
        const std::string ini = folder.File("Varnolt.ini");
        ASSERT_TRUE(IniWriteString(ini, "Modem1", "Name", "Line modem on the desk"));
        ASSERT_TRUE(IniWriteString(ini, "Modem1", "Device", folder.File("no-modem")));
        // The unnamed stream closes at the end of this statement, so the entry is in the file
        // before the window below is given its path.
        ASSERT_TRUE(std::ofstream(folder.File("DialEntr.csv")) << "Pump station 3,03-1234-5678\n");
        TOwned<TDialUp> dialUp(new TDialUp(nullptr, ini, folder.File("DialEntr.csv")));
        ShootNextRemainingModal("TDialUp");
        dialUp->ShowModal();
    }
    Settle();
}

} // namespace
