#include "platform/ui/dialogs.h"

#include <cctype>
#include <fnmatch.h>
#include <sys/stat.h>

#include "platform/ui/backend.h"

#include "platform/system/message_box.h"

bool TCommonDialog::Execute() {
    if (OnShow) OnShow(this);
    bool ok = UiBackend().ExecuteDialog(*this);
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
    if (!cur.empty()) parts.push_back(cur);
    for (size_t i = 0; i + 1 < parts.size(); i += 2) out.emplace_back(parts[i], parts[i + 1]);
    return out;
}

bool TOpenDialog::MatchesFilter(const std::string& fileName, int filterIndex) const {
    auto pairs = FilterPairs();
    if (filterIndex < 1 || filterIndex > int(pairs.size())) return true;
    std::string base = fileName.substr(fileName.find_last_of('/') == std::string::npos ? 0 : fileName.find_last_of('/') + 1);
    const std::string& patterns = pairs[size_t(filterIndex - 1)].second;
    size_t start = 0;
    while (start <= patterns.size()) {
        size_t end = patterns.find(';', start);
        std::string pat = patterns.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!pat.empty() && fnmatch(pat.c_str(), base.c_str(), FNM_CASEFOLD) == 0) return true;
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return false;
}

bool TSaveDialog::Execute() {
    for (;;) {
        if (!TCommonDialog::Execute()) return false;
        struct stat st {};
        if (!(Options() & ofOverwritePrompt) || ::stat(FileName().c_str(), &st) != 0) return true;
        int answer = MessageBox(FileName() + " already exists.\nDo you want to replace it?", Title().empty() ? "Save As" : Title(),
                                mbYesNo, miWarning, this);
        if (answer == mrYes) return true;
    }
}

bool TPrintDialog::Execute() {
    for (;;) {
        if (!TCommonDialog::Execute()) return false;
        if (printRange_ != prPageNums) return true;
        bool inRange = fromPage_ <= toPage_ && (maxPage_ == 0 || (fromPage_ >= minPage_ && toPage_ <= maxPage_));
        if (inRange) return true;
        MessageBox("This value is not within the page range.\nEnter a number between " + std::to_string(minPage_) +
                       " and " + std::to_string(maxPage_) + ".",
                   "Print", mbOK, miWarning, this);
    }
}
