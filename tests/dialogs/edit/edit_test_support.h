#pragma once
// A ladder with a PLC of the family a test names and a small tag table, the headless backend with
// scripted message boxes, and the steps of running an element's dialog as the user does.
#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "families/norvet/norvet_models.h"
#include "families/norvet/norvet_series_plc.h"
#include "families/tesrin/tesrin.h"
#include "elements/element_registry.h"
#include "ladder/ladder.h"
#include "ladder/rung.h"
#include "ladder/symbol_table.h"
#include "dialogs/edit/operand_fields.h"
#include "elements/element_edit_dialog.h"
#include "elements/rung_element.h"
#include "platform/system/message_box.h"
#include "platform/ui/application.h"
#include "platform/ui/form.h"
#include "platform/ui/headless_backend.h"
#include "platform/ui/user_input.h"
#include "plc/main_window_services.h"
#include "plc/operand.h"
#include "support/application_probe.h"
#include "support/scripted_message_boxes.h"

// A family that accepts every operand in allocation-number form, so that the dialog's own checks
// are the ones that refuse.
template <class TFamilyPlc>
class TLenient : public TFamilyPlc {
public:
    bool IsOperandValid(CSymbolTable*, int n, CRungElement* element, std::string& error, bool) override
    {
        return element && IsOperandValid(n, element->GetCoilType(), element->GetOperand(n), error);
    }
    bool IsOperandValid(int, unsigned short, const std::string& text, std::string& error) override
    {
        if (COperand(text).HasAllocationNumberForm())
            return true;
        error = "not an operand";
        return false;
    }
    bool IsAllocationNumberValid(const std::string& text) override
    {
        return COperand(text).HasAllocationNumberForm();
    }
    unsigned char GetValidDataType(unsigned int coilType) override
    {
        return dataTypes >= 0 ? static_cast<unsigned char>(dataTypes) : TFamilyPlc::GetValidDataType(coilType);
    }
    int dataTypes = -1;   // the coil table's answer when set
};

enum class TModelChoice { Norvet, Halvic, Lumivex };

inline const char* FamilyName(TModelChoice family)
{
    switch (family) {
    case TModelChoice::Norvet: return "Norvet";
    case TModelChoice::Halvic: return "Halvic";
    case TModelChoice::Lumivex: return "Lumivex";
    }
    return "?";
}

inline std::unique_ptr<CPlc> NewPlcOf(TModelChoice family)
{
    switch (family) {
    case TModelChoice::Norvet: return NewNorvet();
    case TModelChoice::Halvic: return NewHalvic();
    case TModelChoice::Lumivex: return NewTesrin();
    }
    return nullptr;
}

// The tag pick of F2, answering what the test sets and noting what it was asked.
class TScriptedPicker : public ITagPicker {
public:
    TScriptedPicker() : previous_(SetTagPicker(this)) {}
    ~TScriptedPicker() override { SetTagPicker(previous_); }
    std::string BrowseTagName(TForm*, CLadder*, const std::string& text) override
    {
        asked.push_back("tag:" + text);
        return answer;
    }
    std::string BrowseAllocationNumber(TForm*, CLadder*, const std::string& text) override
    {
        asked.push_back("number:" + text);
        return answer;
    }
    std::string answer;
    std::vector<std::string> asked;

private:
    ITagPicker* previous_;
};

// No picker for as long as it lives, whatever an earlier test (one that made the editor's
// windows, which install the tag browser) left installed.
class TNoTagPicker {
public:
    TNoTagPicker() : previous_(SetTagPicker(nullptr)) {}
    ~TNoTagPicker() { SetTagPicker(previous_); }
    TNoTagPicker(const TNoTagPicker&) = delete;
    TNoTagPicker& operator=(const TNoTagPicker&) = delete;

private:
    ITagPicker* previous_;
};

// The dialogs open from the active ladder window: its PLC is the document's (the Lumivex operand
// ranges follow that window's model).
class TDocumentWindowServices : public TPlainMainWindowServices {
public:
    explicit TDocumentWindowServices(const std::unique_ptr<CLadder>& ladder) : ladder_(ladder) {}
    CPlc* GetActiveLadderPlc() override { return ladder_ ? ladder_->GetPlc() : nullptr; }

private:
    const std::unique_ptr<CLadder>& ladder_;
};

class EditDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Headless().Reset();
        TApplicationProbe::ResetState(*Application());
        SetMainWindowServices(&services_);
        UseFamily(TModelChoice::Norvet);
    }

    void TearDown() override
    {
        SetMainWindowServices(nullptr);
        EXPECT_EQ(Headless().PendingModalScripts(), 0);
        TApplicationProbe::ResetState(*Application());
        Headless().Reset();
    }

    // A fresh document of that family with the tag table every test starts from.
    void UseFamily(TModelChoice family)
    {
        ladder = std::make_unique<CLadder>();
        ladder->SetPlc(NewPlcOf(family));
        symbols = ladder->GetSymbolTable();
        symbols->Add("START", "start button", "I0001");
        symbols->Add("LAMP", "run lamp", "Q0002");
        symbols->Add("COUNT", "", "D0010");
    }

    // An element of the code placed in the current rung at the cursor, as the editor places one
    // before it opens the dialog.
    CRungElement* Place(int coilType, const std::string& operand = std::string(), TWinPoint at = TWinPoint(1, 0))
    {
        std::unique_ptr<CRungElement> ownedE = MakeRungElement(coilType, at);
        CRungElement* e = ownedE.get();
        EXPECT_NE(e, nullptr) << coilType;
        if (!e)
            return nullptr;
        if (!operand.empty())
            e->SetOperand(0, operand);
        EXPECT_TRUE(ladder->GetCurrentRung()->AddRungElement(std::move(ownedE)));
        ladder->SetCurrentInPos(at);
        return e;
    }

    // Edits the element as the editor does (the rung's edit operation) while the script acts as
    // the user on the dialog of that name. Answers the code handed back, 0 when cancelled.
    template <class TDialog>
    int Edit(CRungElement* element, const std::string& formName, std::function<void(TDialog&)> script)
    {
        Headless().ExpectModal(formName, [script](TForm& form) { script(static_cast<TDialog&>(form)); });
        return ladder->GetCurrentRung()->EditObject(nullptr, element, symbols, ladder.get());
    }

    std::string Focused(TForm& form) const
    {
        return form.ActiveControl() ? form.ActiveControl()->Name() : std::string();
    }

    std::unique_ptr<CLadder> ladder;
    CSymbolTable* symbols = nullptr;
    TScriptedMessageBoxes boxes;
    TDocumentWindowServices services_{ladder};
};
