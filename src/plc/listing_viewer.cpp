#include "plc/listing_viewer.h"

#include <sys/stat.h>

#include "foundation/format.h"
#include "foundation/resource_strings.h"
#include "foundation/write_failure.h"
#include "platform/system/message_box.h"
#include "platform/ui/application.h"

namespace {

const int kErrorMessageCaptionString = 548;
const int kListingNotShownString = 9741;
const int kListingCaptionString = 9742;

} // namespace

bool OpenWrittenListing(bool written, const std::string& path)
{
    if (!written) {
        // With the reason the disk gave (a full disk, a write-protected listing).
        MessageBox(WriteFailureText(path), LoadResString(kErrorMessageCaptionString), mbOK, miError);
        return false;
    }
    // Where nothing could show the listing, the user still learns where it is.
    if (!Application()->OpenTextViewer(path))
        MessageBox(FormatText(LoadResString(kListingNotShownString), path), LoadResString(kListingCaptionString), mbOK,
                   miInformation);
    return true;
}

TFreshListing::TFreshListing(const std::string& path) : path_(path)
{
    struct stat info {};
    existed_ = !path_.empty() && ::stat(path_.c_str(), &info) == 0;
    before_ = {info.st_dev, info.st_ino};
}

bool TFreshListing::Written() const
{
    struct stat info {};
    if (path_.empty() || ::stat(path_.c_str(), &info) != 0)
        return false;
    return !existed_ || std::make_pair(info.st_dev, info.st_ino) != before_;
}
