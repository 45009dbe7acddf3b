/*
 * Words the message for a failed write. The one-argument form takes the recorded failure's number
 * only if its target is this very path, so another file's reason is not shown, and hands over to
 * the two-argument form, which picks the text.
 */
#include "foundation/write_failure.h"

#include <cerrno>
#include <cstring>

#include "foundation/format.h"
#include "foundation/resource_strings.h"
#include "platform/system/file.h"

namespace {
constexpr int kStrErrorWritingFile = 115;   // "Error writing file '%s'"
constexpr int kStrWriteProtected = 504;     // "%s is Write Protected. "
} // namespace

std::string WriteFailureText(const std::string& path)
{
    const TWriteFailure& failure = LastWriteFailure();
    return WriteFailureText(path, failure.target == path ? failure.number : 0);
}

std::string WriteFailureText(const std::string& path, int number)
{
    // EACCES can also come from the folder, so the file itself is asked before it is called write
    // protected.
    if (number == EACCES && IsWriteProtected(path)) {
        std::string text = FormatText(LoadResString(kStrWriteProtected), path);
        while (!text.empty() && text.back() == ' ')
            text.pop_back();
        return text;
    }
    std::string text = FormatText(LoadResString(kStrErrorWritingFile), path);
    if (number != 0)
        text += std::string("\n\n") + std::strerror(number);
    return text;
}
