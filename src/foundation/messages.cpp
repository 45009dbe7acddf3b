/*
 * Builds one-button message boxes from string-table numbers and passes them to the message
 * service. Calls by text number look the text up first, calls without an owner pass null, and all
 * of them end in ShowTextMessageFor, which fills the request and returns the service's answer
 * unchanged.
 */
#include "foundation/messages.h"

#include "foundation/resource_strings.h"
#include "platform/system/message_box.h"

namespace {

TMsgIcon IconOfBitmap(int bitmapId)
{
    // A number outside the four known pictures gives no icon, yet the request still carries that
    // number in bitmapId.
    switch (bitmapId) {
    case kMessageBitmapQuestion: return miQuestion;
    case kMessageBitmapError: return miError;
    case kMessageBitmapWarning: return miWarning;
    case kMessageBitmapSuccess: return miInformation;
    default: return miNone;
    }
}

} // namespace

int ShowTextMessageFor(const void* owner, int bitmapId, int captionId, int headingId, const std::string& text,
                       int helpContext)
{
    TMessageBoxRequest request;
    request.owner = owner;
    request.text = text;
    // Caption and heading travel both as text and as number; a number missing from the string
    // table gives an empty text here, not a failure.
    request.caption = LoadResString(captionId);
    request.captionId = captionId;
    request.buttons = mbOK;
    request.icon = IconOfBitmap(bitmapId);
    request.bitmapId = bitmapId;
    request.heading = LoadResString(headingId);
    request.headingId = headingId;
    request.helpContext = helpContext;
    request.helpFile = kMessageHelpFile;
    return ShowMessageBoxRequest(request);
}

int ShowResMessageFor(const void* owner, int bitmapId, int captionId, int headingId, int textId, int helpContext)
{
    return ShowTextMessageFor(owner, bitmapId, captionId, headingId, LoadResString(textId), helpContext);
}

int ShowResMessage(int bitmapId, int captionId, int headingId, int textId, int helpContext)
{
    return ShowResMessageFor(nullptr, bitmapId, captionId, headingId, textId, helpContext);
}

int ShowTextMessage(int bitmapId, int captionId, int headingId, const std::string& text, int helpContext)
{
    return ShowTextMessageFor(nullptr, bitmapId, captionId, headingId, text, helpContext);
}
