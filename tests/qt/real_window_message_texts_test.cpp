// Every text the program can show in a message box, laid out in the two kinds of box it shows
// (the plain box with its icon and buttons, and the picture box of the online failures): none is
// cut at an edge or hidden behind the buttons. The texts are those of the string table, with
// their numbers and names filled at their longest, the online failures as the program puts their
// reason and outcome together, and the few texts the program holds itself.
#include "app/message_form.h"
#include "foundation/resource_strings.h"
#include "layout_check.h"
#include "platform/qt/qt_message_boxes.h"
#include "platform/qt/qt_support.h"
#include "plc/link/dial_up.h"
#include "platform/ui/std_controls.h"
#include "qt_test_fixture.h"
#include "real_window_support.h"

#include <QLabel>
#include <QMessageBox>

#include <cctype>
#include <cstring>
#include <set>

namespace {

// A file name as long as the program's own folders make it, with no blank to break it at.
const char kLongName[] = "/home/operator/ladder-programs/press-line-4/station12-Rev07.LDR";

// The text with every conversion of its format filled at its longest: a file name for a text,
// the widest number for a number.
std::string Filled(const std::string& format)
{
    std::string out;
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%') {
            out += format[i];
            continue;
        }
        std::size_t j = i + 1;
        while (j < format.size() && std::strchr("-+ #0123456789.*hlLqjzt", format[j]) != nullptr)
            ++j;
        if (j >= format.size()) {
            out += format.substr(i);
            break;
        }
        switch (format[j]) {
        case '%': out += '%'; break;
        case 's': out += kLongName; break;
        case 'c': out += 'W'; break;
        case 'x': case 'X': out += "FFFFFFFF"; break;
        case 'f': case 'g': case 'e': out += "-32768.875"; break;
        default: out += "-2147483648"; break;
        }
        i = j;
    }
    return out;
}

std::vector<std::string> EveryBoxText()
{
    std::set<std::string> texts;
    for (const auto& [id, text] : ResourceStringTable())
        if (!text.empty())
            texts.insert(Filled(text));
    // An online failure: the counted reason, then what became of the command.
    for (int reason = 9890; reason <= 9897; ++reason)
        for (int outcome : {97, 209, 331, 9738, 248, 250}) {
            const std::string tail = LoadResString(outcome);
            const std::size_t at = tail.find("\n\n");
            texts.insert(Filled(LoadResString(reason)) + (at == std::string::npos ? "\n\n" + tail : tail.substr(at)));
        }
    // The texts the program holds itself.
    texts.insert("Writing Calendar Data failed..");
    for (unsigned long code = 0x80000000; code <= 0x80000060; ++code)
        if (const std::string text = TapiErrorText(code); !text.empty())
            texts.insert(text);
    return {texts.begin(), texts.end()};
}

std::string Faults(const std::vector<TLayoutFault>& faults)
{
    std::string out;
    for (const TLayoutFault& f : faults)
        out += "\n  " + f.control + ": " + f.what + " (" + std::to_string(f.pixels) + " px)";
    return out;
}

using QtRealWindowMessageTexts = QtTest;

TEST_F(QtRealWindowMessageTexts, EveryTextShowsWholeInThePlainBox)
{
    const std::vector<std::string> texts = EveryBoxText();
    ASSERT_GT(texts.size(), 1000U);
    int shown = 0;
    for (const std::string& text : texts) {
        TMessageBoxRequest request;
        request.text = text;
        request.caption = "Error";
        request.icon = miError;
        request.buttons = mbYesNoCancel;
        const std::unique_ptr<QMessageBox> box = TQtMessageBoxes::MakePlainBox(request, nullptr);
        box->show();
        QCoreApplication::processEvents();
        const std::vector<TLayoutFault> faults = CheckLayout(box.get());
        EXPECT_TRUE(faults.empty()) << text << Faults(faults);
        if (!faults.empty() && ++shown <= 3)
            SaveScreenshot(box.get(), "plain_box_" + std::to_string(shown), "message_texts");
        box->hide();
    }
}

TEST_F(QtRealWindowMessageTexts, EveryTextShowsWholeAboveTheButtonsOfThePictureBox)
{
    const std::vector<std::string> texts = EveryBoxText();
    TOwned<TMessageDialog> form(new TMessageDialog(nullptr));
    form->SetMessageTexts(5556, "", "", "Program Download Failed", texts.front(), 0);
    form->Show();
    QWidget* window = Window(form.get());
    ASSERT_TRUE(RwEventually([&] { return window != nullptr && window->isVisible(); }));
    QWidget* message = Widget(form->LblMessage);
    QWidget* ok = Widget(form->CmdOK);
    std::string longest;
    for (const std::string& text : texts) {
        form->SetMessageTexts(5556, "", "", "Program Download Failed", text, 0);
        // Under a window manager the box takes its new size once the manager has answered, and a
        // late answer to an earlier resize can come first: wait until the box is whole (the
        // checks below say what is wrong if it never is).
        RwEventually([&] { return CheckLayout(window).empty() && window->rect().contains(ok->geometry()); });
        const std::vector<TLayoutFault> faults = CheckLayout(window);
        EXPECT_TRUE(faults.empty()) << text << Faults(faults);
        EXPECT_LT(message->geometry().bottom(), ok->geometry().top()) << text;
        // As typed: an "&" is no access key here.
        EXPECT_EQ(qobject_cast<QLabel*>(message)->text(), qtbackend::FromBytes(text));
        EXPECT_TRUE(window->rect().contains(ok->geometry())) << text;
        if (text.size() > longest.size())
            longest = text;
    }
    // The longest, and the failure the user met cut off, for a person to look at.
    form->SetMessageTexts(5556, "", "", "Program Download Failed", longest, 0);
    SaveScreenshot(window, "picture_box_longest", "message_texts");
    form->Hide();
}

} // namespace
