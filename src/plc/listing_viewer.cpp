#include "plc/listing_viewer.h"

#include "foundation/resource_strings.h"
#include "platform/system/message_box.h"
#include "platform/ui/application.h"

namespace {

const int kErrorWritingFileString = 115;
const int kErrorMessageCaptionString = 548;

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
    Application()->OpenTextViewer(path);
    return true;
}
