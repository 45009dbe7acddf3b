/*
 * Moves the ladder's layout settings between a settings file and the object that drawing code asks
 * for sizes. Load reads each value with a default, Validate raises those that are too small, and
 * the right-rail pair is then copied into two process-wide variables; Save writes the values back
 * through the same section and key numbers. Font access goes through GetFont, which yields the
 * attached window font or the object's own settingsFont_, so loading, saving and SetFont act on
 * whichever is current. Character height comes from a canvas font, not from the file.
 */
#include "foundation/rung_parameters.h"

#include "foundation/canvas_scale.h"
#include "foundation/settings.h"
#include "foundation/resource_strings.h"
#include "platform/graphics/canvas.h"
#include "platform/system/ini_file.h"
#include "platform/system/paths.h"

namespace {

// Section and key names in the string table.
enum : int {
    // These numbers must match the string table: the looked-up texts are the section and key names
    // in the file, so changing such a text makes Load miss values saved under the old name.
    sidShowAllocationNumber = 49,
    sidShowTagName = 50,
    sidCommentWidth = 51,
    sidRungSeparatorLines = 52,
    sidLineWidth = 53,
    sidLadderSeparatorLines = 54,
    sidCommentLines = 55,
    sidMachineCode = 57,
    sidMnemonics = 58,
    sidRungComment = 59,
    sidLadderDiagram = 60,
    sidRprColumn = 61,
    sidRprFixed = 62,
    sidCoilWidth = 63,
    sidCoilHeight = 64,
    sidCoilSection = 65,
    sidDisplaySection = 66,
    sidFontHeight = 70,
    sidFaceName = 71,
    sidFontSection = 72,
    sidContinuousRung = 698,
};

// Start values equal the rprFixed_ and rprColumn_ defaults in the class, so readers get the same
// answer before any object has loaded.
bool g_rprFixed = false;
int g_rprColumn = 2;

// Turns string-table numbers into section and key names for each read and write. It keeps only a
// reference to the file name, so it must not outlive that string; Load and Save use it as a local
// over iniFile_.
class TSettings {
public:
    explicit TSettings(const std::string& file) : file_(file) {}

    std::string Text(int section, int key, const std::string& defaultValue) const
    {
        return IniReadString(file_, LoadResString(section), LoadResString(key), defaultValue);
    }
    // The default is text because it takes the same path as a stored value: both go through
    // IniTextToInt.
    int Number(int section, int key, const char* defaultValue) const
    {
        return IniTextToInt(Text(section, key, defaultValue));
    }
    bool Write(int section, int key, const std::string& value) const
    {
        return IniWriteString(file_, LoadResString(section), LoadResString(key), value);
    }
    bool Write(int section, int key, int value) const { return Write(section, key, std::to_string(value)); }

private:
    const std::string& file_;
};

} // namespace

bool GetGlobalRprFixed() { return g_rprFixed; }
int GetGlobalRprColumn() { return g_rprColumn; }

void SetGlobalRprSettings(bool fixed, int column)
{
    g_rprFixed = fixed;
    g_rprColumn = column;
}

CRungParameters::CRungParameters() : CRungParameters(GetIniFileName()) {}

CRungParameters::CRungParameters(const std::string& iniFile) : iniFile_(iniFile)
{
    // iniFile_ must be set before this call, since Load reads from it.
    Load();
    printColumnsPerPage_ = 0;
}

