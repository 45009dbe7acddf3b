// Cancel and the close box of every settings and instruction dialog, for a program of each PLC
// model: the dialog opened as the user opens it, every field, box and choice in it changed, then
// Cancel pressed (or the close box), and the program as it would be saved, its modified mark, its
// undo list and the settings file are as they were before, byte for byte.
#include <algorithm>
#include <cctype>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "edit_test_support.h"
#include "editor/mdi_child.h"
#include "elements/element_edit_dialog.h"
#include "support/element_dialogs.h"
#include "elements/rung_element.h"
#include "families/plc_factory.h"
#include "foundation/resource_strings.h"
#include "elements/element_registry.h"
#include "ladder/ladder.h"
#include "ladder/rung.h"
#include "platform/ui/dialogs.h"
#include "platform/graphics/drawing_tools.h"
#include "platform/system/message_box.h"
#include "platform/ui/ext_controls.h"
#include "platform/ui/headless_backend.h"
#include "platform/ui/menus.h"
#include "platform/ui/std_controls.h"
#include "platform/ui/user_input.h"
#include "plc/plc.h"
#include "plc/plc_features.h"
#include "support/ui_recorder.h"
#include "support/editor_probe.h"

using namespace editor_test;

namespace {

enum class TWay { kCancel, kCloseBox };

const char* WayName(TWay way)
{
    return way == TWay::kCancel ? "Cancel" : "the close box";
}

std::string FileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The boxes a refusal brings while the fields are changed, each answered with its most cautious
// button, as a user who reads them and goes on.
class TCautiousBoxes : public IMessageBoxService {
public:
    TCautiousBoxes() : previous_(&GetMessageBoxService()) { SetMessageBoxService(this); }
    ~TCautiousBoxes() override { SetMessageBoxService(previous_); }
    int Show(const TMessageBoxRequest& request) override
    {
        ++shown_;
        return CautiousAnswer(request.buttons);
    }
    int Shown() const { return shown_; }

private:
    IMessageBoxService* previous_;
    int shown_ = 0;
};

// What Cancel must leave as it was.
struct TState {
    std::string program, settings;
    bool modified = false;
    std::vector<int> undo;   // kinds, oldest first
    bool operator==(const TState&) const = default;
};

bool IsButtonTo(const TButton& button, const char* caption, TBitBtnKind kind, int result)
{
    std::string shown = button.Caption();
    shown.erase(std::remove(shown.begin(), shown.end(), '&'), shown.end());
    const auto* bit = dynamic_cast<const TBitBtn*>(&button);
    return shown == caption || (bit && bit->Kind() == kind) || button.ModalResult() == result;
}

// A button that closes its window or asks for help.
bool ClosesOrHelps(const TButton& button)
{
    return IsButtonTo(button, "OK", bkOK, mrOk) || IsButtonTo(button, "Cancel", bkCancel, mrCancel) ||
           IsButtonTo(button, "Close", bkClose, -1) || IsButtonTo(button, "Help", bkHelp, -1) ||
           IsButtonTo(button, "Exit", bkClose, -1);
}

TButton* FindButton(TWinControl& parent, const char* caption, TBitBtnKind kind, int result)
{
    for (int i = 0; i < parent.ControlCount(); ++i) {
        TControl* control = parent.Controls(i);
        if (auto* button = dynamic_cast<TButton*>(control);
            button && button->Visible() && IsButtonTo(*button, caption, kind, result))
            return button;
        if (auto* inner = dynamic_cast<TWinControl*>(control))
            if (TButton* found = FindButton(*inner, caption, kind, result))
                return found;
    }
    return nullptr;
}

void ChangeEverything(TWinControl& parent);

// The windows the dialogs' own controls opened, by class.
std::set<std::string>& WindowsOpenedByControls()
{
    static std::set<std::string> opened;
    return opened;
}

// How many of the windows on the way are open now: the dialog tried is the first.
int& Open()
{
    static int open = 0;
    return open;
}

// A window that the dialog's controls bring (a window of further settings, the dialog of an
// instruction chosen in it): everything in it changed and taken with OK. One more level down, a
// window is closed by its close box.
void AnswerBroughtWindow(TForm& form)
{
    WindowsOpenedByControls().insert(form.ClassName());
    ++Open();
    if (Open() == 2) {
        ChangeEverything(form);
        if (TButton* ok = FindButton(form, "OK", bkOK, mrOk); ok && !form.ModalEnded())
            TUserInput::Click(*ok);
    }
    if (!form.ModalEnded())
        TUserInput::CloseBox(form);
    if (!form.ModalEnded())
        form.SetModalResult(mrCancel);
    --Open();
}

// While it lives, every window that no script expects is answered as above, and a font asked
// for is chosen larger.
class TBroughtWindowsAnswered {
public:
    TBroughtWindowsAnswered()
    {
        Recorder().SetUnexpectedModal([](TForm& form) { AnswerBroughtWindow(form); });
        Recorder().SetUnexpectedDialog([](TCommonDialog& d) {
            if (d.Kind() != TDialogKind::Font)
                return false;
            TFont& font = static_cast<TFontDialog&>(d).Font();
            font.SetSize(font.Size() + 4);
            return true;
        });
    }
    ~TBroughtWindowsAnswered()
    {
        Recorder().SetUnexpectedModal(nullptr);
        Recorder().SetUnexpectedDialog(nullptr);
    }
};

// Every control the user can change, changed once: each check box ticked or cleared, another
// radio button, list, combo or group item chosen, each field and memo typed over, each spin
// stepped.
void ChangeFields(TWinControl& parent)
{
    // Each page of a page control, shown in turn.
    if (auto* pages = dynamic_cast<TPageControl*>(&parent)) {
        for (int p = 0; p < pages->PageCount(); ++p) {
            if (!pages->Pages(p)->TabVisible() || !pages->Enabled())
                continue;
            TUserInput::SelectPage(*pages, p);
            ChangeFields(*pages->Pages(p));
        }
        return;
    }
    for (int i = 0; i < parent.ControlCount(); ++i) {
        TControl* control = parent.Controls(i);
        if (!control->Visible() || !control->Enabled())
            continue;
        if (auto* box = dynamic_cast<TCheckBox*>(control)) {
            TUserInput::Click(*box);
        } else if (auto* radio = dynamic_cast<TRadioButton*>(control)) {
            if (!radio->Checked())
                TUserInput::Click(*radio);
        } else if (auto* group = dynamic_cast<TRadioGroup*>(control)) {
            if (group->Items().Count() > 1)
                TUserInput::Select(*group, (group->ItemIndex() + 1) % group->Items().Count());
        } else if (auto* combo = dynamic_cast<TCustomComboBox*>(control)) {
            if (combo->Items().Count() > 1)
                TUserInput::Select(*combo, (combo->ItemIndex() + 1) % combo->Items().Count());
            else if (combo->Style() != csDropDownList && TUserInput::TryFocus(*combo))
                TUserInput::Retype(*combo, "7");
        } else if (auto* list = dynamic_cast<TListBox*>(control)) {
            if (list->Items().Count() > 1)
                TUserInput::Select(*list, (list->ItemIndex() + 1) % list->Items().Count());
        } else if (auto* spin = dynamic_cast<TUpDown*>(control)) {
            TUserInput::ClickUpDown(*spin, true);
        } else if (auto* edit = dynamic_cast<TCustomEdit*>(control)) {
            // A field that refuses to be left keeps the keyboard: the next one is not reached.
            if (!edit->ReadOnly() && TUserInput::TryFocus(*edit))
                TUserInput::Retype(*edit, dynamic_cast<TMemo*>(edit) ? "changed" : "7");
        }
        if (auto* inner = dynamic_cast<TWinControl*>(control))
            ChangeFields(*inner);
    }
}

// Then each button that does something in the window or opens a window of further settings,
// pressed (those the changes above enabled too); only OK, Cancel, Close and Help are left alone.
void PressButtons(TWinControl& parent)
{
    if (auto* pages = dynamic_cast<TPageControl*>(&parent)) {
        for (int p = 0; p < pages->PageCount(); ++p) {
            if (!pages->Pages(p)->TabVisible() || !pages->Enabled())
                continue;
            TUserInput::SelectPage(*pages, p);
            PressButtons(*pages->Pages(p));
        }
        return;
    }
    for (int i = 0; i < parent.ControlCount(); ++i) {
        TControl* control = parent.Controls(i);
        if (!control->Visible() || !control->Enabled())
            continue;
        if (auto* button = dynamic_cast<TButton*>(control); button && !ClosesOrHelps(*button))
            TUserInput::Click(*button);
        if (auto* inner = dynamic_cast<TWinControl*>(control))
            PressButtons(*inner);
    }
}

void ChangeEverything(TWinControl& parent)
{
    ChangeFields(parent);
    PressButtons(parent);
}

class DialogCancel : public EditorTest {
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        StartWith("Norvet");
    }

