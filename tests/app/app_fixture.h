#pragma once
// A main window on the headless backend with its own settings file, scripted message boxes and a
// short splash wait; ladder windows and the frame are freed after each test.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/ladder_window.h"
#include "app/mdi_frame.h"
#include "editor/ladder_error.h"
#include "families/kvx/kvx_models.h"
#include "ladder/ladder.h"
#include "platform/system/ini_file.h"
#include "platform/system/message_box.h"
#include "platform/system/paths.h"
#include "platform/ui/application.h"
#include "platform/ui/headless_backend.h"
#include "platform/ui/menus.h"
#include "platform/ui/user_input.h"
#include "sim/sim_link.h"
#include "support/application_probe.h"
#include "support/scripted_message_boxes.h"
#include "support/settings_file.h"

// A Kvx-line PLC whose answers on the line the test sets.
class CScriptedPlc : public CJorvanC {
public:
    int IsRunning() override { return running; }
    int SelectDevice(int) override { return selects; }
    int running = 1;
    int selects = 1;
};

// A scripted PLC that records the owners its status window was asked for with (it makes none).
class CStatusWindowPlc : public CScriptedPlc {
public:
    IPlcWindow* CreatePLCStatusDialog(TForm* owner) override
    {
        owners.push_back(owner);
        return nullptr;
    }
    std::vector<TForm*> owners;
};

// A ladder window that holds a document, as the editor's window does.
class TDocumentWindow : public TPlainLadderWindow, public ILadderErrorOwner {
public:
    using TPlainLadderWindow::TPlainLadderWindow;
    CLadder* GetLadder() override { return ladder.get(); }
    void MoveCursorToPosition(int, TWinPoint) override {}
    void FocusLadder() override {}
    void ErrorListClosed() override {}
    std::unique_ptr<CLadder> ladder = std::make_unique<CLadder>();
};

class AppTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Headless().Reset();
        TApplicationProbe::ResetState(*Application());
        SetIniFileNameOverride(ini);
        SetLadderWindowMaker({});
    }

    void TearDown() override
    {
        if (frame)
            frame->Close();
        FreeFrame();
        SetLadderWindowMaker({});
        SetIniFileNameOverride("");
        TApplicationProbe::ResetState(*Application());
        Headless().Reset();
    }

    void WriteIni(const std::string& section, const std::string& key, const std::string& value)
    {
        ASSERT_TRUE(IniWriteString(ini, section, key, value));
    }

    std::string ReadIni(const std::string& section, const std::string& key, const std::string& missing = "?")
    {
        return IniReadString(ini, section, key, missing);
    }

    // Makes the main window as start-up does; arguments follow the program path.
    TMDIFrame& Start(std::vector<std::string> arguments = {}, bool activate = false)
    {
        TFrameOptions options;
        options.arguments.push_back("varnolt");
        options.arguments.insert(options.arguments.end(), arguments.begin(), arguments.end());
        options.splashWaitMs = 0;
        frame = Application()->CreateForm<TMDIFrame>(options);
        if (activate)
            frame->FormActivate();
        return *frame;
    }

    // A new document window made through File New and activated.
    TDocumentWindow& OpenDocumentWindow(TMDIFrame& f)
    {
        TDocumentWindow* window = nullptr;
        TLadderWindowMaker maker;
        maker.newWindow = [&window](IMainWindow&, const std::string& caption) {
            window = Application()->CreateForm<TDocumentWindow>(caption);
            window->Show();
            return window;
        };
        SetLadderWindowMaker(maker);
        f.FileNewExecute();
        SetLadderWindowMaker({});
        EXPECT_NE(window, nullptr);
        TUserInput::Activate(*window);
        return *window;
    }

    void FreeFrame()
    {
        if (!frame)
            return;
        while (frame->LadderWindowCount() > 0)
            TComponent::Free(frame->LadderWindow(0)->Form());
        TComponent::Free(frame);
        frame = nullptr;
        Application()->ProcessReleases();
    }

    // A Window menu as the ladder windows have it: its commands and a line, the list of windows
    // following them once the frame builds it. The owner frees it.
    static TMenuItem* WindowMenu(TForm& owner)
    {
        TMenuItem* menu = new TMenuItem(&owner);
        for (const char* caption : {"&Cascade", "-"}) {
            auto* item = new TMenuItem(&owner);
            item->SetCaption(caption);
            menu->Add(item);
        }
        return menu;
    }

    TTempFolder folder;
    std::string ini = folder.File("Varnolt.ini");
    TScriptedMessageBoxes boxes;
    TMDIFrame* frame = nullptr;
};
