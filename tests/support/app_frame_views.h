#pragma once
// The main window as its user sees it: the recent files the File menu lists, the tool bar it
// shows, its splash window, and a scope that puts dialog makers in place.
#include <string>
#include <utility>
#include <vector>

#include "app/frame_dialogs.h"
#include "app/mdi_frame.h"
#include "app/splash.h"
#include "platform/ui/ext_controls.h"
#include "platform/ui/menus.h"
#include "platform/ui/user_input.h"

// The files the File menu lists when it opens, newest first (its items read "&N name").
inline std::vector<std::string> RecentFileEntries(TMDIFrame& frame)
{
    TUserInput::OpenMenu(*frame.File1);
    std::vector<std::string> files;
    for (int i = 0; i < frame.File1->Count(); ++i) {
        const std::string& caption = frame.File1->Items(i)->Caption();
        const std::string prefix = "&" + std::to_string(static_cast<int>(files.size()) + 1) + " ";
        if (caption.compare(0, prefix.size(), prefix) == 0)
            files.push_back(caption.substr(prefix.size()));
    }
    return files;
}

// The tool bar shown: 0 short, 1 long, 2 monitoring; -1 for none.
inline int ShownToolBar(const TMDIFrame& frame)
{
    const TToolBar* bars[] = {frame.shortBar, frame.longBar, frame.monitorBar};
    for (int i = 0; i < 3; ++i)
        if (bars[i]->Visible())
            return i;
    return -1;
}

// The splash window the main window owns while it starts; null once it is gone.
inline TSprash* OwnedSplash(const TMDIFrame& frame)
{
    for (int i = 0; i < frame.ComponentCount(); ++i)
        if (auto* splash = dynamic_cast<TSprash*>(frame.Components(i)))
            return splash;
    return nullptr;
}

// Puts dialog makers in place for a scope and the previous ones back at its end.
class TFrameDialogMakersScope {
public:
    explicit TFrameDialogMakersScope(TFrameDialogMakers makers) : previous_(GetFrameDialogMakers())
    {
        SetFrameDialogMakers(std::move(makers));
    }
    ~TFrameDialogMakersScope() { SetFrameDialogMakers(std::move(previous_)); }
    TFrameDialogMakersScope(const TFrameDialogMakersScope&) = delete;
    TFrameDialogMakersScope& operator=(const TFrameDialogMakersScope&) = delete;

private:
    TFrameDialogMakers previous_;
};
