#pragma once
// CRungParameters: how a ladder is laid out and drawn (font, character height, element cell
// size, text lines around each ladder line, what is shown, where the right power rail stands,
// colours). Loaded from the settings file when made; written back only by Save.
#include <cstdint>
#include <string>

#include "platform/graphics/geometry.h"
#include "platform/graphics/color.h"
#include "platform/graphics/drawing_tools.h"

class TCanvas;

class CRungParameters {
public:
    // Loads from the settings file that GetIniFileName names.
    CRungParameters();
    // Loads from the given settings file (documents and tests that keep their own).
    explicit CRungParameters(const std::string& iniFile);

    void Load();
    // Writes every value back; false when a write failed.
    bool Save() const;

    int GetCoilWidth() const { return coilWidth_; }
    int GetCoilHeight() const { return coilHeight_; }
    int GetLineWidth() const { return lineWidth_; }
    int GetCommentLines() const { return commentLines_; }
    int GetLadderSeparatorLines() const { return ladderSeparatorLines_; }
    int GetRungSeparatorLines() const { return rungSeparatorLines_; }
    // Kept in the settings file with the others; the drawing does not use it.
    int GetCommentWidth() const;
    double GetCharacterHeight() const { return characterHeight_; }
    int GetCoilNameLines() const { return 1; }
    // trunc(coil height + character height x (comment lines + name line + separator lines)).
    int GetLadderLineHeight() const;
    // The grid's left margin: (coil width, 0).
    TWinPoint GetColumnStep() const { return TWinPoint(coilWidth_, 0); }
    int GetRprColumn() const { return rprColumn_; }
    bool GetRprFixed() const { return rprFixed_; }
    TWinPoint GetClientSize() const { return clientSize_; }
    int GetPrintColumnsPerPage() const { return printColumnsPerPage_; }
    const std::string& GetIniFile() const { return iniFile_; }

    // Sizes below 1 would break the drawing and the hit tests; the setters keep at least 1.
    void SetCoilHeight(int value);
    void SetCoilWidth(int value);
    void SetLineWidth(int value);
    void SetCommentLines(int value);
    void SetCommentWidth(int value);
    // Marked "the tests' own", as every such member: defined in tests/support/members.
    void SetLadderSeparatorLines(int value);   // the tests' own
    void SetRungSeparatorLines(int value);     // the tests' own
    // Both also update the process-wide copies that element sizing reads.
    void SetRprColumn(int column);
    void SetRprFixed(bool fixed);
    void SetClientSize(TWinPoint size) { clientSize_ = size; }
    void SetPrintColumnsPerPage(int columns) { printColumnsPerPage_ = columns; }
    void SetCharacterHeight(double height);   // the tests' own

    bool GetShowLadderDiagram() const { return showLadderDiagram_; }
    void SetShowLadderDiagram(bool on) { showLadderDiagram_ = on; }
    bool GetShowRungComment() const { return showRungComment_; }
    void SetShowRungComment(bool on) { showRungComment_ = on; }
    bool GetShowMnemonics() const { return showMnemonics_; }
    void SetShowMnemonics(bool on) { showMnemonics_ = on; }
    bool GetShowTagName() const { return showTagName_; }
    void SetShowTagName(bool on) { showTagName_ = on; }
    bool GetShowAllocationNumber() const { return showAllocationNumber_; }
    void SetShowAllocationNumber(bool on) { showAllocationNumber_ = on; }
    bool GetContinuousRung() const { return continuousRung_; }
    void SetContinuousRung(bool on) { continuousRung_ = on; }
    bool GetShowMachineCode() const { return showMachineCode_; }

    TColor GetRungLabelColor() const { return rungLabelColor_; }
    TColor GetLineNumberColor() const { return lineNumberColor_; }
    TColor GetCommentedRungColor() const { return commentedRungColor_; }
    TColor GetLineColor() const { return lineColor_; }
    TColor GetRungCommentColor() const { return rungCommentColor_; }
    TColor GetCommentColor() const { return commentColor_; }
    TColor GetSymbolColor() const { return symbolColor_; }
    TColor GetCoilNameColor() const { return coilNameColor_; }
    TColor GetMnemonicColor() const { return mnemonicColor_; }
    void SetLineColor(TColor c) { lineColor_ = c; }
    void SetCommentColor(TColor c) { commentColor_ = c; }
    void SetSymbolColor(TColor c) { symbolColor_ = c; }
    void SetCoilNameColor(TColor c) { coilNameColor_ = c; }

    // The ladder font is the ladder window's: the window that shows the document attaches its
    // ladder image's font, which takes the face and size the settings give. A document that no
    // window shows (printing, conversion, tests) draws with a font made from the settings.
    TFont* GetFont() { return font_ ? font_ : &settingsFont_; }
    const TFont* GetFont() const { return font_ ? font_ : &settingsFont_; }
    // The window's font (not owned; it outlives the document its window holds). Null detaches.
    void AttachFont(TFont* font);
    bool HasAttachedFont() const;   // the tests' own
    // Takes the given font's name and point size into the ladder font.
    void SetFont(const TFont& font);

    // Character height from the font on the canvas (its pixel height).
    void SetCharacterSizeFromCanvas(const TCanvas& canvas);
    // The same for a printer canvas, whose font is measured in printer pixels.
    void SetCharacterSizeFromScaledCanvas(TCanvas& canvas);

private:
    void Validate();

    TFont* font_ = nullptr;
    TFont settingsFont_;
    double characterHeight_ = 10.0;
    uint16_t rprColumn_ = 2;
    int coilHeight_ = 22;
    int coilWidth_ = 75;
    int commentLines_ = 1;
    int ladderSeparatorLines_ = 1;
    int lineWidth_ = 1;
    int rungSeparatorLines_ = 1;
    TWinPoint clientSize_{1, 1};
    std::string iniFile_;
    int commentWidth_ = 1;
    bool rprFixed_ = false;
    bool showLadderDiagram_ = true;
    bool showRungComment_ = true;
    bool showMnemonics_ = false;
    bool showMachineCode_ = false;
    bool showTagName_ = true;
    bool showAllocationNumber_ = false;
    bool continuousRung_ = false;
    TColor rungLabelColor_ = 255;
    TColor lineNumberColor_ = 0;
    TColor commentedRungColor_ = 12632256;
    TColor lineColor_ = 0;
    TColor rungCommentColor_ = 0;
    TColor commentColor_ = 0;
    TColor symbolColor_ = 0;
    TColor coilNameColor_ = 0;
    TColor mnemonicColor_ = 0;
    int printColumnsPerPage_ = 0;
};

// The smallest right-rail column a fixed rail may stand on.
inline constexpr int kMinimumFixedRprColumn = 6;

// Process-wide copies of the right-rail settings of the parameter object loaded or changed last;
// element sizing reads them where no parameter object is at hand.
bool GetGlobalRprFixed();
int GetGlobalRprColumn();
void SetGlobalRprSettings(bool fixed, int column);
