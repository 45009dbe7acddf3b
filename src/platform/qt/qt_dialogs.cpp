// Common dialogs through Qt's dialogs: open and save (filters without regard to case), font,
// print with page range, printer setup and colour.
#include "platform/qt/qt_backend_impl.h"

#include "platform/graphics/drawing_tools.h"
#include "platform/graphics/printer.h"
#include "platform/qt/qt_printer.h"
#include "platform/qt/qt_support.h"
#include "platform/ui/application.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/form.h"

#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFontDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QPageLayout>
#include <QPrintDialog>
#include <QPrinter>
#include <QRadioButton>

using namespace qtbackend;

namespace {

// The filters as the program words them ("Ladder Diagram (*.ldr)"); a description that does not
// end in its patterns gets them appended, as the dialog reads its patterns from there. The
// dialog's own file model matches them without regard to case (RunFileDialog).
QStringList NameFilters(const TOpenDialog& dialog)
{
    // Patterns arrive joined by semicolons and leave in the space-separated form Qt's name filters
    // use, so "*.ldr;*.ld" becomes "(*.ldr *.ld)". The list keeps the order of FilterPairs, which
    // RunFileDialog relies on when it turns a filter's position into a filter index and back.
    QStringList filters;
    for (const auto& [description, patterns] : dialog.FilterPairs()) {
        QStringList parts;
        for (const QString& p : FromBytes(patterns).split(QLatin1Char(';'), Qt::SkipEmptyParts))
            parts << p.trimmed();
        const QString shown = FromBytes(description);
        const QString tail = QStringLiteral("(") + parts.join(QLatin1Char(' ')) + QLatin1Char(')');
        // Both tails have the same length, since only the one-character separator differs. That is
        // why the code below can cut tail.size() characters whichever of the two matched: "Ladder
        // (*.ldr;*.ld)" loses its last 12 characters and gets "(*.ldr *.ld)" instead.
        const QString tailAsGiven = QStringLiteral("(") + parts.join(QLatin1Char(';')) + QLatin1Char(')');
        if (shown.endsWith(tail) || shown.endsWith(tailAsGiven))
            filters << shown.left(shown.size() - tail.size()) + tail;
        else
            filters << shown + QLatin1Char(' ') + tail;
    }
    return filters;
}

// Walks up the owner chain to the nearest form that already has a window. A form without one is
// passed over, and when none is found the application's active window serves as parent, which may
// be null.
QWidget* OwnerWindow(TQtBackend& backend, TComponent& dialog)
{
    for (TComponent* c = dialog.Owner(); c != nullptr; c = c->Owner()) {
        if (auto* form = dynamic_cast<TForm*>(c)) {
            if (QWidget* w = backend.WindowOf(form))
                return w;
        }
    }
    return QApplication::activeWindow();
}

// Runs open and save alike. The model is written only after the user accepts with at least one
// file, so a cancelled dialog leaves its files, name and filter index as they were.
bool RunFileDialog(QWidget* owner, TOpenDialog& dialog, bool save)
{
    QFileDialog fd(owner, FromBytes(dialog.Title()));
    fd.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    if (save)
        fd.setFileMode(QFileDialog::AnyFile);
    else if (dialog.Options() & ofAllowMultiSelect)
        fd.setFileMode(QFileDialog::ExistingFiles);
    else
        fd.setFileMode(QFileDialog::ExistingFile);
    // The model asks about replacing a file itself.
    fd.setOption(QFileDialog::DontConfirmOverwrite, true);
    // Qt's own dialog, whose file model matches the filters without regard to case: a desktop's
    // native dialog may take "*.ldr" to the letter and hide "PLANT.LDR".
    fd.setOption(QFileDialog::DontUseNativeDialog, true);
    fd.setFilter(fd.filter() & ~QDir::CaseSensitive);
    const QStringList filters = NameFilters(dialog);
    if (!filters.isEmpty()) {
        fd.setNameFilters(filters);
        // The model counts filters from 1, Qt's list from 0. With three filters, an index of 0
        // selects the first and 7 the last. The clamp needs the list to be non-empty, as its upper
        // bound would otherwise fall below 1.
        const int index = std::clamp(dialog.FilterIndex(), 1, int(filters.size())) - 1;
        fd.selectNameFilter(filters[index]);
    }
    // The directory is set before the file: a file name with a full path then takes the dialog to
    // its own directory, while a bare name is looked for in this one.
    if (!dialog.InitialDir().empty())
        fd.setDirectory(FromBytes(dialog.InitialDir()));
    if (!dialog.DefaultExt().empty())
        fd.setDefaultSuffix(FromBytes(dialog.DefaultExt()));
    if (!dialog.FileName().empty())
        fd.selectFile(FromBytes(dialog.FileName()));
    KeepAboveStayingWindows(fd);
    if (fd.exec() != QDialog::Accepted || fd.selectedFiles().isEmpty())
        return false;
    dialog.Files().clear();
    for (const QString& f : fd.selectedFiles())
        dialog.Files().push_back(ToBytes(f));
    dialog.SetFileName(dialog.Files().front());
    // With no filters the search gives -1 and the model's index stays. If two filters read exactly
    // the same, the first one's index is reported.
    const int chosen = int(filters.indexOf(fd.selectedNameFilter()));
    if (chosen >= 0)
        dialog.SetFilterIndex(chosen + 1);
    return true;
}

// Carries the model's font into Qt's dialog and back. The model's own font is changed in place,
// but not before the user has accepted.
bool RunFontDialog(QWidget* owner, TFontDialog& dialog)
{
    TFont& font = dialog.Font();
    FontRequest request;
    request.name = font.Name();
    request.height = font.Height();
    request.bold = font.Style().Contains(fsBold);
    request.italic = font.Style().Contains(fsItalic);
    request.underline = font.Style().Contains(fsUnderline);
    QFont initial = MakeFont(request);
    // Qt refuses a point size of zero or less, hence the floor of 1.
    initial.setPointSize(std::max(1, font.Size()));
    bool ok = false;
    const QFont chosen = QFontDialog::getFont(&ok, initial, owner, FromBytes(dialog.Title()));
    if (!ok)
        return false;
    font.SetName(ToBytes(chosen.family()));
    // A QFont sized in pixels reports a point size of -1; the model then keeps the size it had.
    font.SetSize(chosen.pointSize() > 0 ? chosen.pointSize() : font.Size());
    // The set is built from empty so that a style the user switched off disappears.
    TFontStyles styles;
    if (chosen.bold()) styles << fsBold;
    if (chosen.italic()) styles << fsItalic;
    if (chosen.underline()) styles << fsUnderline;
    if (chosen.strikeOut()) styles << fsStrikeOut;
    font.SetStyle(styles);
    return true;
}

// Makes the program's printer print as the user chose: a system printer or a PDF file, with the
// paper and orientation chosen; the QPrinter itself is kept for the job (the print system's own
// options with it).
void UsePrinterChoice(TQtBackend& backend, std::unique_ptr<QPrinter> chosen)
{
    TPrinter& printer = Printer();
    TQtPrinterBackend* qt = backend.PrinterBackend();
    if (qt == nullptr)
        return;
    // A printer installed since the program started is taken into the list.
    int index = qt->IndexOf(*chosen);
    // A negative index means the backend does not list this printer yet; the index used from here
    // on is then the one given to the new entry.
    if (index < 0)
        index = qt->AddSystemPrinter(ToBytes(chosen->printerName()));
    if (qt->IsPdf(index))
        qt->SetPdfFileName(ToBytes(chosen->outputFileName()));
    printer.SetPrinterIndex(index);
    printer.SetPaper(TQtPrinterBackend::PaperOf(*chosen));
    printer.SetOrientation(chosen->pageLayout().orientation() == QPageLayout::Landscape ? poLandscape : poPortrait);
    // No printer turns the pages for this: the program prints them in reverse.
    printer.SetLastPageFirst(chosen->pageOrder() == QPrinter::LastPageFirst);
    // This comes last because the move leaves the pointer empty, and every setting above is read
    // through it.
    qt->KeepChosenPrinter(std::move(chosen));
}

bool RunPrintDialog(TQtBackend& backend, QWidget* owner, TPrintDialog& dialog)
{
    TPrinter& printer = Printer();
    // Starts from the program's current printer, paper and orientation. Without a printer backend,
    // a default QPrinter carries the dialog.
    std::unique_ptr<QPrinter> qprinter =
        backend.PrinterBackend() != nullptr
            ? backend.PrinterBackend()->MakePrinter(printer.PrinterIndex(), printer.Paper(), printer.Orientation(),
                                                    printer.Title())
            : std::make_unique<QPrinter>();
    qprinter->setFromTo(dialog.FromPage(), dialog.ToPage());
    qprinter->setCopyCount(std::max(1, dialog.Copies()));
    qprinter->setCollateCopies(dialog.Collate());
    qprinter->setPageOrder(printer.LastPageFirst() ? QPrinter::LastPageFirst : QPrinter::FirstPageFirst);
    // The dialog works directly on this QPrinter, so the user's page numbers, copies and collation
    // are read back from it after exec.
    QPrintDialog pd(qprinter.get(), owner);
    pd.setWindowTitle(FromBytes(dialog.Title().empty() ? std::string("Print") : dialog.Title()));
    // Keeps the limits in order and from 1 up: 0 and 0 give 1 to 1, while 5 and 3 give 5 to 5.
    pd.setMinMax(std::max(1, dialog.MinPage()), std::max(std::max(1, dialog.MinPage()), dialog.MaxPage()));
    QAbstractPrintDialog::PrintDialogOptions options = QAbstractPrintDialog::PrintToFile;
    if (dialog.Options() & poPageNums) options |= QAbstractPrintDialog::PrintPageRange;
    if (dialog.Options() & poSelection) options |= QAbstractPrintDialog::PrintSelection;
    if (dialog.Options() & poDisablePrintToFile) options &= ~QAbstractPrintDialog::PrintToFile;
    // Copies and their order are the program's to make where the printer does not.
    options |= QAbstractPrintDialog::PrintCollateCopies;
    pd.setOptions(options);
    if (dialog.PrintRange() == prPageNums)
        pd.setPrintRange(QAbstractPrintDialog::PageRange);
    KeepAboveStayingWindows(pd);
    if (pd.exec() != QDialog::Accepted)
        return false;
    switch (pd.printRange()) {
    // Page numbers are taken over only for a page range; for the other choices the model's earlier
    // numbers remain.
    case QAbstractPrintDialog::PageRange:
        dialog.SetPrintRange(prPageNums);
        dialog.SetFromPage(qprinter->fromPage());
        dialog.SetToPage(qprinter->toPage());
        break;
    case QAbstractPrintDialog::Selection: dialog.SetPrintRange(prSelection); break;
    default: dialog.SetPrintRange(prAllPages); break;
    }
    dialog.SetCopies(qprinter->copyCount());
    dialog.SetCollate(qprinter->collateCopies());
    // Hands over the QPrinter, so whatever the model needs from it has to be read before this
    // call.
    UsePrinterChoice(backend, std::move(qprinter));
    return true;
}

// Puts the choice into the dialog's model only; the program's printer is not changed here.
bool RunPrinterSetup(QWidget* owner, TPrinterSetupDialog& dialog)
{
    QDialog box(owner);
    box.setWindowTitle(FromBytes(dialog.Title().empty() ? std::string("Print Setup") : dialog.Title()));
    auto* layout = new QFormLayout(&box);
    auto* printers = new QComboBox(&box);
    // Entries keep the order of the printer list, because a row's position is used as the printer
    // index in both directions. Sorting the box would select the wrong printer.
    for (const std::string& name : Printer().Printers())
        printers->addItem(FromBytes(name));
    printers->setCurrentIndex(dialog.PrinterIndex());
    layout->addRow(QStringLiteral("&Name:"), printers);
    // The two radio buttons exclude each other because they share a parent, so reading one of them
    // afterwards is enough.
    auto* portrait = new QRadioButton(QStringLiteral("P&ortrait"), &box);
    auto* landscape = new QRadioButton(QStringLiteral("L&andscape"), &box);
    (dialog.Landscape() ? landscape : portrait)->setChecked(true);
    layout->addRow(QStringLiteral("Orientation:"), portrait);
    layout->addRow(QString(), landscape);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &box);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &box, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &box, &QDialog::reject);
    layout->addRow(buttons);
    KeepAboveStayingWindows(box);
    if (box.exec() != QDialog::Accepted)
        return false;
    dialog.SetPrinterIndex(printers->currentIndex());
    dialog.SetLandscape(landscape->isChecked());
    return true;
}

} // namespace

