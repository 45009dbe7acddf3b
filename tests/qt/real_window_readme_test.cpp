// What the README and docs/ tell a user, tried on the real windows: every "Menu > Entry" path
// they name is an entry of the real menus under exactly that caption, each right-click entry they
// give to a family is on that family's right-click menu, the print dialogs offer a PDF file under
// the names they give, Dial Up without a modem says how to give it one as they say, and a damaged
// file's box names the file and what is wrong.
#include "app/mdi_frame.h"
#include "editor/mdi_child.h"
#include "families/plc_factory.h"
#include "foundation/resource_strings.h"
#include "ladder/ladder.h"
#include "platform/system/ini_file.h"
#include "platform/ui/ext_controls.h"
#include "plc/plc.h"
#include "qt_ladder_window_fixture.h"
#include "real_window_support.h"
#include "support/source_paths.h"

#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

namespace {

// The README and every page of docs/, each line break a blank (a path broken over two lines
// counts as written) and each paragraph on a line of its own.
std::string DocsText()
{
    std::vector<std::string> files = {SourcePath("README.md")};
    for (const auto& entry : std::filesystem::directory_iterator(SourcePath("docs")))
        if (entry.path().extension() == ".md")
            files.push_back(entry.path().string());
    std::string text;
    for (const std::string& file : files) {
        std::ifstream in(file);
        for (std::string line; std::getline(in, line);)
            text += line + (line.empty() ? "\n" : " ");
        text += "\n";
    }
    return text;
}

// A caption as the docs write it: no access-key marks, no trailing dots.
QString Plain(QString caption)
{
    caption = caption.section(QLatin1Char('\t'), 0, 0);   // without the shortcut shown beside it
    caption.remove(QLatin1Char('&'));
    while (!caption.isEmpty() && (caption.endsWith(QLatin1Char('.')) || caption.endsWith(QLatin1Char(' '))))
        caption.chop(1);
    return caption;
}

// Whether the text names the caption and no longer one: the caption is not followed by more of a
// word, nor by a capitalised word that would make it another entry ("Ladder Print" is not the
// entry "Ladder ...").
bool NamesExactly(const std::string& text, const std::string& caption)
{
    if (caption.empty() || text.rfind(caption, 0) != 0)
        return false;
    const std::string rest = text.substr(caption.size());
    if (rest.empty())
        return true;
    if (std::isalnum(static_cast<unsigned char>(rest[0])))
        return false;
    return !(rest.size() > 1 && rest[0] == ' ' && std::isupper(static_cast<unsigned char>(rest[1])));
}

class QtRealWindowReadme : public QtLadderWindowTest {
protected:
    QMainWindow* Main() { return qobject_cast<QMainWindow*>(Window(frame)); }

    // Opens a menu as the user does and returns it shown (filled by the program as it opens).
    static bool Open(QMenu* menu, QPoint at)
    {
        menu->popup(at);
        return RwEventually([menu] { return menu->isVisible(); });
    }

    // The entry of the menu whose caption the text names (the longest such caption).
    static QAction* Entry(const QList<QAction*>& actions, const std::string& text)
    {
        QAction* found = nullptr;
        qsizetype length = 0;
        for (QAction* a : actions) {
            const QString caption = Plain(a->text());
            if (a->isVisible() && NamesExactly(text, caption.toStdString()) && caption.size() > length) {
                found = a;
                length = caption.size();
            }
        }
        return found;
    }

    // A new program for the family's first model, as File > New makes it for the default PLC.
    void NewProgramOf(const std::string& family)
    {
        std::string model;
        for (int i = 0; GetPlcNameResourceId(i) >= 0 && model.empty(); ++i) {
            const std::string name = LoadResString(GetPlcNameResourceId(i));
            if (name.rfind(family, 0) == 0)
                model = name;
        }
        ASSERT_FALSE(model.empty()) << family;
        IniWriteString(folder + "/Varnolt.ini", "Preferences", "Default PLC", model);
        const int before = frame->LadderWindowCount();
        ASSERT_TRUE(RwKey(Qt::Key_N, Qt::ControlModifier));
        ASSERT_TRUE(RwEventually([&] { return frame->LadderWindowCount() == before + 1; }));
        Settle();
        auto* made = dynamic_cast<TMDIChild*>(frame->ActiveMDIChild());
        ASSERT_NE(made, nullptr);
        ASSERT_EQ(made->GetPlc()->GetPlcName(), model);
        window = made;
    }

