// The right-click popups of the ladder window: one per PLC family, each the same frame (edit,
// help, clipboard, the family's instruction submenus, rows, columns and rungs) around the
// family's instructions; every instruction item runs the insert command of its coil type. Before
// a popup opens, its items are set to the cursor's situation.
#include <functional>

#include "editor/main_window.h"
#include "editor/mdi_child.h"
#include "editor/popup_table.h"
#include "families/plc_factory.h"
#include "elements/rung_element.h"
#include "foundation/format.h"
#include "foundation/resource_strings.h"
#include "ladder/ladder.h"
#include "ladder/rung.h"
#include "platform/ui/actions.h"
#include "platform/ui/menus.h"
#include "plc/plc.h"
#include "plc/plc_family.h"

namespace {

// InsertElementOfType compares the coil type with this one, which takes a path of its own: another
// flag goes to the insert, and the cursor moves afterwards.
constexpr int kMdiChildPopupsVerticalLine = 1035;
constexpr int kHelpText = 44, kHelpOnText = 45;

} // namespace

// ---- the insert commands -----------------------------------------------------------------------

void TMDIChild::BuildInsertActions()
{
    // BuildPopups runs this before anything else, since the popup items later find these actions
    // by name through InsertAction.
    for (const TInsertCommand& command : kInsertCommands) {
        TAction* action = MDIChildActionList->AddAction(command.name, command.caption);
        // ShowInstructionItems knows an instruction's action by this tag, 1001 or above, and makes
        // such actions visible again.
        action->SetTag(command.coilType);
        // The handler captures this copy by value, so it does not depend on the loop's variables
        // when the user picks the item much later.
        const int coilType = command.coilType;
        action->OnExecute = [this, coilType](TComponent*) { InsertElementOfType(coilType); };
    }
}

// Gives the one action shared by every popup that offers this instruction; hiding it in one popup
// therefore hides it in all of them.
TAction* TMDIChild::InsertAction(int coilType) const
{
    for (const TInsertCommand& command : kInsertCommands)
        if (command.coilType == coilType)
            return OwnAction(command.name);
    // With a null action TPopupBuilder::Add falls back to the caption, which is empty for
    // instruction items, so every type in a family's sections needs a row in kInsertCommands.
    return nullptr;
}

void TMDIChild::InsertElementOfType(int coilType)
{
    // Declared first so that its destructor runs last, after that of `scope` below.
    const CRung::TWarnWhenDone toldLast;
    CPlc* plc = GetPlc();
    // The actions are shared between families, so the type is checked against the PLC the document
    // has now, not the one a popup was built for.
    if (!plc || !ladder_->GetCurrentRung() || !plc->IsValidInstructionCode(static_cast<unsigned>(coilType)))
        return;
    // A placement refused is told with a box, whose loop may close the window: the window and its
    // document stay until the command is done.
    const TCommandScope scope(*this);
    if (coilType == kMdiChildPopupsVerticalLine) {
        // Repeated, the command draws a vertical connection downwards.
        InsertElementByCoilType(kMdiChildPopupsVerticalLine, false, 0);
        // The window may have been closed while a box was up. The scope keeps the object, so
        // Gone() can still be asked, but the cursor moves only in a window still open.
        if (!Gone())
            MoveCursorDown(true);
        return;
    }
    InsertElementByCoilType(coilType, true, 0);
}

// ---- building the popups -----------------------------------------------------------------------

namespace {

// Builds items of a popup: under `parent`, with `name` (empty: none), bound to an action or
// running a handler.
struct TPopupBuilder {
    TMDIChild& window;
    TMenuItem* Add(TMenuItem* parent, const std::string& name, const std::string& caption,
                   TAction* action = nullptr, std::function<void()> handler = {})
    {
        auto* item = window.CreateComponent<TMenuItem>(name);
        // An action takes precedence: the caption and handler are then ignored, which is why
        // callers pass an empty caption with one. With neither action nor handler the item is a
        // submenu heading, a separator or a placeholder.
        if (action) {
            item->SetAction(action);
        } else {
            item->SetCaption(caption);
            if (handler)
                item->OnClick = [handler](TComponent*) { handler(); };
        }
        parent->Add(item);
        return item;
    }
};

} // namespace

