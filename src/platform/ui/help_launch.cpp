/*
 * Turns a help request into a document on disk and a place within it. ResolveHelpRequest finds the
 * document by the help file's base name, picks an anchor from the command, context and keyword,
 * and keeps it only if the document's text holds that id. THelpTarget::Url then encodes the result
 * for a viewer. The documents are read afresh on each request; nothing is cached.
 */
#include "platform/ui/help_launch.h"

#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/system/paths.h"

namespace {

bool IsPlainUrlCharacter(unsigned char c)
{
    return std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~' || c == '/';
}

std::string HexByte(unsigned char c)
{
    static const char kDigits[] = "0123456789ABCDEF";
    return {kDigits[c >> 4], kDigits[c & 0x0F]};
}

bool EndsWithIgnoringCase(const std::string& text, const std::string& end)
{
    // Keeps the subtraction below from wrapping round when the text is shorter than the ending.
    if (text.size() < end.size())
        return false;
    for (std::size_t i = 0; i < end.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(text[text.size() - end.size() + i])) !=
            std::tolower(static_cast<unsigned char>(end[i])))
            return false;
    }
    return true;
}

} // namespace

std::string HelpTopicAnchor(int context)
{
    return context <= 0 ? std::string(kHelpContentsAnchor) : "topic-" + std::to_string(context);
}

std::string HelpInstructionAnchor(const std::string& mnemonic)
{
    // Mnemonics hold characters an id should not ("CMP>=", "A/D", "(D)"): each becomes _XX_.
    std::string anchor = "instr-";
    // A character outside letters and digits becomes an underscore and two hex digits, with no
    // closing underscore: "A/D" gives "instr-A_2FD". The underscore itself becomes "_5F", so two
    // different mnemonics cannot share an anchor.
    for (unsigned char c : mnemonic) {
        if (std::isalnum(c))
            anchor += static_cast<char>(c);
        else
            anchor += "_" + HexByte(c);
    }
    return anchor;
}

std::string HelpAnchorFor(const THelpRequest& request)
{
    switch (request.command) {
    case THelpCommand::Context:
        return HelpTopicAnchor(request.context);
    case THelpCommand::Search:
        return kHelpIndexAnchor;
    case THelpCommand::HelpOnHelp:
        return kHelpUsingAnchor;
    case THelpCommand::Contents:
    case THelpCommand::Quit:
        break;
    }
    return kHelpContentsAnchor;
}

std::string HelpDocumentBaseName(const std::string& helpFile)
{
    std::string base = helpFile;
    const auto slash = base.find_last_of("/\\");
    if (slash != std::string::npos)
        base = base.substr(slash + 1);
    // Searched after the folder is cut off, so a dot in a folder name does not count. Only the
    // last extension goes ("a.b.hlp" gives "a.b"), and a leading dot stays.
    const auto dot = base.rfind('.');
    if (dot != std::string::npos && dot > 0)
        base = base.substr(0, dot);
    return base;
}

std::string FindHelpDocument(const std::string& folder, const std::string& helpFile)
{
    const std::string base = HelpDocumentBaseName(helpFile);
    if (base.empty() || base == "." || base == "..")
        return {};
    std::string prefix = folder;
    if (!prefix.empty() && prefix.back() != '/')
        prefix += '/';
    // The order is the preference: an HTML document wins over a PDF of the same name. A file that
    // cannot be opened is passed over.
    for (const char* extension : {".html", ".htm", ".pdf"}) {
        const std::string path = FindFileIgnoringCase(prefix + base + extension);
        std::ifstream probe(path, std::ios::binary);
        if (probe)
            return path;
    }
    return {};
}

bool HelpDocumentHasAnchor(const std::string& document, const std::string& anchor)
{
    if (anchor.empty())
        return true;
    std::ifstream in(document, std::ios::binary);
    if (!in)
        return false;
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The closing quote is part of the search, so "topic-10" does not match "topic-1039". The
    // match is exact in case and expects double quotes.
    return text.find("id=\"" + anchor + "\"") != std::string::npos;
}

std::string THelpTarget::Url() const
{
    std::string url = "file://";
    for (unsigned char c : document) {
        if (IsPlainUrlCharacter(c))
            url += static_cast<char>(c);
        else
            url += "%" + HexByte(c);
    }
    if (!anchor.empty())
        url += "#" + anchor;
    return url;
}

std::optional<THelpTarget> ResolveHelpRequest(const std::string& folder, const THelpRequest& request)
{
    THelpTarget target;
    target.document = FindHelpDocument(folder, request.file);
    if (target.document.empty())
        return std::nullopt;
    // The error code form does not throw; on failure the path stays as it was found.
    std::error_code failed;
    const std::filesystem::path absolute = std::filesystem::absolute(target.document, failed);
    if (!failed)
        target.document = absolute.lexically_normal().string();
    if (!EndsWithIgnoringCase(target.document, ".pdf")) {
        std::string anchor = HelpAnchorFor(request);
        // A keyword that names an instruction opens its entry; any other the index. Help on an
        // instruction opens its own entry too, not the first entry of a context it shares (TIM
        // and TML of one family).
        if ((request.command == THelpCommand::Search || request.command == THelpCommand::Context) &&
            !request.keyword.empty()) {
            // For context 1039 with the keyword "TML", "instr-TML" is tried first, then
            // "topic-1039"; if the document has neither, the anchor stays empty.
            const std::string entry = HelpInstructionAnchor(request.keyword);
            if (HelpDocumentHasAnchor(target.document, entry))
                anchor = entry;
        }
        if (HelpDocumentHasAnchor(target.document, anchor))
            target.anchor = anchor;
    }
    return target;
}
