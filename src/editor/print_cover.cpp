// The Cover Page dialog and its file.
#include "editor/print_cover.h"

#include <cstdint>
#include <cstring>
#include <sstream>

#include "editor/print_progress.h"
#include "foundation/format.h"
#include "foundation/resource_strings.h"
#include "foundation/write_failure.h"
#include "ladder/ladder.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/printer.h"
#include "platform/system/file.h"
#include "platform/system/message_box.h"
#include "platform/system/paths.h"
#include "platform/ui/application.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/std_controls.h"
#include "plc/plc.h"

namespace {

// A field this long or longer was never written by the dialog: the file is damaged there.
constexpr std::uint32_t kFieldLimit = 65536;

// Indexed like Fields(): label i is printed above the text of field i, so both must keep the same
// order.
const int kLabelStrings[TPrintCover::kFieldCount] = {716, 717, 718, 719, 720};

// The lines of a text, split at CR LF (or a lone LF).
std::vector<std::string> TextLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::string line;
    std::istringstream in(text);
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
    }
    // An empty text gives one empty line, so its field still takes a row on the page. A final line
    // break adds no line of its own.
    if (lines.empty())
        lines.emplace_back();
    return lines;
}

} // namespace

TPrintCover::TPrintCover(TComponent* owner) : TForm(owner)
{
    SetName("PrintCover");
    SetCaption("Cover Page");
    SetBorderStyle(bsDialog);
    SetPosition(poMainFormCenter);
    SetClientSize(576, 290);
    Font().SetName("MS Sans Serif");
    Font().SetHeight(-11);

    // Addresses of the members, so that the loop can store each new label in its own; the tops
    // repeat the y of the fields made below.
    TLabel** labels[] = {&Label1, &Label2, &Label3, &Label4, &Label5};
    const char* captions[] = {"Program Name:", "Program Number:", "Date:", "Author:", "Memo:"};
    const int tops[] = {12, 52, 80, 108, 148};
    for (int i = 0; i < kFieldCount; ++i) {
        *labels[i] = CreateControl<TLabel>(this, FormatText("Label%d", i + 1), 8, tops[i] + 3, 108, 13);
        (*labels[i])->SetCaption(captions[i]);
    }
    MemProgramName = CreateControl<TMemo>(this, "MemProgramName", 120, 12, 345, 33);
    TxtProgramNo = CreateControl<TEdit>(this, "TxtProgramNo", 120, 52, 345, 21);
    TxtDate = CreateControl<TEdit>(this, "TxtDate", 120, 80, 345, 21);
    MemAuthor = CreateControl<TMemo>(this, "MemAuthor", 120, 108, 345, 33);
    MemMemo = CreateControl<TMemo>(this, "MemMemo", 120, 148, 345, 133);
    for (TMemo* memo : {MemProgramName, MemAuthor, MemMemo})
        memo->SetWantReturns(true);

    CmdPrint = CreateControl<TBitBtn>(this, "CmdPrint", 480, 12, 81, 25);
    CmdPrint->SetCaption("&Print");
    CmdPrint->OnClick = [this](TComponent*) { CmdPrintClick(); };
    CmdOK = CreateControl<TBitBtn>(this, "CmdOK", 480, 48, 81, 25);
    CmdOK->SetKind(bkOK);
    // OK closes only once the file is written.
    CmdOK->SetModalResult(mrNone);
    CmdOK->OnClick = [this](TComponent*) { CmdOKClick(); };
    CmdCancel = CreateControl<TBitBtn>(this, "CmdCancel", 480, 84, 81, 25);
    CmdCancel->SetKind(bkCancel);
    CmdCancel->SetCaption("Cancel");
    CmdHelp = CreateControl<TBitBtn>(this, "CmdHelp", 480, 120, 81, 25);
    CmdHelp->SetKind(bkHelp);
    CmdHelp->SetCaption("&Help");
    CmdHelp->OnClick = [this](TComponent*) { CmdHelpClick(); };
    PrintDialog1 = new TPrintDialog(this);
    PrintDialog1->SetName("PrintDialog1");
}

TPrintCover::~TPrintCover() = default;

// This order is also the file's: loading and saving walk it and the file holds no field names, so
// a reordering would put the texts of existing files in the wrong fields.
std::array<TCustomEdit*, TPrintCover::kFieldCount> TPrintCover::Fields() const
{
    return {MemProgramName, TxtProgramNo, TxtDate, MemAuthor, MemMemo};
}

int TPrintCover::Execute(CLadder& ladder)
{
    // Must be set before LoadCoverFile, which opens this path. The ladder and its PLC are kept as
    // plain pointers for the button handlers, so both must outlive the dialog's use.
    fileName_ = ladder.OwnFile(".PCV");
    ladder_ = &ladder;
    plc_ = ladder.GetPlc();
    LoadCoverFile();
    return ShowModal();
}

