/*
 * Turns two folders fixed at compile time into run-time path strings.
 */
#include "support/source_paths.h"

std::string SourcePath(const std::string& relative)
{
    return std::string(VARNOLT_SOURCE_DIR) + "/" + relative;
}

std::string HelpFolder()
{
    return VARNOLT_HELP_DIR;
}
