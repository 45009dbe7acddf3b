#pragma once
// The basic instructions without operands, drawn as a labelled box: master control, jumps, the
// single-output edge instructions, END, NOP, the label return, and the DUMMY placeholder that
// stands in for elements the program cannot keep.
#include "elements/basic/element_identity.h"
#include "elements/box_elements.h"

// Output-like boxes that must stand alone at the end of their rung.
class CStandAloneBox : public CBoxElements {
public:
    explicit CStandAloneBox(TWinPoint position) : CBoxElements(position) {}

    bool IsOutputEquivalent() const override;
    bool IsStandAloneCoil() const override;
    bool MustNotFollowLod() const override;
};

class CMasterControlSet : public CBoxElements {
    ELEMENT_IDENTITY
public:
    explicit CMasterControlSet(TWinPoint position) : CBoxElements(position) {}
    bool IsOutputEquivalent() const override;
};

class CMasterControlReset : public CStandAloneBox {
    ELEMENT_IDENTITY
public:
    explicit CMasterControlReset(TWinPoint position) : CStandAloneBox(position) {}
};

class CJump : public CBoxElements {
    ELEMENT_IDENTITY
public:
    explicit CJump(TWinPoint position) : CBoxElements(position) {}
    bool IsOutputEquivalent() const override;
};

class CJumpEnd : public CStandAloneBox {
    ELEMENT_IDENTITY
public:
    explicit CJumpEnd(TWinPoint position) : CStandAloneBox(position) {}
};

// The single-output boxes stand in series with contacts.
class CSot : public CBoxElements {
    ELEMENT_IDENTITY
public:
    explicit CSot(TWinPoint position) : CBoxElements(position) {}
    bool IsAndable() const override;
};

class CSotUp : public CBoxElements {
    ELEMENT_IDENTITY
public:
    explicit CSotUp(TWinPoint position) : CBoxElements(position) {}
    bool IsAndable() const override;
};

class CSotDown : public CBoxElements {
    ELEMENT_IDENTITY
public:
    explicit CSotDown(TWinPoint position) : CBoxElements(position) {}
    bool IsAndable() const override;
};

class CEnd : public CStandAloneBox {
    ELEMENT_IDENTITY
public:
    explicit CEnd(TWinPoint position) : CStandAloneBox(position) {}
};

// Two brackets without a name, in place of an element the program does not know any more.
class CDummy : public CBoxElements {
    ELEMENT_IDENTITY
public:
    explicit CDummy(TWinPoint position) : CBoxElements(position) {}

    void DisplayCoil(TCanvas* canvas, TWinPoint point, const ITagLookup* symbols,
                     CRungParameters* parameters) const override;
    void DisplayCoilName(TCanvas* canvas, TWinPoint point, const std::string& text,
                         CRungParameters* parameters) const override;
    bool OutputMustBeConnected() const override;
};

class CNop : public CStandAloneBox {
    ELEMENT_IDENTITY
public:
    explicit CNop(TWinPoint position) : CStandAloneBox(position) {}
};

class CLabelReturn : public CStandAloneBox {
    ELEMENT_IDENTITY
public:
    explicit CLabelReturn(TWinPoint position) : CStandAloneBox(position) {}
};
