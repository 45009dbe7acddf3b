#include "foundation/canvas_scale.h"
#include "foundation/exports.h"
#include "foundation/messages.h"
#include "foundation/product.h"
#include "foundation/settings.h"
#include "platform/system/ini_file.h"
#include "platform/system/message_box.h"
#include "platform/system/paths.h"
#include "support/scripted_message_boxes.h"
#include "support/settings_file.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

namespace {

class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override { SetIniFileNameOverride(ini); }
    // Runs before the fixture's members are destroyed, so the override stops naming a path in the
    // folder before the folder object goes.
    void TearDown() override { SetIniFileNameOverride(""); }
    TTempFolder folder;
    // Must stay below folder: members are initialised in declaration order, and this initialiser
    // calls folder.File.
    std::string ini = folder.File("Varnolt.ini");
};

TEST_F(SettingsTest, DefaultPlcNameFallsBackToDravon)
{
    EXPECT_EQ(GetDefaultPlcName(), "Dravon");   // no settings file
    TTempFolder::Write(ini, "[Preferences]\nDefault PLC=\n");
    EXPECT_EQ(GetDefaultPlcName(), "Dravon");   // empty value
    ASSERT_TRUE(SetDefaultPlcName("Jorvan (QXC)"));
    EXPECT_EQ(GetDefaultPlcName(), "Jorvan (QXC)");
    // Reads the file directly, which pins the section and key names and shows that the value
    // reached the disk.
    EXPECT_EQ(IniReadString(ini, "Preferences", "Default PLC", ""), "Jorvan (QXC)");
    std::string longName(500, 'n');   // no fixed buffer
    ASSERT_TRUE(SetDefaultPlcName(longName));
    EXPECT_EQ(GetDefaultPlcName(), longName);
}

TEST_F(SettingsTest, FailedWriteOfTheDefaultPlcIsReported)
{
    SetIniFileNameOverride(folder.File("no/such/folder/Varnolt.ini"));
    EXPECT_FALSE(SetDefaultPlcName("Halvic"));
    // The refused name is not kept in memory either: the getter gives the fallback, not "Halvic".
    EXPECT_EQ(GetDefaultPlcName(), "Dravon");
}

TEST(LanguageTest, LanguageAndFixedFont)
{
    EXPECT_EQ(GetUiLanguage(), LANGUAGE_ENGLISH);   // the table's language name is "English"
    EXPECT_EQ(GetFixedFontName(), "Courier New");
    // Names match by exact case, and a name that matches nothing, such as "english", gives
    // Japanese rather than English.
    struct Case {
        const char* name;
        LANGUAGETYPE code;
    } cases[] = {{"Italian", LANGUAGE_ITALIAN}, {"English", LANGUAGE_ENGLISH}, {"Japanese", LANGUAGE_JAPANESE},
                 {"english", LANGUAGE_JAPANESE}, {"", LANGUAGE_JAPANESE}};
    for (const auto& c : cases)
        EXPECT_EQ(UiLanguageFromName(c.name), c.code) << c.name;
    EXPECT_EQ(FixedFontNameFor(LANGUAGE_ITALIAN), "Courier New");
    // Spelled as byte escapes, so the comparison does not depend on the encoding of this source
    // file.
    EXPECT_EQ(FixedFontNameFor(LANGUAGE_JAPANESE), "\x82\x6c\x82\x72\x20\x83\x53\x83\x56\x83\x62\x83\x4e");
}

TEST(MessagesTest, MessageDialogTakesItsTextsFromTheStringTable)
{
    TScriptedMessageBoxes boxes;
    // One answer is queued for each of the three dialogs shown below.
    boxes.Answer(mrOk).Answer(mrOk).Answer(mrOk);
    // The numbers are the string numbers of caption, heading and text, then the help context: 77
    // loads "Error" and 42 passes through unchanged.
    ShowResMessage(kMessageBitmapError, 93, 102, 77, 42);
    const TMessageBoxRequest& r = boxes.Last();
    EXPECT_EQ(r.owner, nullptr);
    EXPECT_EQ(r.caption, "");
    EXPECT_EQ(r.heading, "Program Download Failed");
    EXPECT_EQ(r.text, "Error");
    EXPECT_EQ(r.bitmapId, 5555);
    EXPECT_EQ(r.icon, miError);
    EXPECT_EQ(r.buttons, mbOK);
    EXPECT_EQ(r.helpContext, 42);
    EXPECT_EQ(r.helpFile, "DravonJ.hlp");

    // Only the address of form matters; it serves as an owner that can be recognised in the
    // recorded request.
    int form = 0;
    ShowTextMessageFor(&form, kMessageBitmapSuccess, 253, 335, "100% done, %s %d", 7);
    EXPECT_EQ(boxes.Last().owner, &form);
    EXPECT_EQ(boxes.Last().caption, "Upload Program");
    EXPECT_EQ(boxes.Last().heading, "Program Upload Succeeded");
    EXPECT_EQ(boxes.Last().text, "100% done, %s %d");   // a given text is never a format
    EXPECT_EQ(boxes.Last().icon, miInformation);

    ShowResMessageFor(&form, kMessageBitmapQuestion, 341, 342, 573, 0);
    EXPECT_EQ(boxes.Last().text, "Communication Error");
    EXPECT_EQ(boxes.Last().icon, miQuestion);
    EXPECT_EQ(boxes.Count(), 3u);
}

