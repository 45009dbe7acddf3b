// Each family's Function Area Settings dialog opened through its PLC on the Qt backend, kept as
// dialogs/<Form>.png for a person to look at. A family's dialogs join by adding their rows.
#include "families/kvx/kvx_models.h"
#include "ladder/ladder.h"
#include "platform/ui/form.h"
#include "qt_test_fixture.h"

#include <QApplication>
#include <QTimer>

#include <functional>
#include <memory>

namespace {

using QtFunctionAreaDialogs = QtTest;

// The form string only labels failures and names the saved picture; the dialog itself is reached
// through the PLC that make builds, fresh for each row.
struct TRow {
    const char* form;
    std::function<std::unique_ptr<CPlc>()> make;
};

const TRow kRows[] = {
    {"TamselFunctionAreaSettings", [] { return NewTamsel(); }},
    {"JorvanAFunctionAreaSettings", [] { return NewJorvanA(); }},
    {"DzJorvanBfunsettingsDlg", [] { return NewJorvanB(); }},
    {"JorvanCFunctionAreaSettings", [] { return NewJorvanC(); }},
    {"DzJorvanDfunsettingsDlg", [] { return NewJorvanD(); }},
    {"PellicFunctionAreaSettings", [] { return NewPellic(); }},
};

TEST_F(QtFunctionAreaDialogs, EachDialogShowsThroughItsPlc)
{
    for (const TRow& row : kRows) {
        SCOPED_TRACE(row.form);
        CLadder ladder;
        ladder.SetPlc(row.make());
        // The size comes from the PLC, so SetPlc has to run first; the buffer then holds one zero
        // per unit of that size before the settings are initialized.
        ladder.GetFunctionAreaSettingsData()->assign(static_cast<std::size_t>(ladder.GetPlc()->GetFunctionAreaSize()), 0);
        ladder.InitializeFunctionAreaSettings();
        const std::string name = row.form;
        std::string shown;
        // Queued before the dialog opens because FunctionAreaSettings blocks until it closes; the
        // callback runs inside the dialog's own event loop.
        QTimer::singleShot(0, [&] {
            QWidget* modal = nullptr;
            ASSERT_TRUE(WaitFor([&] {
                modal = QApplication::activeModalWidget();
                return modal != nullptr && modal->isVisible();
            }));
            Settle();
            // Copied while the dialog is still open, since the comparison happens after it has
            // closed.
            shown = modal->windowTitle().toStdString();
            SaveEveryPage(modal, name, "dialogs");
            // Escape ends the modal loop, letting the blocked call below return the 2 expected
            // there.
            KeyInto(modal, Qt::Key_Escape);
        });
        EXPECT_EQ(ladder.GetPlc()->FunctionAreaSettings(nullptr, &ladder), 2);
        EXPECT_EQ(shown, ladder.GetPlc()->GetPlcName() + " Function Area Settings");
        Settle();
    }
}

} // namespace
