// The random user's report: the run's folders are named in its trace wherever they stand whole, and
// how a failing run ends is told with them named as every input before it names them, in the trace
// and in what the run prints.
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

TEST(QtMonkeyReport, APathIsNamedWhereItStandsWhole)
{
    monkey::TMonkeyReport report(4712);
    report.SetPathNames({{"/tmp/p/run", "<run>"}, {"/tmp/p", "<process>"}, {"/tmp", "<tmp>"}});
    const struct {
        const char* text;
        const char* named;
    } cases[] = {
        {"folder /tmp/p/run", "folder <run>"},
        {"open (/tmp/p/run/plant.ldr)", "open (<run>/plant.ldr)"},
        {"in \"/tmp\", type \"/tmp/p/run\"", "in \"<tmp>\", type \"<run>\""},
        // The process's own temporary folder inside it is no other named path.
        {"/tmp/p/tmp/x", "<process>/tmp/x"},
        {"file:///tmp/p/home", "file://<process>/home"},
        // A longer name, or a path that only ends the same way, is not the named one.
        {"/tmp/p/run2/a", "<process>/run2/a"},
        {"/tmpfile /x/tmp /tmp.old", "/tmpfile /x/tmp /tmp.old"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(report.Named(c.text), c.named) << c.text;
}

} // namespace