void CRungParameters::Load()
{
    TSettings ini(iniFile_);
    TFont& font = *GetFont();
    font.SetName(ini.Text(sidFontSection, sidFaceName, GetFixedFontName()));
    // The sign selects the unit: 12 is taken as a size, while 0 or a negative value such as -16
    // goes in as a font height.
    int fontHeight = ini.Number(sidFontSection, sidFontHeight, "12");
    if (fontHeight < 1)
        font.SetHeight(fontHeight);
    else
        font.SetSize(fontHeight);
    // With a window font attached, the values above went into that font; the copy keeps
    // settingsFont_ level with it for a later AttachFont.
    if (font_)
        settingsFont_ = font;

    coilHeight_ = ini.Number(sidCoilSection, sidCoilHeight, "22");
    coilWidth_ = ini.Number(sidCoilSection, sidCoilWidth, "75");

    showLadderDiagram_ = ini.Number(sidDisplaySection, sidLadderDiagram, "1") != 0;
    showRungComment_ = ini.Number(sidDisplaySection, sidRungComment, "1") != 0;
    showMnemonics_ = ini.Number(sidDisplaySection, sidMnemonics, "0") != 0;
    (void)ini.Number(sidDisplaySection, sidMachineCode, "0");
    showMachineCode_ = false; // the machine-code column is never shown
    commentLines_ = ini.Number(sidDisplaySection, sidCommentLines, "1");
    ladderSeparatorLines_ = ini.Number(sidDisplaySection, sidLadderSeparatorLines, "1");
    lineWidth_ = ini.Number(sidDisplaySection, sidLineWidth, "1");
    rungSeparatorLines_ = ini.Number(sidDisplaySection, sidRungSeparatorLines, "1");
    commentWidth_ = ini.Number(sidDisplaySection, sidCommentWidth, "1");
    showTagName_ = ini.Number(sidDisplaySection, sidShowTagName, "1") != 0;
    showAllocationNumber_ = ini.Number(sidDisplaySection, sidShowAllocationNumber, "0") != 0;
    rprFixed_ = ini.Number(sidDisplaySection, sidRprFixed, "0") != 0;
    // The stored column counts only for a fixed rail; otherwise the column is 2 whatever the file
    // says. The clamp comes before the narrowing to 16 bits, where 65536 would otherwise wrap to
    // 0.
    int column = rprFixed_ ? ini.Number(sidDisplaySection, sidRprColumn, "6") : 2;
    rprColumn_ = static_cast<uint16_t>(column < 0 ? 0 : (column > 0xFFFF ? 0xFFFF : column));
    continuousRung_ = ini.Number(sidDisplaySection, sidContinuousRung, "0") != 0;

    // Validate must run before the global copy, so that a fixed rail stored at column 3 is
    // published as 6.
    Validate();
    SetGlobalRprSettings(rprFixed_, rprColumn_);
}

void CRungParameters::Validate()
{
    // A hand-edited settings file must not give sizes that later divide by zero or draw nothing.
    if (coilWidth_ < 1)
        coilWidth_ = 1;
    if (coilHeight_ < 1)
        coilHeight_ = 1;
    if (lineWidth_ < 1)
        lineWidth_ = 1;
    if (commentLines_ < 0)
        commentLines_ = 0;
    if (ladderSeparatorLines_ < 0)
        ladderSeparatorLines_ = 0;
    if (rungSeparatorLines_ < 0)
        rungSeparatorLines_ = 0;
    // Only a fixed rail has this minimum; the usual column 2 of a rail that is not fixed has to
    // stay below it.
    if (rprFixed_ && rprColumn_ < kMinimumFixedRprColumn)
        rprColumn_ = kMinimumFixedRprColumn;
}

bool CRungParameters::Save() const
{
    TSettings ini(iniFile_);
    // &= does not short-circuit, so a failed write does not stop the later ones; the result is
    // true only if every write succeeded.
    bool ok = true;
    ok &= ini.Write(sidCoilSection, sidCoilHeight, coilHeight_);
    ok &= ini.Write(sidCoilSection, sidCoilWidth, coilWidth_);
    ok &= ini.Write(sidDisplaySection, sidLadderDiagram, showLadderDiagram_ ? 1 : 0);
    ok &= ini.Write(sidDisplaySection, sidRungComment, showRungComment_ ? 1 : 0);
    ok &= ini.Write(sidDisplaySection, sidMnemonics, showMnemonics_ ? 1 : 0);
    // Load clears showMachineCode_ and the class has no setter for it, so this writes 0 over
    // whatever the file held.
    ok &= ini.Write(sidDisplaySection, sidMachineCode, showMachineCode_ ? 1 : 0);
    ok &= ini.Write(sidDisplaySection, sidCommentLines, commentLines_);
    ok &= ini.Write(sidDisplaySection, sidLadderSeparatorLines, ladderSeparatorLines_);
    ok &= ini.Write(sidDisplaySection, sidLineWidth, lineWidth_);
    ok &= ini.Write(sidDisplaySection, sidRungSeparatorLines, rungSeparatorLines_);
    ok &= ini.Write(sidDisplaySection, sidCommentWidth, commentWidth_);
    ok &= ini.Write(sidDisplaySection, sidShowTagName, showTagName_ ? 1 : 0);
    ok &= ini.Write(sidDisplaySection, sidShowAllocationNumber, showAllocationNumber_ ? 1 : 0);
    ok &= ini.Write(sidFontSection, sidFaceName, GetFont()->Name());
    ok &= ini.Write(sidFontSection, sidFontHeight, GetFont()->Size());
    ok &= ini.Write(sidDisplaySection, sidRprFixed, rprFixed_ ? 1 : 0);
    ok &= ini.Write(sidDisplaySection, sidRprColumn, static_cast<int>(rprColumn_));
    ok &= ini.Write(sidDisplaySection, sidContinuousRung, continuousRung_ ? 1 : 0);
    return ok;
}

