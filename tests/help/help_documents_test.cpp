// The help documents the build writes beside the program: every instruction of every model has
// its entry on its family's page, every help context the program opens has its place, and every
// link of a page leads to a place that exists.
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include <algorithm>

#include "families/plc_factory.h"
#include "families/tesrin/tesrin.h"
#include "foundation/resource_strings.h"
#include "help/help_topics.h"
#include "platform/ui/help_launch.h"
#include "plc/plc.h"
#include "support/temp_folder.h"
#include "support/source_paths.h"

namespace {

const std::string kHelpDocsFolder = HelpFolder();

// Every model the PLC selection offers: the ten names, and the Lumivex family by model byte.
std::vector<std::unique_ptr<CPlc>> HelpDocsEveryModel()
{
    std::vector<std::unique_ptr<CPlc>> models;
    for (int i = 0; GetPlcNameResourceId(i) >= 0; ++i) {
        auto plc = CreatePlcByName(LoadResString(GetPlcNameResourceId(i)));
        if (plc->Features().modelByExtensionType) {
            for (unsigned char type : {CTesrin::Lumivex10, CTesrin::Lumivex16, CTesrin::Lumivex20Tr,
                                       CTesrin::Lumivex20Ry, CTesrin::Lumivex24, CTesrin::Lumivex40}) {
                auto lumivex = CreatePlcByName(LoadResString(GetPlcNameResourceId(i)));
                lumivex->SetPLCExtensionType(type);
                models.push_back(std::move(lumivex));
            }
            continue;
        }
        models.push_back(std::move(plc));
    }
    return models;
}

// The ids and the links of one page.
struct THelpDocsPage {
    std::set<std::string> ids;
    std::vector<std::string> links;
};

THelpDocsPage HelpDocsRead(const std::string& path)
{
    THelpDocsPage page;
    const std::string html = TTempFolder::Read(path);
    static const std::regex kId("id=\"([^\"]+)\"");
    static const std::regex kLink("href=\"([^\"]+)\"");
    for (auto it = std::sregex_iterator(html.begin(), html.end(), kId); it != std::sregex_iterator(); ++it)
        EXPECT_TRUE(page.ids.insert((*it)[1]).second) << path << ": id " << (*it)[1] << " twice";
    for (auto it = std::sregex_iterator(html.begin(), html.end(), kLink); it != std::sregex_iterator(); ++it)
        page.links.push_back((*it)[1]);
    return page;
}

std::map<std::string, THelpDocsPage> HelpDocsAllPages()
{
    std::map<std::string, THelpDocsPage> pages;
    for (const auto& entry : std::filesystem::directory_iterator(kHelpDocsFolder)) {
        if (entry.path().extension() == ".html")
            pages[entry.path().filename().string()] = HelpDocsRead(entry.path().string());
    }
    return pages;
}

// The help contexts the program's code names: the constants of Help buttons and messages, the
// conversion error codes (stored as their entries' contexts), the literal contexts of error
// entries and help calls.
std::set<int> HelpDocsContextsInTheSource()
{
    std::set<int> contexts;
    static const std::regex kConstant(R"(\b((?:k\w*Help\w*|hc[A-Z]\w*|ce[A-Z]\w*))\s*=\s*(\d+))");
    static const std::regex kCall(R"((?:HelpFileContext\([^;]*?,|Add(?:Error|Warning)\([^,;]+,[^,;]+,)\s*(\d+)\s*[,)])");
    for (const auto& entry : std::filesystem::recursive_directory_iterator(SourcePath("src"))) {
        const auto extension = entry.path().extension();
        if (extension != ".cpp" && extension != ".h")
            continue;
        // "ce" codes are help contexts only among the conversion's errors (the link's are counters).
        const bool conversionCodes = entry.path().filename().string().find("conversion") != std::string::npos;
        std::ifstream in(entry.path());
        for (std::string line; std::getline(in, line);) {
            if (line.find("Help") == std::string::npos && line.find("hc") == std::string::npos &&
                line.find("ce") == std::string::npos && line.find("Add") == std::string::npos)
                continue;
            for (auto it = std::sregex_iterator(line.begin(), line.end(), kConstant); it != std::sregex_iterator();
                 ++it) {
                const std::string name = (*it)[1];
                // String numbers and limits that sit beside the contexts.
                if (name.find("Text") != std::string::npos || name.find("Caption") != std::string::npos ||
                    name.find("Limit") != std::string::npos || (name.rfind("ce", 0) == 0 && !conversionCodes))
                    continue;
                contexts.insert(std::stoi((*it)[2]));
            }
            for (auto it = std::sregex_iterator(line.begin(), line.end(), kCall); it != std::sregex_iterator(); ++it)
                contexts.insert(std::stoi((*it)[1]));
        }
    }
    contexts.erase(0);
    return contexts;
}

// The help context of the instruction entry that an anchor opens at; -1 when it opens at none.
int ContextOfEntryAt(const std::string& html, const std::string& anchor)
{
    const auto at = html.find("id=\"" + anchor + "\"");
    if (at == std::string::npos)
        return -1;
    // The entry that holds the anchor.
    const auto section = html.rfind("<section class=\"instr\"", at);
    const auto end = html.find("</section>", at);
    if (section == std::string::npos || end == std::string::npos || html.find("</section>", section) != end)
        return -1;
    static const std::regex kContext(R"re(Coil type, help context</th><td>\d+, (-?\d+)<)re");
    const std::string body = html.substr(section, end - section);
    std::smatch m;
    return std::regex_search(body, m, kContext) ? std::stoi(m[1]) : -1;
}

} // namespace

