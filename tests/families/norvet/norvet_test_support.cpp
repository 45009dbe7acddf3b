#include "norvet_test_support.h"

#include "platform/system/paths.h"

#include <fstream>
#include <unistd.h>

namespace {
int g_counter = 0;
}

TTempSettings::TTempSettings()
{
    dir_ = std::filesystem::temp_directory_path() /
           ("varnolt_norvet_" + std::to_string(getpid()) + "_" + std::to_string(++g_counter));
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    SetIniFileNameOverride(Path());
}

TTempSettings::~TTempSettings()
{
    SetIniFileNameOverride("");
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
}

void TTempSettings::Write(const std::string& name, const std::string& text) const
{
    std::ofstream out(dir_ / name, std::ios::binary);
    out << text;
}
