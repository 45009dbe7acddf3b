#pragma once
// Where a help request leads. The help documents lie beside the program under the base name of
// the family's help file ("Dravon.hlp" is answered by "Dravon.html"), each topic under an anchor
// named after its help context, so every Help button, F1 and the Help menu open a page at a place.
#include <optional>
#include <string>

#include "platform/ui/backend.h"

// The anchor of a help context ("topic-1039"); context 0 and below are the contents.
std::string HelpTopicAnchor(int context);
// The anchor of an instruction by its mnemonic ("instr-CMP_3E_3D" for "CMP>="); the same rule
// for every document, so a page can link to an instruction of another family.
std::string HelpInstructionAnchor(const std::string& mnemonic);
// The fixed anchors every document has.
inline constexpr const char* kHelpContentsAnchor = "contents";
inline constexpr const char* kHelpIndexAnchor = "index";
inline constexpr const char* kHelpUsingAnchor = "using-help";

// The anchor a request asks for: its context's topic, the contents, the index (search) or the
// page on using help.
std::string HelpAnchorFor(const THelpRequest& request);

// The help file's base name without folder and extension ("/opt/v/JorvanC.hlp" -> "JorvanC").
std::string HelpDocumentBaseName(const std::string& helpFile);

// The document that answers a help file in the folder: base name + ".html", ".htm" or ".pdf",
// the spelling matched without regard to case. Empty when none is there.
std::string FindHelpDocument(const std::string& folder, const std::string& helpFile);

// True when the HTML document holds an element with that id.
bool HelpDocumentHasAnchor(const std::string& document, const std::string& anchor);

// The document and the place to open it at; the anchor is dropped where the document has no
// such place (a PDF, or a topic an older document lacks), so the page still opens at its top. A
// search for a keyword that names an instruction, or help at a context for a named instruction,
// opens that instruction's entry.
struct THelpTarget {
    std::string document;
    std::string anchor;
    // What the viewer is given: a file URL with the anchor as its fragment.
    std::string Url() const;
};
std::optional<THelpTarget> ResolveHelpRequest(const std::string& folder, const THelpRequest& request);
