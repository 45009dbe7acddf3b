// The settings file and the phone list beside it: files a user or another tool may have edited.
#include <filesystem>

#include "fuzz_target.h"
#include "platform/system/ini_file.h"
#include "plc/link/phone_list.h"

namespace {

using fuzz::TBytes;

TBytes Text(const std::string& s) { return TBytes(s.begin(), s.end()); }

std::vector<TBytes> SettingsSeeds()
{
    return {
        Text("; settings\r\n[Display]\r\nToolBar=1\r\n  StatusBar =  0  \r\n\r\n[Preferences]\r\n"
             "Default PLC=\"Norvet\"\r\nCOM Port=COM2\r\n"),
        Text("[COM1]\r\nDevice=ttyS0\r"),
        Text("[COM1]\nDevice=/dev/ttyUSB0\nBaudRate=9600\n[COM2]\nDevice=ttyS1"),
    };
}

// A key written to an existing section and one to a new section read back as written, and the
// key beside them keeps its value.
void RunSettingsFile(const uint8_t* data, std::size_t size)
{
    const char* const kName = "settings_file";
    const std::string ini = fuzz::PathOf("Varnolt.ini");
    fuzz::WriteFile(ini, data, size);
    const std::string device = IniReadString(ini, "COM1", "Device", "<none>");
    IniReadInt(ini, "Display", "ToolBar", 7);
    if (IniWriteString(ini, "COM1", "BaudRate", "19200")) {
        FUZZ_CHECK(kName, IniReadString(ini, "COM1", "BaudRate", "<none>") == "19200", "a written key reads back");
        FUZZ_CHECK(kName, IniReadString(ini, "COM1", "Device", "<none>") == device,
                   "a key beside a written one keeps its value");
    }
    if (IniWriteString(ini, "Varnolt Fuzz", "Key", " two words "))
        FUZZ_CHECK(kName, IniReadString(ini, "Varnolt Fuzz", "Key", "<none>") == " two words ",
                   "a key of a new section reads back");
}

std::vector<TBytes> PhoneSeeds()
{
    return {Text("Plant,0123 456\r\nOffice,+49 (0)30 1234\r\n,\r\nno number,\r\n"), Text("a,b,c\nlast")};
}

// The rows a list loads save and load again to the same rows, in order.
void RunPhoneList(const uint8_t* data, std::size_t size)
{
    const char* const kName = "phone_list";
    const std::string path = fuzz::PathOf(kPhoneListFileName);
    fuzz::WriteFile(path, data, size);
    CPhoneList list;
    list.Load(path);
    if (!list.Save(fuzz::PathOf("again.csv")))
        return;
    CPhoneList back;
    back.Load(fuzz::PathOf("again.csv"));
    // Rows with neither a name nor a number are not stored, so the rest close up.
    auto stored = [](const CPhoneList& l) {
        std::vector<std::pair<std::string, std::string>> rows;
        for (int i = 0; i < kPhoneListRows; ++i)
            if (!l.Row(i).name.empty() || !l.Row(i).number.empty())
                rows.emplace_back(l.Row(i).name, l.Row(i).number);
        return rows;
    };
    FUZZ_CHECK(kName, stored(list) == stored(back), "a saved phone list loads the same rows");
}

[[maybe_unused]] const bool registered_settings = fuzz::Register({"settings_file", RunSettingsFile, SettingsSeeds}) &&
                                         fuzz::Register({"phone_list", RunPhoneList, PhoneSeeds});

} // namespace
