#pragma once
// The main window's services without a main window, keeping what they were told so that a test
// can read it back: how often the line turned busy or free, the online dialogs open, and the
// ladder menu's items shown.
#include <map>
#include <string>

#include "plc/main_window_services.h"
#include "support/network_services.h"

class TRecordingMainWindowServices : public TNetworkMainWindowServices {
public:
    void SetCommunicationBusy(bool busy) override
    {
        TPlainMainWindowServices::SetCommunicationBusy(busy);
        ++busyChanges_;
    }
    void BeginOnlineDialog() override { ++onlineDialogs_; }
    void EndOnlineDialog() override { --onlineDialogs_; }
    void SetLadderPopupItemVisible(const std::string& itemName, bool visible) override
    {
        popupItems_[itemName] = visible;
    }

    int OnlineDialogCount() const { return onlineDialogs_; }
    int BusyChanges() const { return busyChanges_; }
    // -1 when the item was never set, else 0 or 1.
    int PopupItemVisible(const std::string& itemName) const
    {
        const auto it = popupItems_.find(itemName);
        return it == popupItems_.end() ? -1 : (it->second ? 1 : 0);
    }

private:
    int busyChanges_ = 0;
    int onlineDialogs_ = 0;
    std::map<std::string, bool> popupItems_;
};
