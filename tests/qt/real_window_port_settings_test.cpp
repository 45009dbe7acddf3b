// A Kvx program on ports whose stored settings say 7 data bits, on the real windows: the port the
// program opens on, and the one Configure > Communications moves it to, take the family's
// settings in the settings file as on the line; the dialog shows what the port uses, and says so
// when the user chooses data bits the family cannot use.
#include "platform/system/ini_file.h"
#include "plc/link/plc_network.h"
#include "plc/plc.h"
#include "qt_backend_test_hooks.h"
#include "qt_ladder_window_fixture.h"
#include "real_window_support.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QMessageBox>

namespace port_settings {

class QtRealWindowPortSettings : public QtLadderWindowTest {
protected:
    void SetUp() override
    {
        defaultPlc = "Jorvan (QXC)";
        IniWriteString(Ini(), "Preferences", "COM Port", "COM3");
        for (const char* port : {"COM3", "COM4"})
            for (const auto& [key, value] : {std::pair<const char*, const char*> {"BaudRate", "4800"},
                                             {"DataLength", "7"}, {"Parity", "Odd"}, {"StopBits", "2"}})
                IniWriteString(Ini(), port, key, value);
        QtLadderWindowTest::SetUp();
    }
    std::string Ini() const { return folder + "/Varnolt.ini"; }
    std::string Stored(const char* port, const char* key) const { return IniReadString(Ini(), port, key, "?"); }
    QMainWindow* Main() { return qobject_cast<QMainWindow*>(Window(frame)); }
    static std::string Shown(QWidget* dialog, const char* list)
    {
        auto* box = dialog->findChild<QComboBox*>(QString::fromLatin1(list));
        return box != nullptr ? box->currentText().toStdString() : std::string("no ") + list;
    }
    // Configure > Communications, the steps acting in the dialog and in the windows it brings up.
    void Communications(std::vector<TRwModalScript::Step> steps)
    {
        TRwModalScript script;
        for (TRwModalScript::Step& step : steps)
            script.Then(std::move(step));
        ASSERT_TRUE(RwClickMenu(Main(), {"MnuConfigure", "MenuCommunications"}));
        ASSERT_TRUE(WaitFor([&] { return script.Done() && QApplication::activeModalWidget() == nullptr; }));
        EXPECT_TRUE(script.Unexpected().empty()) << script.Unexpected().front();
    }
    // An entry of a list of the dialog chosen as the user does: a click opens the list, the
    // keyboard chooses in it.
    static void Choose(QWidget* dialog, const char* list, const QString& entry)
    {
        auto* box = dialog->findChild<QComboBox*>(QString::fromLatin1(list));
        ASSERT_NE(box, nullptr) << list;
        const int index = box->findText(entry);
        ASSERT_GE(index, 0) << entry.toStdString();
        ClickWidget(box);
        QAbstractItemView* view = box->view();
        ASSERT_TRUE(WaitFor([view] { return view->isVisible(); })) << list;
        // The arrow keys move the open list's choice, Enter takes it.
        for (int i = 0; i < box->count() && view->currentIndex().row() != index; ++i)
            KeyInto(view, view->currentIndex().row() < index ? Qt::Key_Down : Qt::Key_Up);
        ASSERT_EQ(view->currentIndex().row(), index) << list;
        KeyInto(view, Qt::Key_Return);
        ASSERT_TRUE(WaitFor([view] { return !view->isVisible(); })) << list;
    }
};

TEST_F(QtRealWindowPortSettings, TheSettingsShownAndStoredAreTheOnesThePortUses)
{
    // Opened on COM3: the port took the family's settings, the file too, and the status line says so.
    EXPECT_EQ(frame->StatusBar->SimpleText(),
              "COM3: 7 data bits do not suit the Jorvan (QXC); the port now uses 9600 baud, 8 data bits, parity E, 1 "
              "stop bit(s)");
    EXPECT_EQ(Stored("COM3", "DataLength"), "8");
    EXPECT_EQ(Stored("COM3", "BaudRate"), "9600");

    // Communications: COM3 as it is used; COM4 chosen shows what it will use with the Jorvan, and
    // OK stores that without a word.
    std::string onCom3, onCom4;
    Communications({[&](QWidget* dialog) {
        onCom3 = Shown(dialog, "CboComPort") + " " + Shown(dialog, "CboBaudRate") + " " + Shown(dialog, "CboDataLength");
        Choose(dialog, "CboComPort", QStringLiteral("COM4"));
        onCom4 = Shown(dialog, "CboComPort") + " " + Shown(dialog, "CboBaudRate") + " " +
                 Shown(dialog, "CboDataLength") + " " + Shown(dialog, "CboParity") + " " + Shown(dialog, "CboStopBits");
        SaveScreenshot(dialog, "TCommParamSettings_Jorvan_COM4", "dialogs");
        TRwModalScript::PressButton(dialog, "OK");
    }});
    EXPECT_EQ(onCom3, "COM3 9600 8");
    EXPECT_EQ(onCom4, "COM4 9600 8 Even 1");
    EXPECT_EQ(window->GetPlc()->GetComPort(), 3);
    EXPECT_EQ(Stored("COM4", "DataLength"), "8");
    EXPECT_EQ(frame->GetPortNetwork(3)->GetCommunicationData().GetDataLengthText(), "8");

    // 7 data bits chosen: OK says what the port uses instead, and the file keeps that.
    std::string said;
    Communications({[&](QWidget* dialog) {
                        Choose(dialog, "CboDataLength", QStringLiteral("7"));
                        EXPECT_EQ(Shown(dialog, "CboDataLength"), "7");
                        TRwModalScript::PressButton(dialog, "OK");
                    },
                    [&](QWidget* box) {
                        auto* shown = qobject_cast<QMessageBox*>(box);
                        said = shown != nullptr ? shown->text().toStdString() : std::string();
                        TRwModalScript::PressButton(box, "OK");
                    }});
    EXPECT_EQ(said, "COM4: 7 data bits do not suit the Jorvan (QXC); the port now uses 9600 baud, 8 data bits, "
                    "parity E, 1 stop bit(s)");
    EXPECT_EQ(Stored("COM4", "DataLength"), "8");
    EXPECT_EQ(frame->GetPortNetwork(3)->GetCommunicationData().GetDataLengthText(), "8");
}

} // namespace port_settings
