#include "ladder/rung_display.h"

#include <cstdint>

#include "foundation/geometry.h"
#include "foundation/rung_parameters.h"
#include "ladder/mnemonic.h"
#include "ladder/rung.h"

int NumberOfRungCommentLinesToDisplay(const CRung& rung)
{
    return rung.GetRungParameters()->GetShowRungComment() ? rung.GetCommentLines() : 0;
}

int NumberOfLadderLinesToDisplay(const CRung& rung)
{
    return rung.GetRungParameters()->GetShowLadderDiagram() ? rung.GetLadderLines() : 0;
}

int NumberOfMnemonicLinesToDisplay(const CRung& rung)
{
    const CMnemonicList* list = rung.GetMnemonicList();
    if (!rung.GetRungParameters()->GetShowMnemonics() || !list)
        return 0;
    return list->GetItemsInContainer();
}

int CharacterLinesPerLadderLine(const CRung& rung)
{
    const CRungParameters* p = rung.GetRungParameters();
    return p->GetCommentLines() + p->GetCoilNameLines() + p->GetLadderSeparatorLines();
}

int CharacterLinesInRung(const CRung& rung)
{
    return CharacterLinesPerLadderLine(rung) * NumberOfLadderLinesToDisplay(rung) +
           NumberOfRungCommentLinesToDisplay(rung) + NumberOfMnemonicLinesToDisplay(rung);
}

int TotalLinesInRung(const CRung& rung)
{
    return NumberOfRungCommentLinesToDisplay(rung) +
           NumberOfLadderLinesToDisplay(rung) * (CharacterLinesPerLadderLine(rung) + 1) +
           NumberOfMnemonicLinesToDisplay(rung);
}

int GetRungSizeInPixels(const CRung& rung)
{
    const CRungParameters* p = rung.GetRungParameters();
    return static_cast<int>(p->GetCharacterHeight() * CharacterLinesInRung(rung) +
                            NumberOfLadderLinesToDisplay(rung) * p->GetCoilHeight());
}

int OffsetToLadderArea(const CRung& rung)
{
    return static_cast<int>(rung.GetRungParameters()->GetCharacterHeight() * NumberOfRungCommentLinesToDisplay(rung));
}

int GetStartingPixelOfLadderLine(const CRung& rung, int line)
{
    const CRungParameters* p = rung.GetRungParameters();
    int last = TotalLinesInRung(rung) - 1;
    if (line > last)
        line = last;
    if (line < 0)
        line = 0;
    int height = static_cast<uint16_t>(p->GetLadderLineHeight());
    return static_cast<int>(p->GetCharacterHeight() * (NumberOfRungCommentLinesToDisplay(rung) + p->GetCommentLines())) +
           line * height;
}

int TopOfCoil(const CRung& rung, TWinPoint point)
{
    const CRungParameters* p = rung.GetRungParameters();
    return static_cast<int>(rung.GetStartPixel() + GetStartingPixelOfLadderLine(rung, point.y) -
                            p->GetCharacterHeight() * p->GetCommentLines());
}

void DisplayRung(CRung&, TCanvas*, TCanvas*, CSymbolTable*, long, bool, CPlc*) {}

void DisplayRung(CRung&, TCanvas*, CSymbolTable*, long, int, int, bool, CPlc*) {}