// Every item's name starts with the popup's name, because all popups' items belong to the one
// window. SetFamilyPopupItems finds them again as prefix plus role, such as "Help" or "JoinRung",
// so a role renamed here must be renamed there.
void TMDIChild::BuildFamilyPopup(TPopupMenu* popup, const TFamilyPopup& entry)
{
    TPopupBuilder b{*this};
    const std::string p = popup->Name();
    TMenuItem* root = popup->Items();
    int separators = 0;
    const auto separator = [&](TMenuItem* parent) { b.Add(parent, FormatText("%sSep%d", p.c_str(), ++separators), "-"); };
    // Only the caption is borrowed and the item is not bound to the action, so its visible,
    // enabled and checked states can be set per popup. The named action has to exist, as the
    // result is used unchecked.
    const auto own = [this](const char* name) { return OwnAction(name)->Caption(); };

    b.Add(root, p + "EditCoil", own("EditEditCoil"), nullptr, [this] { EditEditCoilExecute(); });
    // The action belongs to the main window's form. Without it a plain item takes the place, so
    // the popup keeps its layout.
    TAction* rungComment = MainWindow() ? MainWindow()->Form()->Find<TAction>("EditRungComment") : nullptr;
    if (rungComment)
        b.Add(root, p + "RungComment", "", rungComment);
    else
        b.Add(root, p + "RungComment", "Edit rung &comment ...");
    b.Add(root, p + "Help", LoadResString(kHelpText), nullptr, [this] { PopupHelpOnRungElementExecute(); });
    separator(root);
    b.Add(root, p + "Cut", "Cu&t", nullptr, [this] { EditCutExecute(); })->SetShortCut(TextToShortCut("Ctrl+X"));
    b.Add(root, p + "Copy", "C&opy", nullptr, [this] { EditCopyExecute(); })->SetShortCut(TextToShortCut("Ctrl+C"));
    b.Add(root, p + "Paste", "&Paste", nullptr, [this] { EditPasteExecute(); })->SetShortCut(TextToShortCut("Ctrl+V"));
    separator(root);

    // The line submenu, then the family's instructions: a node opens a submenu for the deeper
    // nodes after it.
    std::vector<TMenuItem*> parents;
    int submenus = 0;
    const std::span<const TPopupNode> sections[] = {kLinePopupSection, entry.sections[0], entry.sections[1],
                                                    entry.sections[2]};
    for (std::span<const TPopupNode> section : sections) {
        for (const TPopupNode& node : section) {
            // Cutting the stack to the node's depth closes the deeper submenus. After heading A at
            // depth 0 and heading B at depth 1 the stack is {A, B}; another node at depth 1 cuts
            // it to {A} and lands under A. A depth may not exceed the open submenus, or resize
            // would pad the stack with null parents.
            parents.resize(static_cast<std::size_t>(node.depth));
            TMenuItem* parent = parents.empty() ? root : parents.back();
            // Coil type 0 marks a heading, which becomes the parent of the deeper nodes that
            // follow.
            if (node.coilType == 0) {
                const std::string name = node.name ? node.name : FormatText("%sSub%d", p.c_str(), ++submenus);
                parents.push_back(b.Add(parent, name, node.caption));
            } else {
                // The default name is the prefix and the coil type, so an instruction listed twice
                // in one popup needs a node name to stay distinguishable.
                const std::string name = node.name ? node.name : FormatText("%s%d", p.c_str(), node.coilType);
                b.Add(parent, name, "", InsertAction(node.coilType));
            }
        }
    }

    separator(root);
    TMenuItem* insert = b.Add(root, p + "Insert", "&Insert");
    b.Add(insert, p + "InsertRow", "Ladder Line", nullptr, [this] { EditInsertRowExecute(); });
    b.Add(insert, p + "InsertColumn", "Column", nullptr, [this] { EditInsertColumnExecute(); });
    b.Add(insert, p + "InsertRung", "Rung", nullptr, [this] { EditInsertRungExecute(); });
    TMenuItem* append = b.Add(root, p + "Append", "&Append");
    b.Add(append, p + "AppendRow", "Ladder Line", nullptr, [this] { EditAppendRowExecute(); });
    b.Add(append, p + "AppendColumn", "Column", nullptr, [this] { EditAppendColumnExecute(); });
    b.Add(append, p + "AppendRung", "Rung", nullptr, [this] { EditAppendRungExecute(); });
    TMenuItem* remove = b.Add(root, p + "Delete", "&Delete");
    b.Add(remove, p + "DeleteCoil", own("EditDeleteCoil"), nullptr, [this] { EditDeleteCoilExecute(); });
    b.Add(remove, p + "DeleteRow", "Ladder Line", nullptr, [this] { EditDeleteRowExecute(); });
    b.Add(remove, p + "DeleteColumn", "Column", nullptr, [this] { EditDeleteColumnExecute(); });
    b.Add(remove, p + "DeleteRung", "Rung", nullptr, [this] { EditDeleteRungExecute(); });
    separator(root);
    b.Add(root, p + "SplitRung", own("PopupSplitRung"), nullptr, [this] { PopupSplitRungExecute(); });
    b.Add(root, p + "JoinRung", own("PopupJoinRung"), nullptr, [this] { PopupJoinRungExecute(); });
    b.Add(root, p + "CommentRung", own("PopupCommentRung"), nullptr, [this] { PopupCommentRungExecute(); });
    // SetFamilyPopupItems tests the same flag before it looks this item up.
    if (entry.partProtect) {
        separator(root);
        b.Add(root, p + "PartProtect", own("PopupPartProtect"), nullptr, [this] { PopupPartProtectExecute(); });
    }
}

