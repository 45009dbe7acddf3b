#pragma once
// The sizes a rung answers from its display parameters: how many text and ladder lines it shows,
// its height in pixels and where its ladder area and ladder lines begin. The document lays its
// rungs out one below the other with them; the editor places its cursor with them.
class CRung;
class CPlc;
class CSymbolTable;
class TCanvas;
struct TWinPoint;

int NumberOfRungCommentLinesToDisplay(const CRung& rung);
int NumberOfLadderLinesToDisplay(const CRung& rung);
int NumberOfMnemonicLinesToDisplay(const CRung& rung);
int CharacterLinesPerLadderLine(const CRung& rung);
int CharacterLinesInRung(const CRung& rung);
int TotalLinesInRung(const CRung& rung);
int GetRungSizeInPixels(const CRung& rung);
int OffsetToLadderArea(const CRung& rung);
int GetStartingPixelOfLadderLine(const CRung& rung, int line);
int TopOfCoil(const CRung& rung, TWinPoint point);

// Drawing. On the screen the rung's top lies at its start pixel minus scrollTop; the monitor
// canvas (may be null) receives the monitored values while monitoring.
void DisplayRung(CRung& rung, TCanvas* canvas, TCanvas* monitorCanvas, CSymbolTable* symbols,
                 long scrollTop, bool monitor, CPlc* plc);
// On a printed page the rung's top lies at its start pixel plus offset, and the page shows the
// grid columns firstColumn .. firstColumn + columns - 1.
void DisplayRung(CRung& rung, TCanvas* canvas, CSymbolTable* symbols, long offset, int firstColumn,
                 int columns, bool monitor, CPlc* plc);