    // A new program of the model, as File > New makes it with the model as the default PLC, with
    // a few rungs and a name of its own. A family that tells its models by the extension byte
    // (the Lumivex) gets the model of `extension` as PLC Selection sets it; -1 keeps the default.
    TMDIChild& NewProgramOf(const std::string& model, int extension = -1)
    {
        WriteIni("Preferences", "Default PLC", model);
        const int windows = frame->LadderWindowCount();
        TUserInput::MenuClick(*FindItem("CM_FILENEW"));
        EXPECT_EQ(frame->LadderWindowCount(), windows + 1);
        TMDIChild& w = *Child(frame->LadderWindowCount() - 1);
        CLadder& l = *w.GetLadder();
        l.AppendRung();
        l.AppendRung();
        FillRung(l, 0, {{1001, {"I0000"}}, {1001, {"I0001"}}, {1001, {"I0002"}}, {1052, {"D0000", "D0001"}}});
        FillRung(l, 1, {{1001, {"I0003"}}, {1003, {"Q0000"}}});
        FillRung(l, 2, {{1014, {}}});
        if (extension >= 0) {
            l.GetPlc()->SetPLCExtensionType(static_cast<unsigned char>(extension));
            l.GetPlc()->WriteModelToFunctionArea(*l.GetFunctionAreaSettingsData());
        }
        l.SetFilename(folder.File(model + ".ldr"));
        l.RecalculateRungStartPixels();
        l.SetDirty(false);
        w.SetCursorPosition(0, true, TWinPoint(0, 0));
        return w;
    }