int CRungParameters::GetLadderLineHeight() const
{
    // With the defaults this gives 22 + 10.0 x (1 + 1 + 1) = 52; at a character height of 10.5 the
    // sum 53.5 is cut to 53.
    double lines = commentLines_ + GetCoilNameLines() + ladderSeparatorLines_;
    return static_cast<int>(coilHeight_ + characterHeight_ * lines);
}

// This setter and the next three repeat Validate's lower limits, so a value changed at run time
// obeys the same bounds as a loaded one.
void CRungParameters::SetCoilHeight(int value) { coilHeight_ = value < 1 ? 1 : value; }
void CRungParameters::SetCoilWidth(int value) { coilWidth_ = value < 1 ? 1 : value; }
void CRungParameters::SetLineWidth(int value) { lineWidth_ = value < 1 ? 1 : value; }
void CRungParameters::SetCommentLines(int value) { commentLines_ = value < 0 ? 0 : value; }
int CRungParameters::GetCommentWidth() const { return commentWidth_; }
void CRungParameters::SetCommentWidth(int value) { commentWidth_ = value; }
void CRungParameters::SetRprColumn(int column)
{
    rprColumn_ = static_cast<uint16_t>(column < 0 ? 0 : (column > 0xFFFF ? 0xFFFF : column));
    // Publishing here keeps element sizing, which reads the process-wide copies, in step with this
    // object.
    SetGlobalRprSettings(rprFixed_, rprColumn_);
}

void CRungParameters::SetRprFixed(bool fixed)
{
    rprFixed_ = fixed;
    SetGlobalRprSettings(rprFixed_, rprColumn_);
}

// Settings flow into a font on attaching and back out on detaching, so a document keeps its face
// and height after its window lets go. Replacing one window font directly by another fills the new
// one from settingsFont_, not from the old font.
void CRungParameters::AttachFont(TFont* font)
{
    // Attaching the same font again must not overwrite it with the settings.
    if (font == font_)
        return;
    if (font) {
        // The window's font takes the face and size this document's settings gave.
        font->SetName(settingsFont_.Name());
        font->SetHeight(settingsFont_.Height());
    } else if (font_) {
        settingsFont_.SetName(font_->Name());
        settingsFont_.SetHeight(font_->Height());
    }
    font_ = font;
}

void CRungParameters::SetFont(const TFont& font)
{
    TFont& ladderFont = *GetFont();
    ladderFont.SetName(font.Name());
    ladderFont.SetSize(font.Size());
    // Keeps the object's own copy level with the window's font, so the choice carries over to the
    // next font attached. With no window font, both names refer to settingsFont_ and this changes
    // nothing.
    settingsFont_.SetName(ladderFont.Name());
    settingsFont_.SetHeight(ladderFont.Height());
}

void CRungParameters::SetCharacterSizeFromCanvas(const TCanvas& canvas)
{
    // Font heights are negative here, so the sign is turned: -13 gives a character height of 13.0.
    characterHeight_ = -static_cast<double>(canvas.Font.Height());
}

void CRungParameters::SetCharacterSizeFromScaledCanvas(TCanvas& canvas)
{
    double scale = GetCanvasScale(&canvas);
    // Guards the division below; without a usable scale the height is taken as unscaled.
    if (scale <= 0)
        scale = 1.0;
    // A printer font of height -100 at scale 6.25 gives 16.0, bringing it back to the units of the
    // unscaled coil sizes it is added to.
    characterHeight_ = -static_cast<double>(canvas.Font.Height()) / scale;
}