// Runs the dialog modally and returns true only if the user accepted and the model was updated.
// The casts rely on Kind matching the object's real class.
bool TQtBackend::ExecuteDialog(TCommonDialog& dialog)
{
    QWidget* owner = OwnerWindow(*this, dialog);
    switch (dialog.Kind()) {
    case TDialogKind::Open: return RunFileDialog(owner, static_cast<TOpenDialog&>(dialog), false);
    case TDialogKind::Save: return RunFileDialog(owner, static_cast<TOpenDialog&>(dialog), true);
    case TDialogKind::Font: return RunFontDialog(owner, static_cast<TFontDialog&>(dialog));
    case TDialogKind::Print: return RunPrintDialog(*this, owner, static_cast<TPrintDialog&>(dialog));
    case TDialogKind::PrinterSetup: return RunPrinterSetup(owner, static_cast<TPrinterSetupDialog&>(dialog));
    case TDialogKind::Color: {
        auto& colorDialog = static_cast<TColorDialog&>(dialog);
        const QColor chosen = QColorDialog::getColor(ColorFromBgr(unsigned(colorDialog.Color())), owner);
        // Qt reports a cancelled colour dialog by an invalid colour, and the model's colour is
        // then kept.
        if (!chosen.isValid())
            return false;
        colorDialog.SetColor(int(BgrFromColor(chosen)));
        return true;
    }
    }
    return false;
}