    TMenuItem* FindItem(const std::string& name)
    {
        std::function<TMenuItem*(TMenuItem*)> walk = [&](TMenuItem* item) -> TMenuItem* {
            if (item->Name() == name)
                return item;
            for (int i = 0; i < item->Count(); ++i)
                if (TMenuItem* found = walk(item->Items(i)))
                    return found;
            return nullptr;
        };
        for (TMenuItem* top : frame->MergedMenuItems())
            if (TMenuItem* found = walk(top))
                return found;
        return nullptr;
    }

    TState Take(TMDIChild& w)
    {
        TState s;
        s.program = DocumentBytes(*w.GetLadder(), folder.File("snapshot.ldr"));
        s.settings = FileBytes(ini);
        s.modified = w.GetLadder()->IsDirty();
        for (int i = TMDIChildProbe::UndoList(w).Count() - 1; i >= 0; --i)
            s.undo.push_back(TMDIChildProbe::UndoList(w).At(i).kind);
        return s;
    }

    static void ExpectAsBefore(const TState& before, const TState& after, const std::string& shown)
    {
        EXPECT_TRUE(after.program == before.program) << shown << ": the program changed";
        EXPECT_EQ(after.modified, before.modified) << shown;
        EXPECT_EQ(after.undo, before.undo) << shown;
        EXPECT_TRUE(after.settings == before.settings) << shown << ": the settings file changed";
    }

