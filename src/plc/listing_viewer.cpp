#include "plc/listing_viewer.h"

#include "foundation/format.h"
#include "foundation/resource_strings.h"
#include "platform/system/message_box.h"
#include "platform/ui/application.h"

namespace {

const int kErrorWritingFileString = 115;
const int kErrorMessageCaptionString = 548;
const int kListingNotShownString = 9741;
const int kListingCaptionString = 9742;

} // namespace

bool OpenWrittenListing(bool written, const std::string& path)
{
    if (!written) {
        std::string text = LoadResString(kErrorWritingFileString);
        const std::string::size_type at = text.find("%s");
        if (at != std::string::npos)
            text.replace(at, 2, path);
        MessageBox(text, LoadResString(kErrorMessageCaptionString), mbOK, miError);
        return false;
    }
    // Where nothing could show the listing, the user still learns where it is.
    if (!Application()->OpenTextViewer(path))
        MessageBox(FormatText(LoadResString(kListingNotShownString), path), LoadResString(kListingCaptionString), mbOK,
                   miInformation);
    return true;
}
