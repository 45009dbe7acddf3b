/*
 * Builds the two dialogs and ties their controls to the call logic. TDialUp passes clicks and
 * timer ticks to logic_ and shows the status text it leaves, while TDialEntry edits the phone list
 * in a grid and saves it. The grid is the working copy of the list: it is filled from logic_ at
 * creation, and FillEntryList carries it back. The wait timer starts once the modem has taken the
 * dial commands and stops when the wait ends or the user cancels. RunDialUp shows the dialog and
 * takes the connected call out of it before it is destroyed.
 */
#include "plc/link/dial_up_form.h"

#include <cstring>

#include "foundation/resource_strings.h"
#include "plc/link/modem_properties.h"
#include "platform/system/file.h"
#include "platform/system/message_box.h"
#include "platform/system/paths.h"
#include "platform/ui/std_controls.h"
#include "platform/ui/string_grid.h"
#include "platform/ui/timer.h"

namespace {

const int kDialUpFormStrError = 77;
const int kStrDialTo = 726;
const int kStrPhoneNo = 727;
const int kStrPhoneListNotWritten = 9110;

} // namespace

// The slash is kept with the folder: "/data/plc.ini" gives "/data/" plus the list's file name. A
// settings path without a slash gives the bare file name, relative to the current directory.
std::string PhoneListPath()
{
    std::string ini = GetIniFileName();
    auto slash = ini.rfind('/');
    return (slash == std::string::npos ? std::string() : ini.substr(0, slash + 1)) + kPhoneListFileName;
}

// --- TDialEntry --------------------------------------------------------------------------------

TDialEntry::TDialEntry(TComponent* Owner, std::string phoneListPath) : TForm(Owner), path_(std::move(phoneListPath))
{
    SetName("DialEntry");
    SetCaption("Number Entry");
    SetBorderStyle(bsDialog);
    SetClientSize(400, 330);
    GrdEntry = CreateControl<TStringGrid>(this, "GrdEntry", 8, 8, 384, 250);
    GrdEntry->SetColCount(3);
    // One row more than the list holds, because grid row 0 carries the headings.
    GrdEntry->SetRowCount(kPhoneListRows + 1);
    GrdEntry->SetFixedCols(1);
    GrdEntry->SetFixedRows(1);
    // The columns take 40 + 179 + 134 = 353 of the grid's width of 384.
    GrdEntry->SetColWidths(0, 40);
    GrdEntry->SetColWidths(1, 179);
    GrdEntry->SetColWidths(2, 134);
    // Added to the options already set: goEditing lets the user type into cells, and goTabs makes
    // Tab move between them.
    GrdEntry->SetOptions(GrdEntry->Options() | goEditing | goTabs);
    // The hint is longer than the list is wide: it wraps onto a second line.
    LblHint = CreateControl<TLabel>(this, "LblHint", 8, 258, 384, 30);
    LblHint->SetAutoSize(false);
    LblHint->SetWordWrap(true);
    LblHint->SetCaption("Don't use ','(Cumma) in name. Format of phone number is as follow : 99-9999-9999");
    CmdOK = CreateControl<TButton>(this, "CmdOK", 232, 292, 75, 25);
    CmdOK->SetCaption("OK");
    CmdOK->SetDefault(true);
    // OK has no modal result of its own, unlike Cancel: the handler closes the dialog once the
    // list has been saved.
    CmdOK->OnClick = [this](TComponent* s) { CmdOKClick(s); };
    CmdCancel = CreateControl<TButton>(this, "CmdCancel", 316, 292, 75, 25);
    CmdCancel->SetCaption("Cancel");
    CmdCancel->SetCancel(true);
    CmdCancel->SetModalResult(mrCancel);
    OnCreate = [this](TComponent* s) { FormCreate(s); };
}

void TDialEntry::FormCreate(TComponent*)
{
    GrdEntry->SetCells(0, 0, "No.");
    GrdEntry->SetCells(1, 0, LoadResString(kStrDialTo));
    GrdEntry->SetCells(2, 0, LoadResString(kStrPhoneNo));
    for (int row = 1; row <= kPhoneListRows; ++row)
        GrdEntry->SetCells(0, row, std::to_string(row));
}

// Grid rows count from 1 below the headings and list rows from 0, so grid row 1 is list row 0.
// SetEntries uses the same shift, and the two must change together.
CPhoneList TDialEntry::Entries() const
{
    CPhoneList list;
    for (int row = 1; row <= kPhoneListRows; ++row)
        list.Row(row - 1) = {GrdEntry->Cells(1, row), GrdEntry->Cells(2, row)};
    return list;
}