    // Answers the next dialog: everything in it changed, then closed the way given. The dialog's
    // name is noted; one without a Cancel button is noted apart (it changes nothing to cancel).
    void AnswerWith(TWay way, std::string& shown, bool& hasCancel)
    {
        Headless().ExpectModal("", [&shown, &hasCancel, way](TForm& form) {
            shown = form.ClassName();
            Open() = 1;
            ChangeEverything(form);
            TButton* cancel = FindButton(form, "Cancel", bkCancel, mrCancel);
            hasCancel = cancel != nullptr;
            if (way == TWay::kCancel && cancel)
                TUserInput::Click(*cancel);
            else if (!form.ModalEnded())
                TUserInput::CloseBox(form);
            if (!form.ModalEnded()) {
                ADD_FAILURE() << shown << " stays open after " << WayName(way);
                form.SetModalResult(mrCancel);
            }
            Open() = 0;
        });
    }
};

TEST_F(DialogCancel, EverySettingsDialogOfEveryModelLeavesAllAsItWas)
{
    const char* items[] = {"MenuPlcSelection", "MenuFunctionArea", "MenuCommunications",
                           "MenuExDataRegisterSettings", "MenuLadderPreferences", "MenuCoverPage"};
    const TCautiousBoxes answered;
    const TBroughtWindowsAnswered brought;
    WindowsOpenedByControls().clear();
    std::set<std::string> covered, withoutCancel;
    for (int m = 0; GetPlcNameResourceId(m) >= 0; ++m) {
        const std::string model = LoadResString(GetPlcNameResourceId(m));
        for (const char* item : items) {
            for (TWay way : {TWay::kCancel, TWay::kCloseBox}) {
                SCOPED_TRACE(model + ": " + item + ", " + WayName(way));
                TMDIChild& w = NewProgramOf(model);
                TMenuItem* menuItem = FindItem(item);
                ASSERT_NE(menuItem, nullptr);
                if (menuItem->Visible() && menuItem->Enabled()) {
                    const TState before = Take(w);
                    std::string shown;
                    bool hasCancel = false;
                    AnswerWith(way, shown, hasCancel);
                    TUserInput::MenuClick(*menuItem);
                    ASSERT_EQ(Headless().PendingModalScripts(), 0) << "no dialog came";
                    covered.insert(shown);
                    if (!hasCancel)
                        withoutCancel.insert(shown);
                    ExpectAsBefore(before, Take(w), shown);
                }
                CloseLast(*frame);
            }
        }
    }
    std::printf("settings dialogs: %s; without Cancel: %s; opened by their controls: %s\n",
                ::testing::PrintToString(covered).c_str(), ::testing::PrintToString(withoutCancel).c_str(),
                ::testing::PrintToString(WindowsOpenedByControls()).c_str());
    EXPECT_GE(covered.size(), 8u);
}

// Every model a program can be for: each listed model, and where the family tells its models by
// the extension byte, each model that byte names (the instructions differ between them).
std::vector<std::pair<std::string, int>> EveryModel()
{
    std::vector<std::pair<std::string, int>> models;
    for (int m = 0; GetPlcNameResourceId(m) >= 0; ++m) {
        const std::string model = LoadResString(GetPlcNameResourceId(m));
        std::unique_ptr<CPlc> plc = CreatePlcByName(model);
        if (!plc->Features().modelByExtensionType) {
            models.emplace_back(model, -1);
            continue;
        }
        for (int byte = 0; byte <= 0xFF; ++byte) {
            plc->SetPLCExtensionType(static_cast<unsigned char>(byte));
            if (plc->GetPLCExtensionType() == byte)
                models.emplace_back(model, byte);
        }
    }
    return models;
}

