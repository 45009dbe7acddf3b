// A dialog that grows while it is shown, on the real windows: the upload from a hand-held loader
// uncovers the loader's keys below the dialog's buttons while it waits for the loader, and covers
// them again when the wait ends. The dialog shows its whole client area at each height, on the
// screen as in the form model, also where the window manager answers the dialog's coming up only
// after the user has pressed OK (a busy machine holds the manager up): its report of the size the
// dialog came up with is then an old one.
#include "dialogs/online/program_upload.h"
#include "families/norvet/norvet_models.h"
#include "layout_check.h"
#include "plc/link/plc_network.h"
#include "plc/plc.h"
#include "real_window_support.h"
#include "sim/sim_link.h"
#include "x_server_state.h"

#include <QMessageBox>

namespace {

using QtRealWindowGrownDialog = QtTest;

class TLoaderUploadHost : public IUploadHost {
public:
    CPlc* GetActivePlc() override { return nullptr; }
    bool IsDialUpConnected() override { return false; }
    CPlcNetwork* GetPortNetwork(int port) override { return ::GetPortNetwork(port); }
    void ShowHelp(const std::string&, int) override {}
};

// The dialog at the model's height, in Qt and on the screen, once the window manager has done what
// it was asked: the client area is the model's and every control shown lies whole inside it.
void ExpectWholeAt(TProgramUpload& dialog, QWidget* window, int height, const char* what)
{
    SCOPED_TRACE(what);
    auto* main = qobject_cast<QMainWindow*>(window);
    ASSERT_NE(main, nullptr);
    QWidget* client = main->centralWidget();
    EXPECT_TRUE(RwWindowSettled(window, [&] {
        return dialog.Height() == height && client->height() == dialog.ClientHeight();
    })) << "model " << dialog.Height() << " (client " << dialog.ClientHeight() << "), window " << client->height()
        << ", screen " << RwServerClient(window).height();
    EXPECT_EQ(dialog.Height(), height);
    EXPECT_EQ(client->size(), QSize(dialog.ClientWidth(), dialog.ClientHeight()));
    EXPECT_EQ(RwServerClient(window).size(), window->size());
    for (const TLayoutFault& f : CheckLayout(window))
        ADD_FAILURE() << f.control << ": " << f.what << " by " << f.pixels;
}

TEST_F(QtRealWindowGrownDialog, TheLoaderUploadShowsTheKeysAndHidesThemAgain)
{
    // The loader's request is waited for at the protocol's own pace: it does not come, and the
    // wait lasts until the user cancels it.
    TSimLink link(1, "", 1.0);
    TLoaderUploadHost host;
    std::unique_ptr<CPlc> plc(NewNorvet());
    plc->SetComPort(0);
    TOwned<TProgramUpload> upload(new TProgramUpload(nullptr, host));
    upload->AfterConstruction();
    TProgramUpload& dialog = *upload;

    std::vector<std::string> boxes;
    bool closed = false;
    // The box that tells of the cancelled wait is answered with Escape; then the dialog is checked
    // at its normal height and closed.
    QTimer boxes_answered;
    boxes_answered.setInterval(5);
    QObject::connect(&boxes_answered, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr || !box->isVisible())
            return;
        boxes.push_back(box->text().toStdString());
        QtTest::KeyInto(box, Qt::Key_Escape);
        QTimer::singleShot(0, [&] {
            QWidget* window = Window(&dialog);
            ASSERT_NE(window, nullptr);
            ASSERT_TRUE(RwEventually([&] { return !dialog.LblNvt_1->Visible(); }));
            ExpectWholeAt(dialog, window, TProgramUpload::kNormalHeight, "after the wait was cancelled");
            closed = true;
            QtTest::KeyInto(window, Qt::Key_Escape);
        });
    });
    QTimer::singleShot(0, [&] {
        QWidget* window = nullptr;
        ASSERT_TRUE(QtTest::WaitFor([&] {
            window = QApplication::activeModalWidget();
            return window != nullptr && window->isVisible();
        }));
        // Loader, then OK, clicked at once, before the program has read what the window manager
        // said of the dialog's coming up.
        for (TControl* pressed : {static_cast<TControl*>(dialog.RdoUploadFromLoader), static_cast<TControl*>(dialog.CmdOK)}) {
            QWidget* button = Widget(pressed);
            const QPoint at(8, button->height() / 2);
            QtTest::PressWidget(button, at, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton);
            QtTest::PressWidget(button, at, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton);
        }
        ASSERT_TRUE(dialog.RdoUploadFromLoader->Checked());
        ASSERT_TRUE(dialog.LblNvt_1->Visible()) << "no loader upload under way";
        ExpectWholeAt(dialog, window, TProgramUpload::kPromptHeight, "while the loader is waited for");
        // Escape cancels the wait.
        boxes_answered.start();
        QtTest::KeyInto(window, Qt::Key_Escape);
    });
    EXPECT_EQ(upload->Execute(plc.get()), nullptr);
    EXPECT_TRUE(closed);
    EXPECT_EQ(boxes.size(), 1u);
}

} // namespace
