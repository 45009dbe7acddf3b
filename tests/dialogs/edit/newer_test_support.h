#pragma once
// What the tests of the timer dialog and of the newer instructions' dialogs add to the edit
// dialog fixture: a ladder on any PLC (Dravon and the Kvx models too), the Type buttons shown,
// typing rows, and the mnemonic lines of an element.
#include <string>
#include <vector>

#include "dialogs/edit/edit_operand_coil.h"
#include "edit_test_support.h"
#include "elements/mnemonic.h"
#include "families/kvx/kvx_models.h"
#include "families/sorbel/sorbel.h"
#include "platform/ui/std_controls.h"

class NewerDialogTest : public EditDialogTest {
protected:
    // A fresh document on this PLC (owned by the ladder) with the fixture's tags.
    template <class TPlcClass>
    TPlcClass* UsePlc(std::unique_ptr<TPlcClass> plc)
    {
        TPlcClass* used = plc.get();
        UseFamily(TModelChoice::Norvet);
        ladder->SetPlc(std::move(plc));
        return used;
    }
    template <class TPlcClass>
    TPlcClass* UsePlc(TPlcClass* plc)
    {
        return UsePlc(std::unique_ptr<TPlcClass>(plc));
    }

    // A Lumivex model that takes every operand in allocation-number form, so the dialog's own
    // range checks and limits are the ones that refuse.
    TLenient<CTesrin>* UseLumivex(unsigned char model)
    {
        auto* plc = UsePlc(new TLenient<CTesrin>);
        plc->SetPLCExtensionType(model);
        return plc;
    }

    TLenient<CSorbel>* UseDravon() { return UsePlc(new TLenient<CSorbel>); }

    // The captions of the Type buttons that show, in button order.
    static std::vector<std::string> ShownButtons(TEdit1OperandCoil& d)
    {
        std::vector<std::string> shown;
        for (TRadioButton* b : {d.RdoType01, d.RdoType02, d.RdoType03, d.RdoType04, d.RdoType05, d.RdoType06,
                                d.RdoType07})
            if (b && b->Visible())
                shown.push_back(b->Caption());
        return shown;
    }

    // The entries of the data-type list, or nothing while its group is hidden.
    static std::vector<std::string> DataTypes(TEdit1OperandCoil& d)
    {
        std::vector<std::string> items;
        if (!d.GrpDataType->Visible())
            return items;
        for (int i = 0; i < d.CboDataTypeComboBox->Items().Count(); ++i)
            items.push_back(d.CboDataTypeComboBox->Items()[i]);
        return items;
    }

    static std::string SelectedDataType(TEdit1OperandCoil& d)
    {
        const int i = d.CboDataTypeComboBox->ItemIndex();
        return i < 0 ? std::string() : d.CboDataTypeComboBox->Items()[i];
    }

    static void TypeRows(TEdit1OperandCoil& d, const std::vector<std::string>& rows)
    {
        for (std::size_t k = 0; k < rows.size(); ++k)
            TUserInput::Retype(*d.Row(int(k) + 1).Tag, rows[k]);
    }

    // Presses OK; a refused OK is followed by Escape so the run ends.
    static void OkOrEscape(TEdit1OperandCoil& d)
    {
        TUserInput::Click(*d.CmdOK);
        if (!d.ModalEnded())
            TUserInput::Key(d, VK_ESCAPE);
    }

    // The element's lines as "mnemonic|operand".
    static std::vector<std::string> Lines(const CRungElement& element)
    {
        CMnemonicList list;
        element.AppendMnemonic(&list, std::string());
        std::vector<std::string> lines;
        for (std::size_t i = 0; i < list.size(); ++i)
            lines.push_back(list[i]->GetMnemonic() + "|" + list[i]->GetOperand());
        return lines;
    }

    // A new rung made current, for elements that must stand in rungs of their own.
    void NextRung()
    {
        ladder->AppendRung();
        ladder->SetCurrentRung(static_cast<unsigned short>(ladder->GetItemsInContainer() - 1));
    }
};
