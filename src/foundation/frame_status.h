#pragma once
// The main window's one-line status text. The document model reports its reading progress here;
// the main window installs the handler that shows it. Without one the text is only kept.
#include <functional>
#include <string>

void SetFrameStatusText(const std::string& text);
const std::string& GetFrameStatusText();

// An empty handler leaves the text only kept.
void SetFrameStatusHandler(std::function<void(const std::string&)> handler);
