#pragma once
// Insert, edit and delete on the item list of the transmit/receive and character display dialogs.
// The list box holds the items in order and one trailing line that is no item: the place to
// insert at the end, never stored, never deleted. Made afresh for each action; owns nothing.
#include <string>
#include <vector>

class CLadder;
class CRungElement;
class CSymbolTable;
class TForm;
class TListBox;

class CCommDataListEditor {
public:
    CCommDataListEditor(TForm* owner, CLadder* ladder, CSymbolTable* symbols, TListBox* list);

    // The new item goes before the selected line (before the trailing line when none is). 1 when
    // an item was inserted.
    int InsertItem(int coilType);
    // Replaces the selected item; on the trailing line a new item goes before it. 1 when the list
    // changed, 2 when no line is selected or the item dialog was cancelled.
    int EditItem(int coilType);
    // Deletes the selected item without asking; the trailing line stays.
    void DeleteItem();
    // The item dialog of the kind (-1: the user chooses it first) for the instruction, run on the
    // text; on 1 the text holds the new item.
    int RunItemDialog(int kind, int coilType, std::string& text);
    // The data length of the list's lines.
    int CountDataBytes() const;

private:
    bool IsTrailing(int index) const;
    // False (after telling the user) when the list holds all the items an element can keep.
    bool HasRoom() const;
    void Focus();

    TForm* owner_;
    CLadder* ladder_;
    CSymbolTable* symbols_;
    TListBox* list_;
};

// The lines of the list box before its trailing line.
std::vector<std::string> ListedItems(const TListBox& list);
// Fills the list box with the element's items and the trailing line, the first line selected.
void LoadItemList(TListBox& list, const CRungElement& element, const std::string& trailingLine);
// The element's items replaced as a whole.
void StoreItems(CRungElement& element, const std::vector<std::string>& items);
