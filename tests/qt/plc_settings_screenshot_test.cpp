// The Dravon and Norvet function-area settings, the Communication Parameters dialog and the three
// hardware settings dialogs shown on the Qt backend, kept as dialogs/<Form>.png for a person to
// look at.
#include "dialogs/config/hardware_settings.h"
#include "dialogs/config/norvet_comm_settings.h"
#include "families/kvx/kvx_models.h"
#include "families/norvet/norvet_models.h"
#include "families/sorbel/sorbel.h"
#include "families/tesrin/tesrin.h"
#include "ladder/ladder.h"
#include "platform/ui/form.h"
#include "qt_test_fixture.h"

#include <QApplication>
#include <QTimer>

#include <functional>
#include <memory>

namespace {

using QtPlcSettingsDialogs = QtTest;

// Shows what `open` opens, saves its picture under the name and closes it with Escape.
std::string Picture(const std::string& name, const std::function<void()>& open)
{
    std::string shown;
    // Queued before `open` runs, because `open` blocks in the dialog's own event loop and only
    // that loop can run this callback. The captures are references to locals of this function, so
    // the callback has to run before Picture returns.
    QTimer::singleShot(0, [&] {
        QWidget* modal = nullptr;
        // A failed assertion leaves only this lambda: `shown` then stays empty, and the caller's
        // comparison with the expected title fails as well.
        ASSERT_TRUE(QtTest::WaitFor([&] {
            modal = QApplication::activeModalWidget();
            return modal != nullptr && modal->isVisible();
        }));
        QtTest::Settle();
        // Read before Escape is sent, since the code in `open` may destroy the dialog once it
        // closes.
        shown = modal->windowTitle().toStdString();
        QtTest::SaveEveryPage(modal, name, "dialogs");
        QtTest::KeyInto(modal, Qt::Key_Escape);
    });
    open();
    QtTest::Settle();
    return shown;
}

TEST_F(QtPlcSettingsDialogs, FunctionAreaSettingsOfDravonAndNorvet)
{
    // The first pair spells out its type so that the list has one element type: the two lambdas
    // differ in type and meet only as std::function.
    for (auto [form, make] : {std::pair<const char*, std::function<std::unique_ptr<CPlc>()>>{"DravonFunctionAreaSettings", [] { return NewSorbel(); }},
                              {"NorvetFunctionAreaSettings", [] { return NewNorvet(); }}}) {
        SCOPED_TRACE(form);
        CLadder ladder;
        ladder.SetPlc(make());
        ladder.InitializeFunctionAreaSettings();
        // Starts at 0, so the 2 expected below can only come from the dialog that Escape closed.
        int result = 0;
        const std::string shown = Picture(form, [&] { result = ladder.GetPlc()->FunctionAreaSettings(nullptr, &ladder); });
        EXPECT_EQ(result, 2);
        EXPECT_EQ(shown, ladder.GetPlc()->GetPlcName() + " Function Area Settings");
    }
}

TEST_F(QtPlcSettingsDialogs, CommunicationParametersAndTheHardwareSettings)
{
    CLadder ladder;
    ladder.SetPlc(NewSorbel());
    std::string baud = "9600", data = "7", parity = "Even", stop = "1", terminator = "CR";
    int timeout = 500;
    EXPECT_EQ(Picture("NorvetCommSettings",
                      [&] {
                          TOwned<TNorvetCommSettings> dialog(new TNorvetCommSettings(nullptr));
                          dialog->SetLadder(&ladder);
                          // Checked inside the callback, after Escape has ended Execute. The
                          // dialog is destroyed as this lambda returns, before Picture settles the
                          // remaining events.
                          EXPECT_EQ(dialog->Execute(baud, data, parity, stop, terminator, timeout), 2);
                      }),
              "Communication Parameters");

    // Held here for the whole test, as the call gets a raw pointer; the ladder itself still has
    // the PLC from NewSorbel.
    std::unique_ptr<CPlc> norvet(NewNorvet());
    EXPECT_EQ(Picture("NvtHardwareSettings", [&] { RunNvtHardwareSettings(nullptr, &ladder, norvet.get()); }),
              "Norvet Configuration");
    std::unique_ptr<CTesrin> lumivex(NewTesrin());
    ASSERT_NE(lumivex, nullptr);
    EXPECT_EQ(Picture("TesrinHardwareSettings", [&] { RunTesrinHardwareSettings(nullptr, lumivex.get()); }),
              "Lumivex Configuration");
    std::unique_ptr<CPlc> pellic(NewPellic());
    EXPECT_EQ(Picture("PlkHardwareSettings", [&] { RunPlkHardwareSettings(nullptr, pellic.get()); }),
              "Pellic Configuration");
}

} // namespace
