#pragma once
// What the tests of the Kvx instruction dialogs add to the edit dialog fixture: a Kvx document on
// a real model or on a test model that accepts the instructions a test chooses, and the steps of
// opening an instruction's dialog from its rung.
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "../newer_test_support.h"
#include "support/element_probe.h"
#include "dialogs/edit/kvx/kvx_operand_dialogs.h"
#include "elements/kvx/kvx_instruction.h"
#include "families/kvx/kvx_models.h"

// A JorvanC that accepts every Kvx instruction but the ones a test refuses. Lenient, it takes any
// instruction operand so that the dialog's own rules are the ones that refuse; operand 0 (the
// format, tag or step number) it always judges as the line does.
class TChoosyKvx : public CJorvanC {
public:
    bool IsValidInstructionCode(unsigned int coilType) override
    {
        return coilType >= 1138 && coilType <= 1266 && refused.count(coilType) == 0;
    }
    bool IsOperandValid(CSymbolTable* symbols, int n, CRungElement* element, std::string& error,
                        bool strict) override
    {
        if (lenient && n >= 1)
            return true;
        return CJorvanC::IsOperandValid(symbols, n, element, error, strict);
    }
    using CJorvanC::IsOperandValid;
    std::set<unsigned> refused;
    bool lenient = true;
};

class KvxDialogTest : public NewerDialogTest {
protected:
    void SetUp() override
    {
        NewerDialogTest::SetUp();
        UseChoosy();
    }

    TChoosyKvx* UseChoosy(std::set<unsigned> refused = {})
    {
        TChoosyKvx* plc = UsePlc(new TChoosyKvx);
        plc->refused = std::move(refused);
        AddKvxTags();
        return plc;
    }

    template <class TModel>
    TModel* UseModel()
    {
        TModel* plc = UsePlc(new TModel);
        AddKvxTags();
        return plc;
    }

    void AddKvxTags() { symbols->Add("TOTAL", "running total", "D0100"); }

    // Opens the element's dialog from the rung; the script acts on whichever dialog it is.
    int Open(CRungElement* element, std::function<void(TEdit1OperandCoil&)> script)
    {
        return Edit<TEdit1OperandCoil>(element, "", script);
    }

    // Opens and cancels, handing the dialog to the probe first.
    void Look(CRungElement* element, std::function<void(TEdit1OperandCoil&)> probe)
    {
        Open(element, [&](TEdit1OperandCoil& d) {
            probe(d);
            TUserInput::Key(d, VK_ESCAPE);
        });
    }

    // An element of the code with its operand texts, placed in a rung of its own.
    CRungElement* PlaceKvx(int coilType, const std::vector<std::string>& operands = {})
    {
        NextRung();
        CRungElement* e = Place(coilType, std::string(), TWinPoint(1, 0));
        for (std::size_t i = 0; e && i < operands.size(); ++i)
            e->SetOperand(int(i), operands[i]);
        return e;
    }

    static std::vector<std::string> Checked(TEdit1OperandCoil& d)
    {
        std::vector<std::string> checked;
        for (TRadioButton* b : {d.RdoType01, d.RdoType02, d.RdoType03, d.RdoType04, d.RdoType05, d.RdoType06,
                                d.RdoType07})
            if (b && b->Visible() && b->Checked())
                checked.push_back(b->Caption());
        return checked;
    }

    static TRadioButton* Button(TEdit1OperandCoil& d, int n)
    {
        TRadioButton* const buttons[] = {d.RdoType01, d.RdoType02, d.RdoType03, d.RdoType04, d.RdoType05};
        return buttons[n - 1];
    }

    // Every operand text the element holds.
    static std::vector<std::string> Operands(const CRungElement& e)
    {
        const auto* kvx = dynamic_cast<const CKvxInstruction*>(&e);
        std::vector<std::string> texts;
        if (kvx)
            for (std::size_t i = 0; i < TRungElementProbe::OperandTexts(*kvx).size(); ++i)
                texts.push_back(TRungElementProbe::OperandTexts(*kvx)[i]);
        return texts;
    }
};
