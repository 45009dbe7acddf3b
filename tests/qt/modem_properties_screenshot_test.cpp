// The modem properties of the dial-up, shown by the Qt backend and kept as a picture.
#include "plc/link/modem_properties.h"
#include "platform/ui/std_controls.h"
#include "qt_test_fixture.h"

#include <QDir>

#include <cstdlib>

namespace {

using QtModemProperties = QtTest;

// The form gets its settings through the constructor, as a filled TModemConfig, so the test needs
// no settings file and no modem. The null check must stop the test, because the window is grabbed
// further down.
TEST_F(QtModemProperties, ShowsTheSettingsOfTheModem)
{
    TModemConfig modem;
    modem.name = "Office modem";
    modem.device = "/dev/ttyUSB0";
    modem.init = "ATZ E0";
    modem.baudRate = 19200;
    TOwned<TModemProperties> form(new TModemProperties(nullptr, "/nonexistent/Varnolt.ini", 0, modem));
    form->Show();
    Settle();
    QWidget* window = Window(form.get());
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(Widget(form->TxtDevice)->isVisible());
    EXPECT_TRUE(Widget(form->CboSpeed)->isVisible());

    // With the variable unset or empty the two visibility checks still run and no picture is
    // written.
    const char* dir = std::getenv("VARNOLT_ARTIFACTS");
    if (dir != nullptr && *dir != '\0') {
        const QDir folder(QString::fromLocal8Bit(dir) + QStringLiteral("/dialogs"));
        // save() makes no folders, so mkpath creates this one with its parents; it also succeeds
        // when the folder already exists.
        ASSERT_TRUE(folder.mkpath(QStringLiteral(".")));
        EXPECT_TRUE(Grab(window).save(folder.filePath(QStringLiteral("ModemProperties.png"))));
    }
    form->Hide();
}

} // namespace
