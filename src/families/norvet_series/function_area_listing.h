#pragma once
// The line layout shared by the function-area listings (".FAS") of the Norvet-series families: a
// label left-justified after one or two tabs, a value right-aligned, lines ended by CR LF. Each
// family gives its column widths; the Lumivex and Dravon listings share one layout.
#include <cstddef>
#include <string>

// String-table numbers every Norvet-series listing uses: the operand letters and the heads of
// the first lines.
namespace function_area_texts {
enum : int {
    sInputLetter = 7,
    sOutputLetter = 8,
    sRelayLetter = 9,
    sDataLetter = 10,
    sCounterLetter = 12,
    sShiftLetter = 14,
    sPlcType = 1490,
    sCapacity = 2136,
};
} // namespace function_area_texts

struct TFunctionAreaListingLayout {
    int headingTabs;           // tabs before a heading (level-1) label
    std::size_t headingWidth;  // its column
    int settingTabs;           // tabs before a setting (level-2) label
    std::size_t settingWidth;
    std::size_t valueWidth;    // the right-aligned value column
};

// "\t%-50s" for headings and settings, "%15s" for values.
inline constexpr TFunctionAreaListingLayout kNorvetListingLayout{1, 50, 1, 50, 15};
// "\t%-56s" for headings, "\t\t%-48s" for settings, "%16s" for values.
inline constexpr TFunctionAreaListingLayout kFamilyListingLayout{1, 56, 2, 48, 16};

class TFunctionAreaListingWriter {
public:
    explicit TFunctionAreaListingWriter(const TFunctionAreaListingLayout& layout) : m_layout(layout) {}

    // A heading label alone.
    void Heading(const std::string& label);
    // A heading label with a value in the value column.
    void HeadingValue(const std::string& label, const std::string& value);
    // A setting label, and its value in the value column.
    void Setting(const std::string& label, const std::string& value);
    // A setting label with no value column (a sub-heading, or a line the caller continues).
    void SettingLabel(const std::string& label);

    // Free text, and the end of the line.
    void Append(const std::string& part) { m_text += part; }
    void EndLine() { m_text += "\r\n"; }

    const std::string& Text() const { return m_text; }

    // "%-Ns" and "%Ns": padded to the width, never cut.
    static std::string PadRight(const std::string& part, std::size_t width);
    static std::string PadLeft(const std::string& part, std::size_t width);

private:
    TFunctionAreaListingLayout m_layout;
    std::string m_text;
};

// Writes a listing, replacing the file as a whole (a failed write leaves the previous file
// untouched). False when it could not be written completely.
bool WriteFunctionAreaListingFile(const std::string& fileName, const std::string& text);
