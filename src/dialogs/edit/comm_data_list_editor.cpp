/*
 * Edits a list box of communication data items whose last line is a placeholder, and moves such
 * lists to and from an element. Insert and edit both go through RunItemDialog, which asks for a
 * kind when none is known and then opens the form for that kind; the list changes only when that
 * form answers 1. The list box itself is the only state, so the index arithmetic everywhere
 * depends on the trailing line being present. LoadItemList adds that line and ListedItems strips
 * it again.
 */
#include "dialogs/edit/comm_data_list_editor.h"

#include "dialogs/edit/edit_strings.h"
#include "dialogs/edit/nvt_edit14_18.h"
#include "elements/basic/comm_item_forms.h"
#include "elements/basic/comm_items.h"
#include "elements/rung_element.h"
#include "foundation/format.h"
#include "foundation/resource_strings.h"
#include "platform/system/message_box.h"
#include "platform/ui/std_controls.h"

using namespace comm_items;

namespace {
enum : int { sidListFull = 9960 };
}

CCommDataListEditor::CCommDataListEditor(TForm* owner, CLadder* ladder, CSymbolTable* symbols, TListBox* list)
    : owner_(owner), ladder_(ladder), symbols_(symbols), list_(list)
{
}

bool CCommDataListEditor::IsTrailing(int index) const
{
    return index == list_->Items().Count() - 1;
}

void CCommDataListEditor::Focus()
{
    if (list_->CanFocus())
        list_->SetFocus();
}

// The file indexes the items in one byte: more would be refused when the ladder is saved.
bool CCommDataListEditor::HasRoom() const
{
    // The trailing line is subtracted because it is no item: a list with kMaxItems items has
    // kMaxItems + 1 lines and is refused, one item fewer still passes.
    if (list_->Items().Count() - 1 < kMaxItems)
        return true;
    MessageBox(FormatText(LoadResString(sidListFull), kMaxItems), LoadResString(sidError), mbOK, miError, owner_);
    return false;
}

int CCommDataListEditor::InsertItem(int coilType)
{
    if (!HasRoom()) {
        Focus();
        return 2;
    }
    std::string text;
    const int result = RunItemDialog(kKindUnknown, coilType, text);
    if (result == 1) {
        const int selected = list_->ItemIndex();
        // With lines A, B and the trailing one, selecting B inserts at 1, and no selection inserts
        // at 2, just before the trailing line. An empty list gives -1, which is raised to 0 below.
        const int at = selected >= 0 && selected < list_->Items().Count() ? selected : list_->Items().Count() - 1;
        list_->Items().Insert(at < 0 ? 0 : at, text);
        // The selection stays on the line that was pushed down, so repeated inserts come out in
        // the order they were entered.
        list_->SetItemIndex((at < 0 ? 0 : at) + 1);
    }
    Focus();
    return result;
}

int CCommDataListEditor::EditItem(int coilType)
{
    const int selected = list_->ItemIndex();
    if (selected < 0 || selected >= list_->Items().Count()) {
        Focus();
        return 2;
    }
    const bool trailing = IsTrailing(selected);
    // Only an edit on the trailing line adds an item, so a full list can still have its existing
    // items replaced.
    if (trailing && !HasRoom()) {
        Focus();
        return 2;
    }
    std::string text = list_->Items()[selected];
    const int kind = trailing ? kKindUnknown : ItemKind(text);
    if (trailing)
        text.clear();
    const int result = RunItemDialog(kind, coilType, text);
    if (result == 1) {
        // Delete and insert at the same index keep the item's position. On the trailing line
        // nothing is deleted; the insert pushes that line down and it stays last.
        if (!trailing)
            list_->Items().Delete(selected);
        list_->Items().Insert(selected, text);
        list_->SetItemIndex(selected);
    }
    Focus();
    return result;
}

void CCommDataListEditor::DeleteItem()
{
    const int selected = list_->ItemIndex();
    if (selected >= 0 && selected < list_->Items().Count() && !IsTrailing(selected)) {
        list_->Items().Delete(selected);
        // The same index now holds the line that followed the deleted one. It exists even after
        // deleting the last item, because the trailing line moved up into it.
        list_->SetItemIndex(selected);
    }
    Focus();
}

int CCommDataListEditor::RunItemDialog(int kind, int coilType, std::string& text)
{
    // A known kind skips the chooser, so editing an existing item opens its own form directly.
    // Cancelling the chooser returns 2 with the text unchanged.
    if (kind == kKindUnknown) {
        auto choose = MakeOwned<TNvtEdit14>(owner_, ladder_);
        choose->SetKind(kKindUnknown);
        choose->SetInstructionCode(coilType);
        choose->SetBccAllowed(true);
        choose->SetupKindButtons();
        if (choose->ShowModal() != mrOk)
            return 2;
        kind = choose->Kind();
    }
    switch (kind) {
    case kKindCharacter:
    case kKindHex: {
        auto dialog = MakeOwned<TNvtEdit17>(owner_, ladder_);
        return dialog->Execute(text, kind);
    }
    case kKindVariable: {
        auto dialog = MakeOwned<TNvtEdit15>(owner_, ladder_);
        return dialog->Execute(text, coilType, symbols_);
    }
    case kKindSkip: {
        auto dialog = MakeOwned<TNvtEdit18>(owner_, ladder_);
        return dialog->Execute(text);
    }
    case kKindBcc: {
        auto dialog = MakeOwned<TNvtEdit16>(owner_, ladder_);
        return dialog->Execute(text);
    }
    default: return 2;
    }
}

int CCommDataListEditor::CountDataBytes() const
{
    return DataLength(list_->Items().Lines());
}

std::vector<std::string> ListedItems(const TListBox& list)
{
    const std::vector<std::string>& lines = list.Items().Lines();
    // The empty case is split off because end() - 1 is not valid on an empty vector.
    return lines.empty() ? lines : std::vector<std::string>(lines.begin(), lines.end() - 1);
}

void LoadItemList(TListBox& list, const CRungElement& element, const std::string& trailingLine)
{
    std::vector<std::string> lines;
    for (int i = 0; i < element.GetCommunicationDataItemsInContainer(); ++i)
        lines.push_back(element.GetCommunicationData(i));
    lines.push_back(trailingLine);
    list.Items().Assign(lines);
    // Index 0 exists even for an element without items, since the trailing line was added above.
    list.SetItemIndex(0);
}

void StoreItems(CRungElement& element, const std::vector<std::string>& items)
{
    // The old items go first, so that a shorter new list leaves none of them behind its end.
    element.DestroyCommunicationDataContents();
    for (std::size_t i = 0; i < items.size(); ++i)
        element.SetCommunicationData(static_cast<int>(i), items[i]);
}