// Each instruction dialog, for a model whose instructions include it: opened on an element of
// the program with Edit > Edit coil, and for a new element typed at an empty cell. Every dialog
// the registries hold is reached.
TEST_F(DialogCancel, EveryInstructionDialogLeavesAllAsItWas)
{
    const TCautiousBoxes answered;
    const TBroughtWindowsAnswered brought;
    WindowsOpenedByControls().clear();
    std::set<std::string> covered;
    int placed = 0;
    for (const auto& [model, extension] : EveryModel()) {
        TMDIChild& w = NewProgramOf(model, extension);
        CLadder& l = *w.GetLadder();
        CPlc* plc = l.GetPlc();
        for (int coilType = kFirstCoilType; coilType <= kLastCoilType; ++coilType) {
            std::unique_ptr<CRungElement> probe = MakeRungElement(coilType, TWinPoint(0, 0));
            if (!probe || !plc->IsValidInstructionCode(static_cast<unsigned>(coilType)))
                continue;
            std::string dialog;
            {
                TElementEditDialogProbe asked;
                uint16_t code = probe->GetCoilType();
                probe->EditRungElement(nullptr, l.GetSymbolTable(), &l, code);
                if (!asked.Requested().empty())
                    dialog = asked.Requested()[0];
            }
            if (dialog.empty() || !IsElementEditDialogRegistered(dialog) || covered.count(dialog))
                continue;
            covered.insert(dialog);
            // The element on a rung of its own below the program's rungs, and an empty rung after it.
            const std::string name = probe->GetCoilName();
            l.AppendRung();
            const int rungIndex = l.GetItemsInContainer() - 1;
            ASSERT_TRUE(l.GetRung(static_cast<unsigned short>(rungIndex))->AddRungElement(std::move(probe)));
            l.AppendRung();
            l.RecalculateRungStartPixels();
            for (TWay way : {TWay::kCancel, TWay::kCloseBox}) {
                SCOPED_TRACE(model + (extension >= 0 ? " " + std::to_string(extension) : "") + ": " + dialog + " (" +
                             std::to_string(coilType) + "), " + WayName(way));
                w.SetCursorPosition(rungIndex, true, TWinPoint(0, 0));
                TState before = Take(w);
                std::string shown;
                bool hasCancel = false;
                AnswerWith(way, shown, hasCancel);
                TUserInput::MenuClick(*FindItem("MenuEditCoil1"));
                ASSERT_EQ(Headless().PendingModalScripts(), 0) << "no dialog came";
                EXPECT_TRUE(hasCancel) << shown;
                ExpectAsBefore(before, Take(w), shown);

                // A new one: its name's first letter typed at the empty rung, the name chosen.
                if (!std::isalpha(static_cast<unsigned char>(name[0])))
                    continue;
                w.SetCursorPosition(rungIndex + 1, true, TWinPoint(0, 0));
                before = Take(w);
                bool listed = false;
                shown.clear();
                Headless().ExpectModal("EnterCoil", [&](TForm& form) {
                    auto* list = form.Find<TListBox>("LstCoilList");
                    for (int i = 0; list && i < list->Items().Count() && !listed; ++i)
                        if (list->Items()[i] == name) {
                            listed = true;
                            TUserInput::Select(*list, i);
                        }
                    if (listed)
                        AnswerWith(way, shown, hasCancel);
                    TUserInput::Click(*form.Find<TControl>(listed ? "CmdOK" : "CmdCancel"));
                });
                TUserInput::Char(w, name[0]);
                if (!listed)
                    continue;
                ++placed;
                ASSERT_EQ(Headless().PendingModalScripts(), 0) << "no dialog came for a new " << name;
                ExpectAsBefore(before, Take(w), shown + " of a new " + name);
            }
        }
        w.GetLadder()->SetDirty(false);
        CloseLast(*frame);
    }
    std::printf("instruction dialogs: %zu of %zu registered, %d of them also for a new instruction; opened by "
                "their controls: %s\n",
                covered.size(), RegisteredElementEditDialogs().size(), placed / 2,
                ::testing::PrintToString(WindowsOpenedByControls()).c_str());
    const std::vector<std::string> registered = RegisteredElementEditDialogs();
    std::vector<std::string> missed;
    for (const std::string& name : registered)
        if (!covered.count(name))
            missed.push_back(name);
    EXPECT_TRUE(missed.empty()) << "registered dialogs no instruction of any model opened: "
                                << ::testing::PrintToString(missed);
}

} // namespace
