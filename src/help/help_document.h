#pragma once
// The help documents, written from the program's own tables: one HTML page per help file of a
// family (the Kvx models share theirs by group), and the main window's page, which leads to them.
// Every instruction has its entry under its mnemonic's anchor and its help context's anchor,
// every edit dialog its own anchor, every general topic its context's anchor.
#include <string>
#include <vector>

struct THelpDocumentText {
    std::string fileName;   // "Dravon.html"
    std::string title;
    std::string html;
};

// The element makers and edit dialogs must be registered first (as at start-up).
std::vector<THelpDocumentText> BuildHelpDocuments();

// Writes every document into the folder, each replacing its old copy whole. False with the reason
// when one cannot be written.
bool WriteHelpDocuments(const std::string& folder, std::string& error);

// The base name of the main window's help file, whose page is the index of all the others.
inline constexpr const char* kMainHelpDocument = "DravonJ";
