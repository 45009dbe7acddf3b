/*
 * Turns six error-status words into lit labels and explanatory texts in a modal dialog.
 * RunErrorCodes picks the form class by the family's dialog name; Execute goes through Prepare,
 * which stores the PLC and the words and calls the virtual FillErrors, and that chooses the table
 * Fill works from. The constructor leaves the labels disabled and the texts empty, and Fill only
 * switches labels on or hides them. A form therefore suits one set of words: a second fill would
 * keep the lights of the first.
 */
#include "dialogs/online/error_codes.h"

#include <string_view>

#include "dialogs/online/online_strings.h"
#include "foundation/resource_strings.h"
#include "plc/plc.h"
#include "plc/plc_family.h"
#include "plc/text_format.h"
#include "platform/graphics/drawing_tools.h"
#include "platform/ui/application.h"
#include "platform/ui/std_controls.h"

namespace {
constexpr int kErrorCodesCaption = 545;
constexpr int kErrorCodesHelpContext = 13;
constexpr int kUnknownAdvanced = 437;
constexpr int kUnknownExecution = 447;
// The same bit lights the eighth general label in all three tables, so that label and the syntax
// texts appear together.
constexpr unsigned kSyntaxErrorBit = 0x0080;

// A general error label: its text and when it lights. `bit` 0 with `onExecutionError` lights it
// for a user program execution error (word 4 not 0); text 0 hides the label.
struct TGeneralError {
    int text;
    unsigned bit;
    bool onExecutionError = false;
};

// Words in [first, last] map to strings from `firstText` on.
struct TTextRange {
    unsigned first, last;
    int firstText;
};

// Holds all that differs between the families, so that Fill can run the same steps for each of
// them.
struct TFamilyTexts {
    // Row i belongs to LblError[i], so the order of the rows is the order on screen.
    TGeneralError general[15];
    // By word 1 (0-9; entry 1 unused): 0 no text, kUserProgramError filled with word 1.
    int syntaxKinds[10];
    std::vector<TTextRange> advanced;    // by word 3, else kUnknownAdvanced
    std::vector<TTextRange> execution;   // by word 4, else kUnknownExecution
    // True shows word 2 halved as the address: 200 appears as "0100" instead of "0200".
    bool halveAddress;
};

// Uses all fifteen labels: fourteen bits from 0x0001 to 0x2000, then the execution error. Its
// advanced texts run from 433 to 436 and its execution texts from 438 to 446, each directly
// followed by the matching unknown text, 437 and 447.
const TFamilyTexts kNorvet = {
    {{2650, 0x0001}, {2651, 0x0002}, {2652, 0x0004}, {2653, 0x0008}, {2654, 0x0010}, {2655, 0x0020},
     {2656, 0x0040}, {2657, 0x0080}, {2658, 0x0100}, {2659, 0x0200}, {2660, 0x0400}, {2661, 0x0800},
     {2662, 0x1000}, {2663, 0x2000}, {2664, 0, true}},
    {0, 0, 427, 428, 422, 429, 430, 432, 426, kUserProgramError},
    {{1, 4, 433}},
    {{1, 9, 438}},
    false,
};

// Has no rows for the bits 0x0800 and 0x1000, so these light nothing and the last two labels are
// hidden. Because of the gap, 0x2000 sits in the twelfth row: a row's position does not give its
// bit. Execution codes 1 to 19 are covered without a break by three ranges.
const TFamilyTexts kLumivex = {
    {{2800, 0x0001}, {2801, 0x0002}, {2802, 0x0004}, {2803, 0x0008}, {2804, 0x0010}, {2805, 0x0020},
     {2806, 0x0040}, {2807, 0x0080}, {2808, 0x0100}, {730, 0x0200}, {2810, 0x0400}, {2813, 0x2000},
     {2814, 0, true}, {0, 0}, {0, 0}},
    {kUserProgramError, 0, 427, 428, 423, 429, 430, 431, 432, 426},
    {{1, 6, 660}},
    {{1, 15, 448}, {16, 17, 713}, {18, 19, 732}},
    true,
};

// Shares the syntax and advanced texts of kLumivex but fills all fifteen labels. Execution codes
// 17 to 19 lie between the ranges and get the unknown text, while 20 gives string 754 and 27 gives
// 761.
const TFamilyTexts kDravon = {
    {{2800, 0x0001}, {2801, 0x0002}, {2802, 0x0004}, {2803, 0x0008}, {2804, 0x0010}, {2805, 0x0020},
     {2806, 0x0040}, {2807, 0x0080}, {2808, 0x0100}, {2809, 0x0200}, {2810, 0x0400}, {2811, 0x0800},
     {2812, 0x1000}, {2813, 0x2000}, {2814, 0, true}},
    {kUserProgramError, 0, 427, 428, 423, 429, 430, 431, 432, 426},
    {{1, 6, 660}},
    {{1, 15, 448}, {16, 16, 713}, {20, 27, 754}},
    true,
};

// Norvet is also the fallback for a value without a case. The reference is to a constant table, so
// the caller may keep it.
const TFamilyTexts& TextsOf(TErrorFamily family)
{
    switch (family) {
    case TErrorFamily::Lumivex: return kLumivex;
    case TErrorFamily::Dravon: return kDravon;
    default: return kNorvet;
    }
}

// Both ends of a range count. With the execution ranges of kLumivex, word 17 falls in {16, 17,
// 713} and gives 713 + 1 = 714; a word outside the ranges gives `otherwise`.
int TextFor(const std::vector<TTextRange>& ranges, unsigned word, int otherwise)
{
    for (const TTextRange& r : ranges)
        if (word >= r.first && word <= r.last)
            return r.firstText + static_cast<int>(word - r.first);
    return otherwise;
}

// The link communication labels by their bit of word 5.
constexpr unsigned kLinkBits[] = {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40};
} // namespace

