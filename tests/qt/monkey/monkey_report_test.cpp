// The random user's report: how a failing run ends is told with the run's folders named as every
// input before it names them, in the trace and in what the run prints.
#include "qt/monkey/monkey_report.h"

#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

TEST(QtMonkeyReport, TheEndOfAFailingRunNamesItsFoldersAsItsInputsDo)
{
    const TTempFolder temp;
    const std::string run = temp.Path() + "/run";
    const char* artifacts = std::getenv("VARNOLT_ARTIFACTS");
    const std::string saved = artifacts != nullptr ? artifacts : "";
    ::setenv("VARNOLT_ARTIFACTS", temp.Path().c_str(), 1);
    std::string printed, trace;
    {
        monkey::TMonkeyReport report(4711);
        report.SetPathNames({{run, "<run>"}});
        report.Add("click into ladder window 1 (" + run + "/plant.ldr)");
        ::testing::internal::CaptureStderr();
        report.Report("the saved file " + run + "/plant.ldr reopens as another program");
        printed = ::testing::internal::GetCapturedStderr();
        trace = report.Trace();
    }
    if (artifacts != nullptr)
        ::setenv("VARNOLT_ARTIFACTS", saved.c_str(), 1);
    else
        ::unsetenv("VARNOLT_ARTIFACTS");

    const std::string said = "the saved file <run>/plant.ldr reopens as another program";
    EXPECT_EQ(printed.substr(0, printed.find('\n')), "random user: " + said);
    ASSERT_FALSE(trace.empty());
    const std::size_t last = trace.rfind('\n', trace.size() - 2);
    EXPECT_EQ(trace.substr(last == std::string::npos ? 0 : last + 1), "end: " + said + "\n");
    EXPECT_EQ(trace.find(run), std::string::npos) << trace;
    EXPECT_EQ(printed.find(run), std::string::npos) << printed;
}

} // namespace
