#pragma once
// The string table: every user-visible text, by number. The texts are compiled into the program
// from resources/strings/*.txt and parsed once, on first use.
#include <map>
#include <string>
#include <string_view>
#include <vector>

// The text with that number; the empty text when the table has no such entry.
std::string LoadResString(int id);

// Parses one string-table file into table (the format is described in resource_strings.cpp).
// Malformed lines and numbers already in table are skipped and described in problems as
// "file:line: what"; the first text of a number stays.
void ParseStringTable(std::string_view text, const std::string& fileName, std::map<int, std::string>& table,
                      std::vector<std::string>& problems);

// Every number in the compiled-in table, with its text.
const std::map<int, std::string>& ResourceStringTable();
