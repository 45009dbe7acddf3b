/*
 * Builds a listing in memory as text in fixed columns and writes finished text to disk in one
 * step. The line methods indent with tabs, pad to the widths in m_layout and append to the one
 * m_text, so the order of calls is the order of the output.
 */
#include "families/norvet_series/function_area_listing.h"

#include "platform/system/file.h"

void TFunctionAreaListingWriter::Heading(const std::string& label)
{
    m_text.append(static_cast<std::size_t>(m_layout.headingTabs), '\t');
    m_text += PadRight(label, m_layout.headingWidth);
    EndLine();
}

void TFunctionAreaListingWriter::HeadingValue(const std::string& label, const std::string& value)
{
    m_text.append(static_cast<std::size_t>(m_layout.headingTabs), '\t');
    m_text += PadRight(label, m_layout.headingWidth);
    m_text += PadLeft(value, m_layout.valueWidth);
    EndLine();
}

void TFunctionAreaListingWriter::Setting(const std::string& label, const std::string& value)
{
    m_text.append(static_cast<std::size_t>(m_layout.settingTabs), '\t');
    m_text += PadRight(label, m_layout.settingWidth);
    m_text += PadLeft(value, m_layout.valueWidth);
    EndLine();
}

// Leaves the line open: without a later EndLine the next label lands on this same line.
void TFunctionAreaListingWriter::SettingLabel(const std::string& label)
{
    m_text.append(static_cast<std::size_t>(m_layout.settingTabs), '\t');
    m_text += PadRight(label, m_layout.settingWidth);
}

std::string TFunctionAreaListingWriter::PadRight(const std::string& part, std::size_t width)
{
    // Width counts bytes, and a 50-byte label in a 48-wide column stays whole and pushes the value
    // right.
    return part.size() < width ? part + std::string(width - part.size(), ' ') : part;
}

std::string TFunctionAreaListingWriter::PadLeft(const std::string& part, std::size_t width)
{
    return part.size() < width ? std::string(width - part.size(), ' ') + part : part;
}

bool WriteFunctionAreaListingFile(const std::string& fileName, const std::string& text)
{
    TAtomicFile file(fileName);
    if (!file.Open())
        return false;
    // A short write returns before Commit, which alone completes the replacement.
    if (file.File().Write(text.data(), text.size()) != text.size())
        return false;
    return file.Commit();
}