    // The captions of the right-click menu of the active program's ladder, as the user opens it.
    std::vector<std::string> RightClickEntries()
    {
        QWidget* image = Widget(window->ImgLadder);
        EXPECT_TRUE(RwEventually([&] { return image != nullptr && image->isVisible(); }));
        std::vector<std::string> entries;
        QTimer::singleShot(0, [&] {
            QMenu* menu = nullptr;
            RwEventually([&] { return (menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) != nullptr; });
            if (menu == nullptr)
                return;
            for (QAction* a : menu->actions())
                if (a->isVisible() && !a->isSeparator())
                    entries.push_back(Plain(a->text()).toStdString());
            menu->close();
        });
        ClickWidget(image, CellPoint(TWinPoint(0, 0)), Qt::RightButton);
        Settle();
        return entries;
    }
};

TEST_F(QtRealWindowReadme, EveryMenuPathItNamesIsAnEntryOfTheRealMenus)
{
    const std::string text = DocsText();
    static const std::regex kPath(R"(\b(File|Edit|View|Configure|Compile|Online|Window|Help) > )");
    int paths = 0;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), kPath); it != std::sregex_iterator(); ++it) {
        const auto start = static_cast<std::size_t>(it->position(0));
        std::string rest = text.substr(start, text.find('\n', start) - start);
        SCOPED_TRACE(rest.substr(0, 70));
        QAction* head = Entry(Main()->menuBar()->actions(), rest);
        if (head == nullptr || head->menu() == nullptr) {
            ADD_FAILURE() << "no such menu";
            continue;
        }
        QMenu* menu = head->menu();
        QMenuBar* bar = Main()->menuBar();
        ASSERT_TRUE(Open(menu, bar->mapToGlobal(bar->actionGeometry(head).bottomLeft())));
        std::vector<QMenu*> opened = {menu};
        rest = rest.substr(Plain(head->text()).toStdString().size());
        while (rest.rfind(" > ", 0) == 0) {
            rest = rest.substr(3);
            QAction* next = Entry(menu->actions(), rest);
            if (next == nullptr) {
                ADD_FAILURE() << "no such entry under " << Plain(menu->title()).toStdString();
                break;
            }
            rest = rest.substr(Plain(next->text()).toStdString().size());
            if (next->menu() == nullptr)
                break;
            if (!Open(next->menu(), menu->mapToGlobal(menu->actionGeometry(next).topRight())))
                break;
            menu = next->menu();
            opened.push_back(menu);
        }
        for (auto m = opened.rbegin(); m != opened.rend(); ++m)
            (*m)->close();
        Settle();
        ++paths;
    }
    EXPECT_GE(paths, 10);

    // A listing the docs name by its extension is one File > Listings offers.
    QMenu* file = RwBarMenu(Main(), QStringLiteral("File1"));
    ASSERT_NE(file, nullptr);
    ASSERT_TRUE(Open(file, Main()->menuBar()->mapToGlobal(QPoint(0, Main()->menuBar()->height()))));
    QMenu* listings = nullptr;
    for (QAction* a : file->actions())
        if (a->menu() != nullptr && a->menu()->objectName() == QStringLiteral("Print1"))
            listings = a->menu();
    ASSERT_NE(listings, nullptr);
    ASSERT_TRUE(Open(listings, file->mapToGlobal(file->rect().topRight())));
    QStringList offered;
    for (QAction* a : listings->actions())
        offered << Plain(a->text());
    listings->close();
    file->close();
    Settle();
    const std::pair<const char*, const char*> kListings[] = {{".FAS", "Function Area Settings"},
                                                             {".XRF", "Cross Reference"},
                                                             {".TAG", "Tag Name"},
                                                             {".CMP", "Program Compare"}};
    for (const auto& [extension, listing] : kListings) {
        const bool named = text.find(std::string("\"") + extension + "\"") != std::string::npos ||
                           text.find(std::string("`") + extension + "`") != std::string::npos ||
                           text.find(std::string(", `") + extension) != std::string::npos;
        if (named) {
            EXPECT_TRUE(offered.contains(QString::fromLatin1(listing)))
                << "the docs name " << extension << " but File > Listings has no " << listing;
        }
    }
}

TEST_F(QtRealWindowReadme, EachRightClickEntryGivenToAFamilyIsOnItsMenu)
{
    // The README's right-click table: an entry that names a family in brackets.
    std::ifstream in(SourcePath("README.md"));
    std::stringstream whole;
    whole << in.rdbuf();
    const std::string readme = whole.str();
    const std::size_t table = readme.find("### Right-click menu");
    ASSERT_NE(table, std::string::npos);
    const std::string rows = readme.substr(table, readme.find("\n\n", readme.find("| Entry", table)) - table);
    static const std::regex kRow(R"(\n\| ([^|(]+?) \((Norvet|Halvic|Lumivex|Dravon|Kvx)\) \|)");
    int checked = 0;
    for (auto it = std::sregex_iterator(rows.begin(), rows.end(), kRow); it != std::sregex_iterator(); ++it) {
        const std::string entry = (*it)[1], family = (*it)[2];
        SCOPED_TRACE(entry + " (" + family + ")");
        NewProgramOf(family);
        const std::vector<std::string> entries = RightClickEntries();
        EXPECT_NE(std::find(entries.begin(), entries.end(), entry), entries.end());
        ++checked;
    }
    EXPECT_GE(checked, 1);
    // And no other family's menu has it.
    NewProgramOf("Lumivex");
    const std::vector<std::string> lumivex = RightClickEntries();
    EXPECT_EQ(std::find(lumivex.begin(), lumivex.end(), "Part Protect"), lumivex.end());
}

