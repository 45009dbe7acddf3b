#pragma once
// The item dialogs of the transmit, receive and character display lists answered as the user
// answers them, for tests that run the list dialogs.
#include <string>
#include <vector>

#include "dialogs/edit/nvt_edit14_18.h"
#include "edit_test_support.h"
#include "platform/ui/std_controls.h"
#include "support/scripted_message_boxes.h"

namespace comm_test {

// OK clicked once as the user clicks it: the message it showed, "" when none.
inline std::string OkMessage(TScriptedMessageBoxes& boxes, TBitBtn& ok)
{
    const std::size_t before = boxes.Count();
    boxes.Answer(mrOk);
    TUserInput::Click(ok);
    if (boxes.Count() == before) {
        boxes.Show({});   // takes back the answer no box used
        return std::string();
    }
    return boxes.Last().text;
}

inline std::vector<std::string> Lines(const TListBox& list)
{
    return list.Items().Lines();
}

// The kind selection: the button the script picks, then OK.
template <class TPick>
void ExpectKind(TPick pick)
{
    Headless().ExpectModal("NvtEdit14", [pick](TForm& form) {
        auto& d = static_cast<TNvtEdit14&>(form);
        TUserInput::Click(*pick(d));
        TUserInput::Click(*d.CmdOK);
    });
}

// The constant dialog: the text typed, then OK.
inline void ExpectConstant(const std::string& text)
{
    Headless().ExpectModal("NvtEdit17", [text](TForm& form) {
        auto& d = static_cast<TNvtEdit17&>(form);
        TUserInput::Retype(*d.TxtConstantData, text);
        TUserInput::Click(*d.CmdOK);
    });
}

// A new character constant: kind, then text.
inline void ExpectNewCharacters(const std::string& text)
{
    ExpectKind([](TNvtEdit14& d) { return d.RdoConstantCharacter; });
    ExpectConstant(text);
}

// The captions of the kind buttons shown, then Cancel.
inline void ExpectKindsShown(std::vector<std::string>& shown)
{
    Headless().ExpectModal("NvtEdit14", [&shown](TForm& form) {
        auto& d = static_cast<TNvtEdit14&>(form);
        for (TRadioButton* b : {d.RdoConstantCharacter, d.RdoConstantHex, d.RdoVariableDR, d.RdoBcc, d.RdoSkip})
            if (b->Visible())
                shown.push_back(b->Caption());
        TUserInput::Key(d, VK_ESCAPE);
    });
}

} // namespace comm_test