TPopupMenu* TMDIChild::FilledPopup(TBuiltPopup& built)
{
    if (!built.filled) {
        // Set before the build, so that a call arriving during it does not add the items twice.
        built.filled = true;
        BuildFamilyPopup(built.menu, *built.entry);
    }
    return built.menu;
}

void TMDIChild::BuildPopups()
{
    BuildInsertActions();
    for (const TFamily* family : Families())
        for (const TFamilyPopup& entry : family->popups) {
            // The popup is created empty and filled when it first opens. Only the entry's address
            // is kept, so the family's table has to outlive the window.
            TPopupMenu* popup = CreateComponent<TPopupMenu>(entry.name);
            familyPopups_.push_back({&entry, popup});
            // The menu pointer is captured rather than the list's element, which may move when
            // familyPopups_ grows.
            popup->OnPopup = [this, popup](TComponent*) { SetFamilyPopupItems(popup); };
        }

    PopMonitorMenu = CreateComponent<TPopupMenu>("PopMonitorMenu");
    TPopupBuilder b{*this};
    b.Add(PopMonitorMenu->Items(), "PopupMonitorSet", "", OwnAction("PopupSetMonitorItem"));
    b.Add(PopMonitorMenu->Items(), "PopupMonitorReset", "", OwnAction("PopupResetMonitorItem"));
    b.Add(PopMonitorMenu->Items(), "PopupMonitorHelp", "", OwnAction("PopupHelpOnRungElement"));
}

// ---- opening a popup ---------------------------------------------------------------------------