TEST(ProductTest, NameAndVersion)
{
    EXPECT_STREQ(ProductName, "VARNOLT");
    EXPECT_STREQ(ProductVersion, "4.10");
}

TEST(CanvasScaleTest, OneUntilTheEditorSaysOtherwise)
{
    EXPECT_EQ(GetCanvasScale(nullptr), 1.0);
    // A made-up address is enough because the hook only records the pointer and nothing here
    // dereferences it.
    const TCanvas* seen = reinterpret_cast<const TCanvas*>(0x10);
    const TCanvas* asked = nullptr;
    SetCanvasScaleHook([&](const TCanvas* c) {
        asked = c;
        return 4.25;
    });
    EXPECT_EQ(GetCanvasScale(seen), 4.25);
    EXPECT_EQ(asked, seen);
    // The hook captures the local variable asked by reference, so it must be removed before this
    // test returns.
    SetCanvasScaleHook(nullptr);
    EXPECT_EQ(GetCanvasScale(seen), 1.0);
}

TEST(ExportsTest, SettersKeepWholeTexts)
{
    // A copy, not a reference: the setters below change the shared object, and the last line
    // assigns this copy back.
    const TExportedSettings before = ExportedSettings();
    const std::string longPath = "/" + std::string(400, 'p');
    EXPECT_EQ(std::string(SetHomeDirectory(longPath.c_str())), longPath);
    EXPECT_EQ(ExportedSettings().homeDirectory, longPath);
    EXPECT_EQ(std::string(SetInitializeFile("a.ini")), "a.ini");
    EXPECT_EQ(ExportedSettings().initializeFile, "a.ini");
    EXPECT_EQ(std::string(SetInitializeFile(nullptr)), "");
    SetFontName("Courier New");
    EXPECT_EQ(ExportedSettings().fontName, "Courier New");
    EXPECT_EQ(SetDLLLanguageType(LANGUAGE_ITALIAN), LANGUAGE_ITALIAN);
    EXPECT_EQ(ExportedSettings().language, LANGUAGE_ITALIAN);
    // Nothing in the program reads what they keep: the settings file and the language stay.
    EXPECT_EQ(GetUiLanguage(), LANGUAGE_ENGLISH);
    ExportedSettings() = before;
}

TEST(ExportsTest, BalloonClosingMessages)
{
    for (unsigned m : {8u, 256u, 258u, 277u, 513u})
        EXPECT_TRUE(ShouldDestroyBalloonWindow(m)) << m;
    // 257, 512 and 514 lie right beside accepted values, so a range check in place of exact
    // matches would fail here.
    for (unsigned m : {0u, 7u, 257u, 512u, 514u, 0xFFFFFFFFu})
        EXPECT_FALSE(ShouldDestroyBalloonWindow(m)) << m;
}

TEST(ExportsTest, FileSizeOfNamedFile)
{
    TTempFolder folder;
    TTempFolder::Write(folder.File("f.bin"), std::string(1234, 'z'));
    TTempFolder::Write(folder.File("empty.bin"), "");
    EXPECT_EQ(FileSize(folder.File("f.bin").c_str()), 1234);
    EXPECT_EQ(FileSize(folder.File("empty.bin").c_str()), 0);
    // A missing file and a null name give 0 just as an empty file does, so the result alone cannot
    // tell them apart.
    EXPECT_EQ(FileSize(folder.File("missing.bin").c_str()), 0);
    EXPECT_EQ(FileSize(nullptr), 0);
}

} // namespace
