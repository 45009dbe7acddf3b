// Where a help request leads: the document beside the program under the help file's base name
// (any case, HTML before PDF), the anchor of the request, dropped where the page lacks it, and a
// file URL that keeps every character of the path.
#include <gtest/gtest.h>

#include "platform/ui/help_launch.h"
#include "support/temp_folder.h"

namespace {

THelpRequest HelpLaunchRequest(THelpCommand command, const std::string& file, int context = 0,
                               const std::string& keyword = std::string())
{
    THelpRequest request;
    request.command = command;
    request.file = file;
    request.context = context;
    request.keyword = keyword;
    return request;
}

} // namespace

TEST(HelpLaunch, AnchorsFollowTheRequestAndTheMnemonic)
{
    EXPECT_EQ(HelpAnchorFor(HelpLaunchRequest(THelpCommand::Context, "x.hlp", 1039)), "topic-1039");
    EXPECT_EQ(HelpAnchorFor(HelpLaunchRequest(THelpCommand::Context, "x.hlp", 0)), "contents");
    EXPECT_EQ(HelpAnchorFor(HelpLaunchRequest(THelpCommand::Context, "x.hlp", -1)), "contents");
    EXPECT_EQ(HelpAnchorFor(HelpLaunchRequest(THelpCommand::Contents, "x.hlp", 90)), "contents");
    EXPECT_EQ(HelpAnchorFor(HelpLaunchRequest(THelpCommand::Search, "x.hlp")), "index");
    EXPECT_EQ(HelpAnchorFor(HelpLaunchRequest(THelpCommand::HelpOnHelp, "x.hlp")), "using-help");
    // Every mnemonic gives an id of letters, digits, '-' and '_' only, and two mnemonics never share one.
    EXPECT_EQ(HelpInstructionAnchor("LOD"), "instr-LOD");
    EXPECT_EQ(HelpInstructionAnchor("CMP>="), "instr-CMP_3E_3D");
    EXPECT_NE(HelpInstructionAnchor("A/D"), HelpInstructionAnchor("A_D"));
    EXPECT_EQ(HelpDocumentBaseName("/opt/varnolt/JorvanC.hlp"), "JorvanC");
    EXPECT_EQ(HelpDocumentBaseName("DravonJ.hlp"), "DravonJ");
}

TEST(HelpLaunch, RequestsResolveToTheDocumentBesideTheProgramAtAnExistingAnchor)
{
    TTempFolder folder;
    TTempFolder::Write(folder.File("dravon.HTML"),
                       "<h1 id=\"contents\">x</h1><section id=\"topic-1039\"></section><p id=\"index\"></p>"
                       "<section id=\"instr-DFLBM\"></section>");
    TTempFolder::Write(folder.File("pellic.pdf"), "%PDF-1.4");

    struct TCase {
        THelpRequest request;
        std::string document, anchor;
    };
    const TCase cases[] = {
        // The help file names a path of another machine: only its base name counts, in any case.
        {HelpLaunchRequest(THelpCommand::Context, "C:\\prog\\Dravon.hlp", 1039), "dravon.HTML", "topic-1039"},
        {HelpLaunchRequest(THelpCommand::Search, "/x/Dravon.hlp"), "dravon.HTML", "index"},
        // A keyword that names an instruction of the page opens its entry; another the index.
        {HelpLaunchRequest(THelpCommand::Search, "Dravon.hlp", 0, "DFLBM"), "dravon.HTML", "instr-DFLBM"},
        {HelpLaunchRequest(THelpCommand::Search, "Dravon.hlp", 0, "WDTR"), "dravon.HTML", "index"},
        // Help at a context for a named instruction opens the instruction's own entry (another
        // instruction may hold the shared context's place), or the context where it has none.
        {HelpLaunchRequest(THelpCommand::Context, "Dravon.hlp", 1039, "DFLBM"), "dravon.HTML", "instr-DFLBM"},
        {HelpLaunchRequest(THelpCommand::Context, "Dravon.hlp", 1039, "WDTR"), "dravon.HTML", "topic-1039"},
        // A topic the page lacks opens the page at its top rather than nowhere.
        {HelpLaunchRequest(THelpCommand::Context, "Dravon.hlp", 4242), "dravon.HTML", ""},
        {HelpLaunchRequest(THelpCommand::HelpOnHelp, "Dravon.hlp"), "dravon.HTML", ""},
        // A PDF has no anchors to check.
        {HelpLaunchRequest(THelpCommand::Context, "PELLIC.hlp", 1039), "pellic.pdf", ""},
    };
    for (const TCase& c : cases) {
        const auto target = ResolveHelpRequest(folder.Path(), c.request);
        ASSERT_TRUE(target.has_value()) << c.request.file;
        EXPECT_EQ(target->document, folder.File(c.document)) << c.request.file;
        EXPECT_EQ(target->anchor, c.anchor) << c.request.file << " " << c.request.context;
    }
    for (const char* missing : {"Lumivex.hlp", "", "..", "../dravon.hlp/.."})
        EXPECT_FALSE(ResolveHelpRequest(folder.Path(), HelpLaunchRequest(THelpCommand::Contents, missing)))
            << missing;
}

TEST(HelpLaunch, TheUrlKeepsEveryCharacterOfThePathAsOneArgument)
{
    THelpTarget target{"/home/a b/plant#1;rm -rf ~/Dravon.html", "topic-90"};
    EXPECT_EQ(target.Url(), "file:///home/a%20b/plant%231%3Brm%20-rf%20~/Dravon.html#topic-90");
    target.anchor.clear();
    EXPECT_EQ(target.Url(), "file:///home/a%20b/plant%231%3Brm%20-rf%20~/Dravon.html");
}
