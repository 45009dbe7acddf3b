#pragma once
// The message dialog of the system: a picture, a caption and a heading from the string table, a
// message text and a Help button. The boxes go through the message service
// (platform/system/message_box.h); the window layer's service draws the picture and heading.
#include <string>

// Pictures of the message dialog.
inline constexpr int kMessageBitmapQuestion = 5554;
inline constexpr int kMessageBitmapError = 5555;
inline constexpr int kMessageBitmapWarning = 5556;
inline constexpr int kMessageBitmapSuccess = 5557;

// The help file every message dialog passes on.
inline constexpr const char kMessageHelpFile[] = "DravonJ.hlp";

// Owned by the main window.
int ShowResMessage(int bitmapId, int captionId, int headingId, int textId, int helpContext);
int ShowTextMessage(int bitmapId, int captionId, int headingId, const std::string& text, int helpContext);
// Owned by the given form.
int ShowResMessageFor(const void* owner, int bitmapId, int captionId, int headingId, int textId, int helpContext);
int ShowTextMessageFor(const void* owner, int bitmapId, int captionId, int headingId, const std::string& text,
                       int helpContext);