int TPrintCover::LoadCoverFile()
{
    // Clearing first is what leaves fields empty when the file cannot be opened or breaks off, and
    // it removes the texts of an earlier program.
    for (TCustomEdit* field : Fields())
        field->SetText("");
    TFile file;
    if (!file.Open(fileName_, fmOpenRead))
        return -1;
    for (TCustomEdit* field : Fields()) {
        unsigned char bytes[4];
        if (file.Read(bytes, 4) != 4)
            break;
        // Bytes 44, 1, 0, 0 give 44 + 256 = 300. The top byte is made unsigned 32-bit before its
        // shift, since 128 or more shifted by 24 does not fit a signed int.
        const std::uint32_t length = bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) | (std::uint32_t(bytes[3]) << 24);
        if (length >= kFieldLimit || length > static_cast<std::uint64_t>(file.Remaining()))
            break;   // damaged from here on: nothing is read from the wrong bytes
        std::string text(length, '\0');
        if (length > 0 && file.Read(text.data(), length) != length)
            break;
        // Keeps the text only up to its first zero byte.
        text.resize(std::strlen(text.c_str()));
        field->SetText(text);
    }
    return 0;
}

int TPrintCover::SaveCoverFile()
{
    // Where the program's files go, and whether this one may be written there, the program says.
    if (ladder_) {
        // The path can differ from the one loaded, so it replaces fileName_ for the error text and
        // later use. An empty one ends the save with no message from here.
        const std::string path = ladder_->FileToWrite(".PCV");
        if (path.empty())
            return -1;
        fileName_ = path;
    }
    TAtomicFile out(fileName_);
    bool ok = out.Open();
    for (TCustomEdit* field : Fields()) {
        if (!ok)
            break;
        const std::string text = field->Text();
        const std::uint32_t length = static_cast<std::uint32_t>(text.size());
        const unsigned char bytes[4] = {static_cast<unsigned char>(length), static_cast<unsigned char>(length >> 8),
                                        static_cast<unsigned char>(length >> 16),
                                        static_cast<unsigned char>(length >> 24)};
        // The first short write clears ok, which skips the remaining fields and leads to Discard,
        // so a file with fields missing is not committed.
        ok = out.File().Write(bytes, 4) == 4 && out.File().Write(text.data(), text.size()) == text.size();
    }
    if (ok && out.Commit()) {
        if (ladder_)
            ladder_->FileWritten(fileName_);
        return 0;
    }
    out.Discard();
    MessageBox(WriteFailureText(fileName_), LoadResString(77), mbOK, miError, this);
    return -1;
}

void TPrintCover::PrintCoverPage(TCanvas& canvas, int pageWidth)
{
    canvas.Font.SetSize(12);
    canvas.Brush.SetStyle(bsClear);
    // On a page 4800 wide the labels start at 480 and the texts at 1600. Each row moves y by two
    // text heights: at a height of 80 the first label is at 200, its text at 360 and, if that is
    // one line, the next label at 520.
    const int x1 = pageWidth / 10;
    const int x2 = pageWidth / 3;
    int y = 200;
    const auto fields = Fields();
    for (int i = 0; i < kFieldCount; ++i) {
        const std::string label = LoadResString(kLabelStrings[i]);
        canvas.TextOut(x1, y, label);
        y += 2 * canvas.TextHeight(label);
        for (const std::string& line : TextLines(fields[i]->Text())) {
            canvas.TextOut(x2, y, line);
            y += 2 * canvas.TextHeight(line.empty() ? std::string(" ") : line);
        }
    }
}

void TPrintCover::CmdOKClick()
{
    if (SaveCoverFile() == 0)
        SetModalResult(mrOk);
}

void TPrintCover::CmdPrintClick()
{
    // The title names the job, and the PDF file the dialog proposes: this program's.
    TPrinter& printer = Printer();
    printer.SetTitle(fileName_);
    // A cancelled print dialog leaves the cover page open with its texts.
    if (!PrintDialog1->Execute())
        return;
    // Copies and collation go to the printer first, because ArrangeCopies below is given the
    // values the printer then reports.
    printer.SetCopies(PrintDialog1->Copies());
    printer.SetCollate(PrintDialog1->Collate());
    TPrintSheets sheets;
    sheets.pages = ArrangeCopies({1}, printer.DrawnCopies(), printer.Collate());
    sheets.draw = [this](TCanvas& canvas, int) { PrintCoverPage(canvas, Printer().PageWidth()); };
    RunPrintJob(this, std::move(sheets));
    // Back to one copy, so that this count does not carry over into the next job on the same
    // printer object.
    printer.SetCopies(1);
    // Printing also saves the texts and closes the dialog as OK does; when nothing was saved, the
    // dialog stays open.
    if (SaveCoverFile() == 0)
        SetModalResult(mrOk);
}

void TPrintCover::CmdHelpClick()
{
    // plc_ is null until Execute has run, and the help call then gets an empty file name.
    Application()->HelpFileContext(plc_ ? plc_->HelpFileName() : std::string(), kHelpContext);
}
