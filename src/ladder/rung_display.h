#pragma once
// The sizes a rung answers from its display parameters: how many text and ladder lines it shows,
// its height in pixels and where its ladder area and ladder lines begin. The document lays its
// rungs out one below the other with them; the editor places its cursor with them.
//
// And the drawing of a rung: its comment lines, its ladder diagram (label, line numbers,
// selection and elements) and its instruction listing, on the screen or on a printed page, where
// a wide rung is printed in column ranges and the first page also lists the communication items
// and data-file records of its instructions.
#include <string>

class CMnemonic;
class CRung;
class CPlc;
class CSymbolTable;
class TCanvas;
struct TRect;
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
// canvas (may be null) receives the monitored values while monitoring. With `visible` (the part
// of the canvas the window shows), only what can reach into it is drawn: a repaint of a rung of
// a million cells costs the screenful.
void DisplayRung(CRung& rung, TCanvas* canvas, TCanvas* monitorCanvas, CSymbolTable* symbols,
                 long scrollTop, bool monitor, CPlc* plc, const TRect* visible = nullptr);
// On a printed page the rung's top lies at its start pixel plus offset, and the page shows the
// grid columns firstColumn .. firstColumn + columns - 1.
void DisplayRung(CRung& rung, TCanvas* canvas, CSymbolTable* symbols, long offset, int firstColumn,
                 int columns, bool monitor, CPlc* plc);

// The parts, each at its own top (pixels of the document or page, unscaled).
void DisplayRungComment(CRung& rung, TCanvas* canvas, int top);
void DisplayLadderDiagram(CRung& rung, TCanvas* canvas, TCanvas* monitorCanvas, int top, CSymbolTable* symbols,
                          bool monitor, const TRect* visible = nullptr);
void DisplayLadderDiagram(CRung& rung, TCanvas* canvas, int top, int firstColumn, int columns,
                          CSymbolTable* symbols, bool monitor);
void DisplayMnemonics(CRung& rung, TCanvas* canvas, int top, CSymbolTable* symbols, CPlc* plc,
                      const TRect* visible = nullptr);
// The communication items of the transmit, receive, character-display and macro instructions.
void DisplayTXDInstruction(CRung& rung, TCanvas* canvas, int top);
// The records of the data-file instructions.
void DisplayDFLTPInstruction(CRung& rung, TCanvas* canvas, int top);

// One line of the instruction listing: the address (blank on an operand line), the text and,
// when asked for, the code bytes in pairs.
std::string MnemonicListingLine(const CMnemonic& line, const std::string& text, int address, bool withMachineCode);
