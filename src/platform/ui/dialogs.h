#pragma once
// Common dialogs: open, save (with the overwrite prompt), font, print (with page range),
// printer setup and colour. Execute asks the backend; headless, the answer comes from the test's
// script (THeadlessBackend::AnswerDialog). A dialog with no scripted answer fails loudly.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/control.h"

class TFont;

enum class TDialogKind { Open, Save, Font, Print, PrinterSetup, Color };

class TCommonDialog : public TComponent {
public:
    explicit TCommonDialog(TComponent* Owner) : TComponent(Owner) {}
    const char* ClassName() const override { return "TCommonDialog"; }
    virtual TDialogKind Kind() const = 0;
    const std::string& Title() const { return title_; }
    void SetTitle(const std::string& t) { title_ = t; }
    int HelpContext() const { return helpContext_; }
    void SetHelpContext(int c) { helpContext_ = c; }
    // True when the user confirmed; the dialog's fields then hold the answer.
    virtual bool Execute();
    TNotifyEvent OnShow, OnClose;

private:
    std::string title_;
    int helpContext_ = 0;
};

using TOpenOptions = unsigned;
constexpr TOpenOptions ofReadOnly = 1u << 0, ofOverwritePrompt = 1u << 1, ofHideReadOnly = 1u << 2,
                       ofNoChangeDir = 1u << 3, ofAllowMultiSelect = 1u << 9, ofExtensionDifferent = 1u << 10,
                       ofPathMustExist = 1u << 11, ofFileMustExist = 1u << 12, ofCreatePrompt = 1u << 13,
                       ofNoReadOnlyReturn = 1u << 15, ofEnableSizing = 1u << 23;

class TOpenDialog : public TCommonDialog {
public:
    explicit TOpenDialog(TComponent* Owner) : TCommonDialog(Owner) {}
    const char* ClassName() const override { return "TOpenDialog"; }
    TDialogKind Kind() const override { return TDialogKind::Open; }
    const std::string& FileName() const { return fileName_; }
    void SetFileName(const std::string& f) { fileName_ = f; }
    std::vector<std::string>& Files() { return files_; }
    // "Ladder Diagram (*.ldr)|*.ldr|Code File (*.cod)|*.cod|": pairs of description and patterns.
    const std::string& Filter() const;   // the tests' own
    void SetFilter(const std::string& f) { filter_ = f; }
    std::vector<std::pair<std::string, std::string>> FilterPairs() const;
    int FilterIndex() const { return filterIndex_; }  // 1-based
    void SetFilterIndex(int i) { filterIndex_ = i; }
    const std::string& InitialDir() const { return initialDir_; }
    void SetInitialDir(const std::string& d);   // the tests' own
    const std::string& DefaultExt() const { return defaultExt_; }
    void SetDefaultExt(const std::string& e) { defaultExt_ = e; }
    TOpenOptions Options() const { return options_; }
    void SetOptions(TOpenOptions o) { options_ = o; }
    // True when the file name matches one of the filter's patterns (extensions compared without case).
    bool MatchesFilter(const std::string& fileName, int filterIndex) const;   // the tests' own

private:
    std::string fileName_, filter_, initialDir_, defaultExt_;
    std::vector<std::string> files_;
    int filterIndex_ = 1;
    TOpenOptions options_ = ofHideReadOnly | ofEnableSizing;
};

class TSaveDialog : public TOpenDialog {
public:
    explicit TSaveDialog(TComponent* Owner) : TOpenDialog(Owner) {}
    const char* ClassName() const override { return "TSaveDialog"; }
    TDialogKind Kind() const override { return TDialogKind::Save; }
    // With ofOverwritePrompt, choosing an existing file asks (Yes/No, warning) whether to replace
    // it; No returns to the dialog. With ofNoReadOnlyReturn, a file that cannot be written is
    // refused (a warning, then the dialog again).
    bool Execute() override;
    // The files a chosen name will really be written as (a caller that adds an extension or
    // writes a companion file says so here); both checks above look at these. Unset: the name
    // as chosen.
    std::function<std::vector<std::string>(const std::string&)> OnWrittenFiles;
};

class TFontDialog : public TCommonDialog {
public:
    explicit TFontDialog(TComponent* Owner);
    ~TFontDialog() override;
    const char* ClassName() const override { return "TFontDialog"; }
    TDialogKind Kind() const override { return TDialogKind::Font; }
    TFont& Font();

private:
    std::unique_ptr<TFont, TFontDeleter> font_;
};

enum TPrintRange { prAllPages, prSelection, prPageNums };
using TPrintDialogOptions = unsigned;
constexpr TPrintDialogOptions poPrintToFile = 1, poPageNums = 2, poSelection = 4, poWarning = 8, poHelp = 16,
                              poDisablePrintToFile = 32;

class TPrintDialog : public TCommonDialog {
public:
    explicit TPrintDialog(TComponent* Owner) : TCommonDialog(Owner) {}
    const char* ClassName() const override { return "TPrintDialog"; }
    TDialogKind Kind() const override { return TDialogKind::Print; }
    int MinPage() const { return minPage_; }
    int MaxPage() const { return maxPage_; }
    void SetMinPage(int v) { minPage_ = v; }
    void SetMaxPage(int v) { maxPage_ = v; }
    int FromPage() const { return fromPage_; }
    int ToPage() const { return toPage_; }
    void SetFromPage(int v) { fromPage_ = v; }
    void SetToPage(int v) { toPage_ = v; }
    TPrintRange PrintRange() const { return printRange_; }
    void SetPrintRange(TPrintRange r) { printRange_ = r; }
    int Copies() const { return copies_; }
    void SetCopies(int c) { copies_ = c; }
    bool Collate() const { return collate_; }
    void SetCollate(bool c) { collate_ = c; }
    TPrintDialogOptions Options() const { return options_; }
    void SetOptions(TPrintDialogOptions o) { options_ = o; }
    // A confirmed answer with a page range outside MinPage..MaxPage (or From > To) is refused
    // with a message and asked again, as the platform's dialog does.
    bool Execute() override;

private:
    int minPage_ = 0, maxPage_ = 0, fromPage_ = 0, toPage_ = 0, copies_ = 1;
    bool collate_ = false;
    TPrintRange printRange_ = prAllPages;
    TPrintDialogOptions options_ = 0;
};

class TPrinterSetupDialog : public TCommonDialog {
public:
    explicit TPrinterSetupDialog(TComponent* Owner) : TCommonDialog(Owner) {}
    const char* ClassName() const override { return "TPrinterSetupDialog"; }
    TDialogKind Kind() const override { return TDialogKind::PrinterSetup; }
    // The printer chosen (index into the printer list) and orientation.
    int PrinterIndex() const { return printerIndex_; }
    void SetPrinterIndex(int i) { printerIndex_ = i; }
    bool Landscape() const { return landscape_; }
    void SetLandscape(bool v) { landscape_ = v; }

private:
    int printerIndex_ = 0;
    bool landscape_ = false;
};

class TColorDialog : public TCommonDialog {
public:
    explicit TColorDialog(TComponent* Owner) : TCommonDialog(Owner) {}
    const char* ClassName() const override { return "TColorDialog"; }
    TDialogKind Kind() const override { return TDialogKind::Color; }
    int Color() const { return color_; }  // BGR
    void SetColor(int c) { color_ = c; }

private:
    int color_ = 0;
};

const char* DialogKindName(TDialogKind kind);
