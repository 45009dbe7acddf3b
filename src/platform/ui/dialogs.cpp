/*
 * Runs the common dialogs through the backend and checks the answers that need it. The save and
 * print dialogs call TCommonDialog::Execute in a loop: an answer that fails a check brings up a
 * message over the owning form and then the dialog again, until an answer passes or the user
 * cancels.
 */
#include "platform/ui/dialogs.h"

#include <cctype>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/ui/backend.h"
#include "platform/ui/form.h"
#include "platform/ui/user_input.h"

#include "platform/system/message_box.h"

bool TCommonDialog::Execute() {
    if (OnShow) OnShow(this);
    bool ok = UiBackend().ExecuteDialog(*this);
    // Fires after a cancel as well. In the loops below, OnShow and OnClose fire once for each
    // round.
    if (OnClose) OnClose(this);
    return ok;
}

std::vector<std::pair<std::string, std::string>> TOpenDialog::FilterPairs() const {
    std::vector<std::pair<std::string, std::string>> out;
    std::vector<std::string> parts;
    std::string cur;
    for (char c : filter_) {
        if (c == '|') {
            parts.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    // Picks up a last part without a closing bar; "Code|*.cod" and "Code|*.cod|" both give one
    // pair. A description left without a pattern is dropped by the loop below.
    if (!cur.empty()) parts.push_back(cur);
    for (size_t i = 0; i + 1 < parts.size(); i += 2) out.emplace_back(parts[i], parts[i + 1]);
    return out;
}

namespace {

bool IsReadOnlyFile(const std::string& name) {
    struct stat st {};
    if (::stat(name.c_str(), &st) != 0) return false;
    // The mode bits are tested as well as access, because access grants the superuser writing even
    // when no write bit is set. A file that does not exist counts as writable.
    return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || ::access(name.c_str(), W_OK) != 0;
}

// The form a common dialog belongs to: its questions stand over that window.
const TForm* OwningForm(const TComponent* dialog) {
    for (const TComponent* c = dialog ? dialog->Owner() : nullptr; c; c = c->Owner())
        if (auto* form = dynamic_cast<const TForm*>(c)) return form;
    return nullptr;
}

}  // namespace

bool TSaveDialog::Execute() {
    for (;;) {
        if (!TCommonDialog::Execute()) return false;
        const std::vector<std::string> written =
            OnWrittenFiles ? OnWrittenFiles(FileName()) : std::vector<std::string>{FileName()};
        const std::string caption = Title().empty() ? "Save As" : Title();
        std::string readOnly;
        std::vector<std::string> existing;
        for (const std::string& name : written) {
            struct stat st {};
            // Names not on disk yet need neither check.
            if (::stat(name.c_str(), &st) != 0) continue;
            existing.push_back(name);
            if (readOnly.empty() && IsReadOnlyFile(name)) readOnly = name;
        }
        // Comes before the overwrite question, so the user is not asked to replace a file that
        // would then be refused.
        if ((Options() & ofNoReadOnlyReturn) && !readOnly.empty()) {
            MessageBox(readOnly + "\nThis file is set to read-only.\nTry again with a different file name.", caption, mbOK,
                       miWarning, OwningForm(this));
            continue;
        }
        if (!(Options() & ofOverwritePrompt) || existing.empty()) return true;
        std::string names = existing.front();
        // Joins the names as a sentence would: "a and b", or "a, b and c".
        for (std::size_t i = 1; i < existing.size(); ++i) names += (i + 1 == existing.size() ? " and " : ", ") + existing[i];
        const std::string text = existing.size() == 1 ? names + " already exists.\nDo you want to replace it?"
                                                      : names + " already exist.\nDo you want to replace them?";
        if (MessageBox(text, caption, mbYesNo, miWarning, OwningForm(this)) == mrYes) return true;
    }
}

bool TPrintDialog::Execute() {
    for (;;) {
        if (!TCommonDialog::Execute()) return false;
        if (printRange_ != prPageNums) return true;
        // A MaxPage of 0 means no limits, but From may still not exceed To. With limits 1 to 10,
        // pages 3 to 10 pass, while 3 to 12 and 5 to 4 are refused.
        bool inRange = fromPage_ <= toPage_ && (maxPage_ == 0 || (fromPage_ >= minPage_ && toPage_ <= maxPage_));
        if (inRange) return true;
        MessageBox("This value is not within the page range.\nEnter a number between " + std::to_string(minPage_) +
                       " and " + std::to_string(maxPage_) + ".",
                   "Print", mbOK, miWarning, OwningForm(this));
    }
}