TNvtErrorCodes::TNvtErrorCodes(TComponent* owner) : TForm(owner)
{
    SetName("NvtErrorCodes");
    SetBorderStyle(bsDialog);
    SetPosition(poMainFormCenter);
    SetClientSize(560, 420);
    Font().SetName("MS Sans Serif");
    Font().SetHeight(-11);

    GroupBox1 = CreateControl<TGroupBox>(this, "GroupBox1", 8, 4, 300, 330);
    GroupBox1->SetCaption("General Error Codes");
    for (int i = 0; i < 15; ++i) {
        const std::string name = PlcFormat("LblError%02d", i + 1);
        LblError[i] = CreateControl<TLabel>(GroupBox1, name, 12, 20 + i * 20, 280, 13);
        // The control's name stands in as the caption until Fill loads the real text.
        LblError[i]->SetCaption(name);
        // Disabled means that the error is not present; Fill enables the labels that apply.
        LblError[i]->SetEnabled(false);
    }

    GroupBox2 = CreateControl<TGroupBox>(this, "GroupBox2", 316, 4, 236, 170);
    GroupBox2->SetCaption("Link Communication Error");
    struct TLink {
        TLabel** label;
        const char *name, *text;
    } links[] = {{&LblError01h, "LblError01h", "Overrun error"},
                 {&LblError02h, "LblError02h", "Framing error"},
                 {&LblError04h, "LblError04h", "Parity error"},
                 {&LblError08h, "LblError08h", "Receive time over"},
                 {&LblError10h, "LblError10h", "BCC error"},
                 {&LblError20h, "LblError20h", "Retry cycle over"},
                 {&LblError40h, "LblError40h", "I/O definition quantity error"}};
    int top = 20;
    for (const TLink& link : links) {
        *link.label = CreateControl<TLabel>(GroupBox2, link.name, 12, top, 210, 13);
        (*link.label)->SetCaption(link.text);
        (*link.label)->SetEnabled(false);
        top += 20;
    }

    // The explanations wrap: three lines each, so that the longest of them can be read whole.
    LblUserSyntaxError = CreateControl<TStaticText>(this, "LblUserSyntaxError", 316, 182, 236, 48);
    LblUserSyntaxErrorAddress = CreateControl<TStaticText>(this, "LblUserSyntaxErrorAddress", 316, 234, 80, 17);
    LblAdvancedInstructionSyntaxError =
        CreateControl<TStaticText>(this, "LblAdvancedInstructionSyntaxError", 316, 258, 236, 48);
    LblUserProgramExecutionError = CreateControl<TStaticText>(this, "LblUserProgramExecutionError", 8, 342, 544, 34);
    for (TStaticText* text :
         {LblUserSyntaxError, LblUserSyntaxErrorAddress, LblAdvancedInstructionSyntaxError, LblUserProgramExecutionError})
        text->SetCaption("");

    CmdOK = CreateControl<TBitBtn>(this, "CmdOK", 388, 388, 75, 25);
    CmdOK->SetKind(bkOK);
    CmdHelp = CreateControl<TBitBtn>(this, "CmdHelp", 472, 388, 75, 25);
    CmdHelp->SetKind(bkHelp);
    CmdHelp->SetCaption("&Help");
    CmdHelp->OnClick = [this](TComponent*) { CmdHelpClick(); };
}

unsigned TNvtErrorCodes::Word(std::size_t i) const
{
    return words_ && i < words_->size() ? (*words_)[i] : 0u;
}

void TNvtErrorCodes::Execute(CPlc* plc, const std::vector<unsigned short>* errorWords)
{
    Prepare(plc, errorWords);
    ShowModal();
}

void TNvtErrorCodes::Prepare(CPlc* plc, const std::vector<unsigned short>* errorWords)
{
    plc_ = plc;
    // Only the pointer is kept, so the vector must outlive each fill that reads it.
    words_ = errorWords;
    // Called here and not in the constructor, where a virtual call would not yet reach the
    // override of a derived form.
    FillErrors();
}

