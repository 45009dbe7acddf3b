#pragma once

#include <string>

// Where the clone's files and the build's help pages lie. Only this file's unit is compiled with
// the two folders: every other unit of the tests is the same text in every clone, so the compiler
// cache serves a fresh clone's build.
std::string SourcePath(const std::string& relative);
std::string HelpFolder();
