/*
 * Swaps the window's caption when the reading state flips, saving the window's own caption when
 * reading stops and putting it back when reading resumes.
 */
#include "dialogs/online/monitored_title.h"

#include "foundation/format.h"
#include "foundation/resource_strings.h"
#include "platform/ui/form.h"

namespace {
constexpr int kStrNotMonitored = 9677;
} // namespace

bool TMonitoredTitle::Show(TForm& window, bool read)
{
    if (read == shownRead_)
        return false;
    shownRead_ = read;
    if (read) {
        window.SetCaption(own_);
    } else {
        own_ = window.Caption();
        window.SetCaption(FormatText(LoadResString(kStrNotMonitored), own_));
    }
    return true;
}
