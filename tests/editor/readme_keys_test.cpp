// The README's table of keys is checked against the program: every key it names, pressed in a
// ladder window of a program as the user has one, does something there (moves, edits, scrolls,
// copies, opens a dialog, a box, a window or help). A key the README names that the program no
// longer binds fails here, so the table cannot drift from the program.
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include "edit_test_support.h"
#include "editor_fixture.h"
#include "foundation/frame_status.h"
#include "ladder/ladder.h"
#include "ladder/rung.h"
#include "platform/system/message_box.h"
#include "platform/system/modal_result.h"
#include "platform/ui/ext_controls.h"
#include "platform/ui/menus.h"
#include "platform/ui/ui_types.h"
#include "support/temp_folder.h"
#include "support/ui_recorder.h"
#include "support/scripted_message_boxes.h"
#include "support/editor_probe.h"
#include "support/source_paths.h"

using namespace editor_test;

namespace {

// The keys of the README's "Keys and shortcuts" table, each as written between backquotes in
// the first column ("`A` to `Z`" gives A and Z).
std::vector<std::string> ReadmeKeysFromTable()
{
    std::ifstream in(SourcePath("README.md"));
    std::vector<std::string> keys;
    bool inTable = false;
    static const std::regex kKey("`([^`]+)`");
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("### ", 0) == 0 || line.rfind("## ", 0) == 0) {
            inTable = line == "### Keys and shortcuts";
            continue;
        }
        if (!inTable || line.rfind("| `", 0) != 0)
            continue;
        const std::string first = line.substr(1, line.find('|', 1) - 1);
        for (auto it = std::sregex_iterator(first.begin(), first.end(), kKey); it != std::sregex_iterator(); ++it)
            keys.push_back((*it)[1]);
    }
    return keys;
}

// What a key may change that the user sees.
struct TReadmeKeysState {
    std::string document;
    int rung = 0;
    TWinPoint cell;
    int selection = 0;
    int vertical = 0, horizontal = 0;
    std::size_t helps = 0, modals = 0, dialogs = 0, boxes = 0;
    int windows = 0;
    const void* active = nullptr;
    std::size_t forms = 0;
    const void* copied = nullptr;
    std::string status;
    bool saved = false;
    bool operator==(const TReadmeKeysState&) const = default;
};

class ReadmeKeys : public EditorTest {
protected:
    TReadmeKeysState Snapshot()
    {
        TReadmeKeysState s;
        TMDIChild* w = Child(0);
        s.document = w ? DocumentBytes(*w->GetLadder(), folder.File("scratch.ldr")) : std::string();
        if (w) {
            s.rung = w->GetLadder()->GetCurrentRungIndex();
            s.cell = w->GetLadder()->GetCurrentInPos();
            s.selection = TMDIChildProbe::GetSelectionKind(*w);
            s.vertical = w->VertScrollBar->Position();
            s.horizontal = w->HorzScrollBar->Position();
        }
        s.helps = Recorder().HelpLog().size();
        s.modals = Recorder().ModalLog().size();
        s.dialogs = Recorder().DialogLog().size();
        s.boxes = keyBoxes_ ? keyBoxes_->Count() : 0;
        s.windows = frame->LadderWindowCount();
        s.active = frame->ActiveMDIChild();
        s.forms = Application()->Forms().size();
        s.copied = frame->GetCopyBuffer();
        s.status = frame->StatusBar->SimpleText();
        s.saved = std::filesystem::exists(folder.File("plant.LDR"));
        return s;
    }

    TScriptedMessageBoxes* keyBoxes_ = nullptr;

    // A fresh window with a program longer than a page, the cursor inside it.
    TMDIChild& FreshWindow()
    {
        while (frame->LadderWindowCount() > 0) {
            if (TMDIChild* w = Child(0); w && w->GetLadder())
                w->GetLadder()->SetDirty(false);
            TComponent::Free(frame->LadderWindow(0)->Form());
        }
        Application()->ProcessReleases();
        std::filesystem::remove(folder.File("plant.LDR"));
        frame->FileNewExecute();
        TMDIChild& w = *Child(0);
        TUserInput::Activate(w);
        MakeProgram(w, 40);
        // In the middle of a wide rung in the middle of the program, scrolled down a page, so
        // that every move and scroll has somewhere to go.
        w.GetLadder()->GetRung(20)->SetLadderColumns(6);
        w.GetLadder()->RecalculateRungStartPixels();
        TUserInput::Key(w, VK_NEXT);
        w.SetCursorPosition(20, true, TWinPoint(2, 0));
        return w;
    }
};