// Blank entries are written too, so text left in a row by an earlier list is replaced.
void TDialEntry::SetEntries(const CPhoneList& list)
{
    for (int row = 1; row <= kPhoneListRows; ++row) {
        GrdEntry->SetCells(1, row, list.Row(row - 1).name);
        GrdEntry->SetCells(2, row, list.Row(row - 1).number);
    }
}

void TDialEntry::LoadEntries()
{
    // Starts from the grid's own rows because Load leaves those beyond the file's last line as
    // they were; from an empty list they would be blanked. When Load fails the grid is not
    // touched.
    CPhoneList list = Entries();
    if (list.Load(path_))
        SetEntries(list);
}

void TDialEntry::CmdOKClick(TComponent*)
{
    // The grid's editor may still hold the cell being typed; it is stored as it changes.
    if (!Entries().Save(path_)) {
        // The edits stay in the grid so that nothing typed is lost.
        // With the disk's reason (a full disk, a protected list).
        const int reason = LastWriteFailure().number;
        MessageBox(LoadResString(kStrPhoneListNotWritten) + path_ +
                       (reason != 0 ? std::string("\n\n") + std::strerror(reason) : std::string()),
                   LoadResString(kDialUpFormStrError), mbOK, miError, this);
        return;
    }
    SetModalResult(mrOk);
}

// --- TDialUp -----------------------------------------------------------------------------------

TDialUp::TDialUp(TComponent* Owner, std::string iniFile, std::string phoneListPath)
    : TForm(Owner), logic_(std::move(iniFile), phoneListPath)
{
    SetName("DialUp");
    SetCaption("Dialup");
    SetBorderStyle(bsDialog);
    SetClientSize(330, 170);
    Label2 = CreateControl<TLabel>(this, "Label2", 8, 8, 60, 16);
    Label2->SetCaption("Modem");
    CboModem = CreateControl<TComboBox>(this, "CboModem", 8, 26, 220, 24);
    CboModem->SetStyle(csDropDownList);
    CmdModem = CreateControl<TButton>(this, "CmdModem", 240, 24, 80, 25);
    CmdModem->SetCaption("Property");
    CmdModem->OnClick = [this](TComponent* s) { CmdModemClick(s); };
    Label1 = CreateControl<TLabel>(this, "Label1", 8, 56, 60, 16);
    Label1->SetCaption("Name");
    CboEnter = CreateControl<TComboBox>(this, "CboEnter", 8, 74, 220, 24);
    CboEnter->SetStyle(csDropDownList);
    CmdEnter = CreateControl<TButton>(this, "CmdEnter", 240, 72, 80, 25);
    CmdEnter->SetCaption("Entry");
    CmdEnter->OnClick = [this](TComponent* s) { CmdEnterClick(s); };
    CmdDial = CreateControl<TButton>(this, "CmdDial", 152, 108, 80, 25);
    CmdDial->SetCaption("Dialup");
    CmdDial->SetDefault(true);
    CmdDial->OnClick = [this](TComponent* s) { CmdDialClick(s); };
    CmdCancel = CreateControl<TButton>(this, "CmdCancel", 240, 108, 80, 25);
    CmdCancel->SetCaption("Cancel");
    CmdCancel->SetCancel(true);
    CmdCancel->OnClick = [this](TComponent* s) { CmdCancelClick(s); };
    LblMessage = CreateControl<TLabel>(this, "LblMessage", 8, 144, 312, 18);
    WaitTimer = CreateComponent<TTimer>("WaitTimer");
    WaitTimer->SetEnabled(false);
    // The interval and kTicksToTimeout together make the time limit: 300 ticks of 200 ms are 60
    // seconds. Changing one alone changes how long a call may take.
    WaitTimer->SetInterval(200);
    WaitTimer->OnTimer = [this](TComponent* s) { WaitTimerTimer(s); };
    // The path is moved away here, which is possible because logic_ already took its copy in the
    // initializer list.
    DialEntry = new TDialEntry(this, std::move(phoneListPath));
    OnCreate = [this](TComponent* s) { FormCreate(s); };
}