void TNvtErrorCodes::FillErrors() { Fill(TErrorFamily::Norvet); }

void TNvtErrorCodes::Fill(TErrorFamily family)
{
    const TFamilyTexts& texts = TextsOf(family);
    if (plc_)
        SetCaption(plc_->GetPlcName() + " " + LoadResString(kErrorCodesCaption));

    const unsigned general = Word(0), kind = Word(1), detail = Word(2), advanced = Word(3), execution = Word(4),
                   link = Word(5);
    // Each label with a text gets its caption, lit or not, so the user sees the whole list with
    // the present errors standing out.
    for (int i = 0; i < 15; ++i) {
        const TGeneralError& e = texts.general[i];
        if (e.text == 0) {
            LblError[i]->SetVisible(false);
            continue;
        }
        LblError[i]->SetCaption(LoadResString(e.text));
        // A row for the execution error ignores word 0 and lights on word 4 alone.
        if (e.onExecutionError ? execution != 0 : (general & e.bit) != 0)
            LblError[i]->SetEnabled(true);
    }

    if (general & kSyntaxErrorBit) {
        // Kind 1 gives word 2 another meaning: a setting number and not an address, so the address
        // field is emptied. A detail of 3 loads string 410 + 3 - 1 = 412; 0 or 11 falls back to
        // the general text with that number in it.
        if (kind == 1) {
            // A function-area setting error: word 2 names the setting (FUN1 to FUN10).
            LblUserSyntaxError->SetCaption(detail >= 1 && detail <= 10
                                               ? LoadResString(410 + static_cast<int>(detail) - 1)
                                               : PlcFormat(LoadResString(kUserProgramError).c_str(), detail));
            LblUserSyntaxErrorAddress->SetCaption("");
        } else {
            // The bound comes before the table access, as the table ends at kind 9. Kinds from 10
            // on take the general text, which is a format string filled with the kind. An entry of
            // 0, as kNorvet has for kind 0, leaves the explanation empty but still shows the
            // address.
            const int text = kind < 10 ? texts.syntaxKinds[kind] : kUserProgramError;
            if (text == kUserProgramError)
                LblUserSyntaxError->SetCaption(PlcFormat(LoadResString(kUserProgramError).c_str(), kind));
            else if (text != 0)
                LblUserSyntaxError->SetCaption(LoadResString(text));
            LblUserSyntaxErrorAddress->SetCaption(PlcFormat("%04u", texts.halveAddress ? detail / 2 : detail));
        }
        // Word 3 is explained only for the syntax kinds 5 to 7. Within these a word 3 of 0 lies in
        // no range and shows the unknown text.
        if (kind >= 5 && kind <= 7)
            LblAdvancedInstructionSyntaxError->SetCaption(
                LoadResString(TextFor(texts.advanced, advanced, kUnknownAdvanced)));
    }

    // Independent of the syntax bit: word 4 alone decides. The value 12 gives string 459 for
    // Lumivex and the unknown text 447 for Norvet.
    if (execution != 0)
        LblUserProgramExecutionError->SetCaption(
            LoadResString(TextFor(texts.execution, execution, kUnknownExecution)));

    // Must stay in the order of kLinkBits, since the two are matched by index. Several labels can
    // light together: a word 5 of 0x05 enables the overrun and the parity error.
    TLabel* linkLabels[] = {LblError01h, LblError02h, LblError04h, LblError08h, LblError10h, LblError20h, LblError40h};
    for (std::size_t i = 0; i < std::size(kLinkBits); ++i)
        if (link & kLinkBits[i])
            linkLabels[i]->SetEnabled(true);
}

void TNvtErrorCodes::CmdHelpClick()
{
    // The help file comes from the PLC, so without one the button does nothing.
    if (plc_)
        Application()->HelpFileContext(plc_->HelpFileName(), kErrorCodesHelpContext);
}

void RunErrorCodes(TComponent* owner, CPlc* plc, const std::vector<unsigned short>& errorWords)
{
    // The PLC's family names its own form, if it has one.
    const std::string_view form = plc && plc->Family().errorCodesDialog ? plc->Family().errorCodesDialog : "";
    TOwned<TNvtErrorCodes> dialog;
    // The names are compared letter for letter. A missing PLC, a family without a dialog name and
    // an unknown name all end at the base form, which uses the Norvet texts.
    if (form == "TesrinErrorCodesDlg")
        dialog = MakeOwned<TesrinErrorCodesDlg>(owner);
    else if (form == "DzsrberrorcodesDlg")
        dialog = MakeOwned<DzsrberrorcodesDlg>(owner);
    else
        dialog = MakeOwned<TNvtErrorCodes>(owner);
    // Returns only when the user closes the dialog, so the borrowed PLC and words have to stay
    // alive that long.
    dialog->Execute(plc, &errorWords);
}