TEST_F(ReadmeKeys, EveryKeyTheReadmeNamesDoesSomethingInTheLadderWindow)
{
    StartWith("Norvet");
    const std::vector<std::string> keys = ReadmeKeysFromTable();
    // The table is there and read whole (a table the parser misses would pass everything).
    ASSERT_GE(keys.size(), 40u);
    for (const std::string& key : keys) {
        SCOPED_TRACE(key);
        TMDIChild& w = FreshWindow();
        // The keys that act on the element at the cursor find the contact there; Paste finds
        // something copied, Undo and Save an edit made.
        if (key == "+" || key == "-" || key == "Ctrl+E")
            w.SetCursorPosition(20, true, TWinPoint(0, 0));
        if (key == "Ctrl+V") {
            TUserInput::Key(w, 'A', ssCtrl);
            TUserInput::Key(w, 'C', ssCtrl);
            w.SetCursorPosition(20, true, TWinPoint(2, 0));
        }
        if (key == "Ctrl+Z" || key == "Ctrl+S")
            TUserInput::Key(w, VK_INSERT);
        // The keys that switch programs find another one to switch to.
        if (key == "Ctrl+Tab" || key == "Ctrl+F6") {
            frame->FileNewExecute();
            TUserInput::Activate(w);
        }
        // A dialog a key opens is cancelled as the user would; a box is answered No.
        Headless().ExpectModal("", [](TForm& form) { form.SetModalResult(mrCancel); });
        TScriptedMessageBoxes keyBoxes;
        keyBoxes.Answer(mrNo);
        keyBoxes_ = &keyBoxes;
        const TReadmeKeysState before = Snapshot();
        if (key.size() == 1) {
            TUserInput::Char(w, key[0]);
        } else {
            const TShortCut shortCut = TextToShortCut(key);
            ASSERT_NE(shortCut, 0) << "not a key name the program knows";
            TShiftState shift = 0;
            if (shortCut & scShift)
                shift |= ssShift;
            if (shortCut & scCtrl)
                shift |= ssCtrl;
            if (shortCut & scAlt)
                shift |= ssAlt;
            try {
                TUserInput::Key(w, TKeyCode(shortCut & 0x1FFF), shift);
            } catch (const TScriptError&) {
                // A common dialog opened (Open, Print): the key is bound.
                keyBoxes_ = nullptr;
                Headless().Reset();
                continue;
            }
        }
        const bool askedByModal = Headless().PendingModalScripts() == 0;
        EXPECT_TRUE(askedByModal || !(Snapshot() == before)) << "the key did nothing";
        if (!askedByModal)
            Headless().Reset();
        keyBoxes_ = nullptr;
    }
}

} // namespace

namespace {

// A menu caption as the README writes it: no access-key marks, no trailing dots.
std::string ReadmeMenuCaption(std::string caption)
{
    std::string plain;
    for (char c : caption)
        if (c != '&')
            plain += c;
    while (!plain.empty() && (plain.back() == '.' || plain.back() == ' '))
        plain.pop_back();
    return plain;
}

// Whether the text begins with the caption and names no longer one: the caption is not followed by
// more of a word, nor by a capitalised word ("Ladder Print" is not the entry "Ladder ...").
bool ReadmeNamesExactly(const std::string& text, const std::string& caption)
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

// The entry under the item whose caption begins the text (the longest such caption).
TMenuItem* ReadmeMenuEntry(TMenuItem& parent, const std::string& text)
{
    TMenuItem* found = nullptr;
    std::size_t length = 0;
    for (int i = 0; i < parent.Count(); ++i) {
        const std::string caption = ReadmeMenuCaption(parent.Items(i)->Caption());
        if (ReadmeNamesExactly(text, caption) && caption.size() > length) {
            found = parent.Items(i);
            length = caption.size();
        }
    }
    return found;
}

} // namespace

// Every "Menu > Entry" path the README and docs/ name is a path of the ladder window's menu bar.
TEST_F(ReadmeKeys, EveryMenuPathTheReadmeNamesExists)
{
    StartWith("Norvet");
    TMDIChild& w = *Child(0);
    ASSERT_NE(w.Menu(), nullptr);
    std::vector<std::string> files = {SourcePath("README.md")};
    for (const auto& entry : std::filesystem::directory_iterator(SourcePath("docs")))
        if (entry.path().extension() == ".md")
            files.push_back(entry.path().string());
    std::string text;
    for (const std::string& file : files) {
        std::ifstream in(file);
        // Paths are looked for line by line; a path broken over two lines counts as written.
        for (std::string line; std::getline(in, line);)
            text += line + (line.empty() ? "\n" : " ");
        text += "\n";
    }
    static const std::regex kPath(R"(\b(File|Edit|View|Configure|Compile|Online|Window|Help) > )");
    int paths = 0;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), kPath); it != std::sregex_iterator(); ++it) {
        const auto start = static_cast<std::size_t>(it->position(0));
        std::string rest = text.substr(start, text.find('\n', start) - start);
        SCOPED_TRACE(rest.substr(0, 60));
        TMenuItem* item = ReadmeMenuEntry(*w.Menu()->Items(), rest);
        if (item == nullptr) {
            ADD_FAILURE() << "no such menu";
            continue;
        }
        rest = rest.substr(ReadmeMenuCaption(item->Caption()).size());
        while (rest.rfind(" > ", 0) == 0) {
            rest = rest.substr(3);
            TMenuItem* next = ReadmeMenuEntry(*item, rest);
            if (next == nullptr) {
                ADD_FAILURE() << "no such entry under " << item->Caption();
                break;
            }
            rest = rest.substr(ReadmeMenuCaption(next->Caption()).size());
            item = next;
        }
        ++paths;
    }
    EXPECT_GE(paths, 5);
}