void TDialUp::FormCreate(TComponent*)
{
    // A failed set-up is just noted here; the controls are still filled, and RunDialUp reads the
    // flag before showing anything.
    ready_ = logic_.Setup();
    DialEntry->AfterConstruction();
    // Must come before FillEntryList, which copies the grid over the list in logic_: the other way
    // round, the list just loaded would be replaced by an empty grid.
    DialEntry->SetEntries(logic_.PhoneList());
    FillEntryList();
    // Names are added in the order of Modems(), so a position in the box is also the modem's
    // index. Sorting the box would break CmdModemClick and CmdDialClick.
    for (const auto& modem : logic_.Modems())
        CboModem->Items().Add(modem.name);
    if (CboModem->Items().Count() > 0)
        CboModem->SetItemIndex(0);
    LblMessage->SetCaption(logic_.StatusText());
}

void TDialUp::FillEntryList()
{
    logic_.PhoneList() = DialEntry->Entries();
    logic_.FillEntryList();
    CboEnter->Items().Clear();
    for (const auto& name : logic_.EntryNames())
        CboEnter->Items().Add(name);
    // Item 0 matches the first name, which logic_ has just chosen itself; -1 leaves nothing
    // selected when no entry can be dialled.
    CboEnter->SetItemIndex(CboEnter->Items().Count() > 0 ? 0 : -1);
}

// A modem's properties are its entries in the settings file: device, init string, speed.
void TDialUp::CmdModemClick(TComponent*)
{
    const int index = CboModem->ItemIndex();
    if (index < 0 || index >= static_cast<int>(logic_.Modems().size()))
        return;
    // The properties are edited on a copy, and the modem in logic_ changes only if
    // RunModemProperties answers true.
    TModemConfig modem = logic_.Modems()[static_cast<std::size_t>(index)];
    if (RunModemProperties(this, logic_.IniFile(), index, modem))
        logic_.UpdateModem(index, modem);
}

void TDialUp::CmdEnterClick(TComponent*)
{
    DialEntry->LoadEntries();
    DialEntry->ShowModal();
    FillEntryList();
}

void TDialUp::CmdDialClick(TComponent*)
{
    int index = CboEnter->ItemIndex();
    if (index < 0)
        return;
    // The choices reach logic_ at the click, not when the boxes change. SelectModem ignores an
    // index of -1, so the modem selected before then stays.
    logic_.ChooseName(CboEnter->Items().Strings(index));
    logic_.SelectModem(CboModem->ItemIndex());
    // The modem is dialled on the line; the dialog answers at once and waits for the call on its
    // timer once the modem has taken the commands.
    logic_.Dial([dialog = TStillThere<TDialUp>(this)](bool dialled) {
        TDialUp* self = dialog.Get();
        if (!self)
            return;
        // Started no earlier than this: a tick before the modem has accepted would answer
        // NotWaiting, and that stops the timer.
        if (dialled)
            self->WaitTimer->SetEnabled(true);
        self->ShowState();
    });
    ShowState();
}

void TDialUp::WaitTimerTimer(TComponent*)
{
    logic_.Tick([dialog = TStillThere<TDialUp>(this)](TDialTick tick) {
        TDialUp* self = dialog.Get();
        if (!self)
            return;
        self->ShowState();
        switch (tick) {
        // The timer is left running, and its next tick asks again.
        case TDialTick::Waiting:
            return;
        case TDialTick::Connected:
            self->WaitTimer->SetEnabled(false);
            // The call stays up and passes to the main window.
            self->SetModalResult(mrOk);
            return;
        // These three end the wait but leave the dialog open, so the user can pick another entry
        // and dial again.
        case TDialTick::NotWaiting:
        case TDialTick::Failed:
        case TDialTick::TimedOut:
            self->WaitTimer->SetEnabled(false);
            return;
        }
    });
}

void TDialUp::CmdCancelClick(TComponent*)
{
    // Stopped first, so no new read is sent for the call being ended. A read still on the line
    // comes back as NotWaiting, which does no more than stop the timer again.
    WaitTimer->SetEnabled(false);
    // The hang-up runs on the line; the dialog goes at once.
    logic_.Cancel();
    SetModalResult(mrCancel);
}

void TDialUp::ShowState()
{
    LblMessage->SetCaption(logic_.StatusText());
}

std::shared_ptr<THayesDialer> RunDialUp(TComponent* owner, const std::string& iniFile,
                                        const std::string& phoneListPath)
{
    auto dialog = MakeOwned<TDialUp>(owner, iniFile, phoneListPath);
    dialog->AfterConstruction();
    if (!dialog->Ready())
        return nullptr;
    dialog->ShowModal();
    // The call is moved out before the dialog is destroyed; left inside, it would be hung up by
    // the destructor of logic_.
    return dialog->TakeDialer();
}