void TMDIChild::ShowInstructionItems(TMenuItem* parent)
{
    // Actions are shared between the popups: what another family's popup (or this one's PLC
    // before a change of PLC) hid shows again here.
    for (int i = 0; i < parent->Count(); ++i) {
        TMenuItem* item = parent->Items(i);
        // Submenu headings are shown again too; items with neither such a tag nor children, such
        // as Cut, are left alone.
        if (TAction* action = item->Action(); action && action->Tag() >= 1001)
            action->SetVisible(true);
        else if (item->Count() > 0)
            item->SetVisible(true);
        ShowInstructionItems(item);
    }
}

void TMDIChild::SetFamilyPopupItems(TPopupMenu* popup)
{
    // A popup about to show has its items, whatever the window's state.
    for (TBuiltPopup& built : familyPopups_)
        if (built.menu == popup)
            FilledPopup(built);
    CLadder* ladder = ladder_.get();
    CRung* rung = ladder ? ladder->GetCurrentRung() : nullptr;
    if (!popup || !rung)
        return;
    const std::string p = popup->Name();
    // The result is used unchecked below, so each role asked for must be one BuildFamilyPopup has
    // created.
    const auto item = [this, &p](const char* role) { return MenuItem(p + role); };
    ShowInstructionItems(popup->Items());

    const TWinPoint cell = ladder->GetCurrentInPos();
    const CRungElement* element = rung->FindElementCovering(cell);
    item("EditCoil")->SetVisible(element && element->nOperands() > 0);
    item("DeleteCoil")->SetVisible(element != nullptr);
    item("DeleteRow")->SetVisible(rung->GetLadderLines() != 1);
    // EditDeleteColumnExecute has the same limit: a rung keeps at least two columns.
    item("DeleteColumn")->SetVisible(rung->GetLadderColumns() > 2);
    const CRungElement* described = element ? element : rung->FindVerticalLineAt(cell);
    item("Help")->SetCaption(described ? FormatText(LoadResString(kHelpOnText), described->GetCoilDescription())
                                       : LoadResString(kHelpText));
    item("DeleteRung")->SetEnabled(!ladder->IsLadderEmpty());
    // With three rungs, indexes 0 and 1 can be joined to the next and index 2 cannot. A current
    // rung exists here, so the count is at least 1.
    item("JoinRung")->SetEnabled(ladder->GetCurrentRungIndex() <
                                 static_cast<unsigned short>(ladder->GetItemsInContainer() - 1));
    // In a rung of three lines only y = 1 and y = 2 can split it, the condition
    // PopupSplitRungExecute checks again.
    item("SplitRung")->SetEnabled(cell.y != 0 && cell.y < rung->GetLadderLines());
    item("CommentRung")->SetChecked(rung->IsRungCommented());
    const TFamilyPopup* entry = FamilyPopupEntry(popup);
    if (entry && entry->partProtect)
        item("PartProtect")
            ->SetEnabled(!ladder->IsLadderEmpty() && (selectionKind_ == 1 || ladder->GetPartProtectRung() != -1));
    CPlc* plc = GetPlc();
    if (!plc)
        return;
    // The items the model lacks hide; the actions are shared, so the others show again.
    if (entry && entry->modelItemsShown) {
        // The result is a count, so the order of modelItems matters: with five entries and a count
        // of 3, entries 0 to 2 show and 3 and 4 hide.
        const int shown = entry->modelItemsShown(*plc);
        for (std::size_t i = 0; i < entry->modelItems.size(); ++i)
            SetPopupItemVisible(entry->modelItems[i], static_cast<int>(i) < shown);
    }
    // Comes last, so that what the PLC sets is not undone by the steps above.
    plc->CustomizeLadderEditorPopupMenu();
}

void TMDIChild::SetPopupItemVisible(const std::string& name, bool visible)
{
    // An item bound to an action shows what the action shows: the action is set.
    TMenuItem* item = MenuItem(name);
    // The name may be that of an item or of an action without such an item; if neither is found,
    // nothing happens.
    TAction* action = item ? item->Action() : OwnAction(name);
    if (action)
        action->SetVisible(visible);
    else if (item)
        item->SetVisible(visible);
}