TEST_F(QtRealWindowReadme, ThePrintDialogsOfferAPdfFileUnderTheNamesItGives)
{
    const std::string text = DocsText();
    // The choices of each dialog's printer list, as it opens.
    std::vector<std::string> printChoices, setupChoices;
    const auto choices = [](QWidget* dialog, std::vector<std::string>& out) {
        for (QComboBox* box : dialog->findChildren<QComboBox*>())
            for (int i = 0; i < box->count(); ++i)
                out.push_back(box->itemText(i).toStdString());
        QtTest::KeyInto(dialog, Qt::Key_Escape);
    };
    TRwModalScript script;
    script.Then([&](QWidget* dialog) { choices(dialog, printChoices); });
    script.Then([&](QWidget* dialog) { choices(dialog, setupChoices); });
    ASSERT_TRUE(RwClickMenu(Main(), {"File1", "Print1", "MenuLadderPrint"}));
    ASSERT_TRUE(RwEventually([&] { return QApplication::activeModalWidget() == nullptr; }));
    ASSERT_TRUE(RwClickMenu(Main(), {"File1", "MenuPrintSetup"}));
    ASSERT_TRUE(RwEventually([&] { return script.Done() && QApplication::activeModalWidget() == nullptr; }));
    EXPECT_TRUE(script.Unexpected().empty());
    for (const auto& [dialog, offered, name] :
         {std::make_tuple("print dialog", &printChoices, std::string("Print to File (PDF)")),
          std::make_tuple("Print Setup", &setupChoices, std::string("PDF File"))}) {
        SCOPED_TRACE(dialog);
        EXPECT_NE(std::find(offered->begin(), offered->end(), name), offered->end());
        EXPECT_NE(text.find("\"" + name + "\""), std::string::npos) << "the docs do not name " << name;
    }
}

TEST_F(QtRealWindowReadme, DialUpWithoutAModemSaysHowToGiveItOne)
{
    const std::string text = DocsText();
    // A family that dials up (the Norvet series does not).
    NewProgramOf("Dravon");
    std::string said;
    TRwModalScript script;
    script.Then([&](QWidget* box) {
        if (auto* message = qobject_cast<QMessageBox*>(box))
            said = message->text().toStdString();
        TRwModalScript::PressButton(box, "OK");
    });
    ASSERT_TRUE(RwClickMenu(Main(), {"O1", "OnlineDialup"}));
    ASSERT_TRUE(RwEventually([&] { return script.Done() && QApplication::activeModalWidget() == nullptr; }));
    EXPECT_TRUE(said.rfind("No modems!", 0) == 0) << said;
    for (const std::string& needed : {std::string("[Modem1]"), std::string("Name"), std::string("Device")}) {
        EXPECT_NE(said.find(needed), std::string::npos) << said;
        EXPECT_NE(text.find(needed), std::string::npos) << needed;
    }
    EXPECT_NE(said.find(folder + "/Varnolt.ini"), std::string::npos) << said;
}

TEST_F(QtRealWindowReadme, ADamagedFilesBoxNamesTheFileAndWhatIsWrong)
{
    // A program saved as the user saves it, then cut short.
    std::string saved;
    {
        TRwModalScript answers;
        answers.ChooseFile(folder, QStringLiteral("press"));
        ASSERT_TRUE(RwKey(Qt::Key_S, Qt::ControlModifier));
        ASSERT_TRUE(RwEventually([&] { return answers.Done() && QApplication::activeModalWidget() == nullptr; }));
    }
    // Save As writes the name the docs give it.
    saved = folder + "/press.LDR";
    ASSERT_TRUE(std::filesystem::exists(saved));
    EXPECT_NE(DocsText().find("| `name.LDR` + `name.SYM` |"), std::string::npos);
    // Cut inside the window size, the last field before the 16 bytes of the save's stamp.
    const auto size = std::filesystem::file_size(saved);
    std::filesystem::resize_file(saved, size - 16 - 6);
    window->GetLadder()->SetDirty(false);
    window->Close();
    ASSERT_TRUE(RwEventually([&] { return frame->LadderWindowCount() == 0; }));
    window = nullptr;

    std::string said;
    TRwModalScript script;
    script.ChooseFile(folder, QStringLiteral("press.LDR"));
    script.Then([&](QWidget* box) {
        if (auto* message = qobject_cast<QMessageBox*>(box))
            said = message->text().toStdString();
        QtTest::SaveScreenshot(box, "damaged_file", "message_texts");
        TRwModalScript::PressButton(box, "OK");
    });
    ASSERT_TRUE(RwClickMenu(Main(), {"File1", "CM_FILEOPEN"}));
    ASSERT_TRUE(RwEventually([&] { return script.Done() && QApplication::activeModalWidget() == nullptr; }));
    EXPECT_TRUE(script.Unexpected().empty());
    EXPECT_EQ(frame->LadderWindowCount(), 0);
    EXPECT_NE(said.find(saved), std::string::npos) << said;
    EXPECT_NE(said.find("What is wrong: its window size: the file ends before all it announces."), std::string::npos)
        << said;
}

} // namespace