TEST(HelpDocuments, EveryInstructionOfEveryModelHasItsEntryOnItsFamilysPage)
{
    std::map<std::string, THelpDocsPage> read;
    std::map<std::string, std::string> html;
    for (const auto& plc : HelpDocsEveryModel()) {
        const std::string document = FindHelpDocument(kHelpDocsFolder, plc->GetHelpFileName());
        ASSERT_FALSE(document.empty()) << plc->GetPlcName() << " has no help page for " << plc->GetHelpFileName();
        if (!read.count(document)) {
            read[document] = HelpDocsRead(document);
            html[document] = TTempFolder::Read(document);
        }
        const THelpDocsPage& page = read[document];
        int instructions = 0;
        for (std::string name = plc->GetFirstCoilName(); !name.empty(); name = plc->GetNextCoilName()) {
            ++instructions;
            EXPECT_TRUE(page.ids.count(HelpInstructionAnchor(name))) << plc->GetPlcName() << ": " << name;
            // F1 and the dialog's Help ask the family's context of the instruction: it leads to an
            // entry of that context (instructions that share one share its entry).
            const int context = plc->GetHelpId(plc->CoilIdFromCoilName(name));
            // One without a context of its own is opened by its name.
            if (context <= 0)
                continue;
            EXPECT_TRUE(page.ids.count(HelpTopicAnchor(context))) << plc->GetPlcName() << ": " << name << " " << context;
            EXPECT_EQ(ContextOfEntryAt(html[document], HelpTopicAnchor(context)), context)
                << plc->GetPlcName() << ": " << name;
        }
        EXPECT_GT(instructions, 10) << plc->GetPlcName();
        for (const char* fixed : {kHelpContentsAnchor, kHelpIndexAnchor, kHelpUsingAnchor})
            EXPECT_TRUE(page.ids.count(fixed)) << document << " " << fixed;
    }
    // The main window's page is there too and leads to every family's page.
    const std::string main = FindHelpDocument(kHelpDocsFolder, "DravonJ.hlp");
    ASSERT_FALSE(main.empty());
    const THelpDocsPage page = HelpDocsRead(main);
    for (const auto& [document, unused] : read) {
        const std::string link = std::filesystem::path(document).filename().string() + "#contents";
        EXPECT_NE(std::find(page.links.begin(), page.links.end(), link), page.links.end()) << link;
    }
}

TEST(HelpDocuments, EveryHelpContextTheProgramOpensHasItsPlace)
{
    const auto pages = HelpDocsAllPages();
    ASSERT_GE(pages.size(), 8u);
    const std::set<int> contexts = HelpDocsContextsInTheSource();
    // The scan finds the known ones (a scan that finds nothing would pass everything).
    for (int known : {14, 19, 31, 44, 77, 90, 100, 111, 120, 129, 301, 801})
        EXPECT_TRUE(contexts.count(known)) << known;
    for (int context : contexts) {
        const std::string anchor = HelpTopicAnchor(context);
        const auto general = GeneralHelpTopics();
        if (std::any_of(general.begin(), general.end(), [&](const THelpTopic& t) { return t.context == context; })) {
            // Dialogs, windows and messages open with any family's help file or the main one.
            for (const auto& [name, page] : pages)
                EXPECT_TRUE(page.ids.count(anchor)) << name << " lacks " << anchor;
            continue;
        }
        // Otherwise an instruction's context: some family's page has it.
        bool found = false;
        for (const auto& [name, page] : pages)
            found = found || page.ids.count(anchor) != 0;
        EXPECT_TRUE(found) << "no page has help context " << context;
    }
}

TEST(HelpDocuments, EveryLinkLeadsToAPlaceThatExists)
{
    const auto pages = HelpDocsAllPages();
    for (const auto& [name, page] : pages) {
        for (const std::string& link : page.links) {
            const auto hash = link.find('#');
            ASSERT_NE(hash, std::string::npos) << name << ": " << link;
            const std::string target = hash == 0 ? name : link.substr(0, hash);
            const auto it = pages.find(target);
            ASSERT_NE(it, pages.end()) << name << ": " << link;
            EXPECT_TRUE(it->second.ids.count(link.substr(hash + 1))) << name << ": " << link;
        }
    }
}
