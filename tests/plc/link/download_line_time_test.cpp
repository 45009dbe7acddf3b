// A PLC answers a download once the whole program has come over the line, and a driver that takes
// the block at once (a USB adapter with a large buffer, a network serial bridge: its output queue
// reads empty at once) brings it there no sooner. The final reply's time-out starts when the
// block's line time has passed, whatever the driver says: every family's largest program goes
// and is reported as gone, at 1200 and at 9600 baud, against the family's simulated PLC that
// receives at the line's rate.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "families/kvx/kvx_models.h"
#include "families/norvet/norvet_models.h"
#include "families/sorbel/sorbel.h"
#include "families/tesrin/tesrin.h"
#include "foundation/exceptions.h"
#include "plc/link/comm_errors.h"
#include "plc/link/plc_network.h"
#include "sim/kvx_plc_sim.h"
#include "sim/norvet_plc_sim.h"
#include "sim/pty_line.h"
#include "sim/sim_link.h"
#include "support/scripted_message_boxes.h"

namespace {

// The link's clock runs short enough for the block's line time to take a fifth of a second.
double ClockFor(std::size_t lineBytes, int baud)
{
    const double lineSeconds = 11.0 * static_cast<double>(lineBytes) / baud;
    return std::min(0.05, 0.2 / lineSeconds);
}

std::string LinkSettings(int baud) { return "[COM1]\r\nBaudRate=" + std::to_string(baud) + "\r\n"; }

void WriteCodeFile(const std::string& path, const CByteArray& image)
{
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
}

// One family's largest download: what it sends, how its PLC object and simulated PLC are made.
struct TLargestDownload {
    const char* name;
    CByteArray image;
    int form;                 // 1 binary (one-to-one on the Kvx line), 0 ASCII
    std::size_t lineBytes;    // what crosses the line
    TSimFamily family;        // the Norvet-series families
    int lumivexType;
    std::function<std::unique_ptr<CPlc>()> make;
    bool kvx = false;
};

const std::vector<TLargestDownload>& LargestDownloads()
{
    static const std::vector<TLargestDownload> rows = [] {
        const CByteArray norvet = NorvetSimImage(2, 5);
        const CByteArray lumivex = LumivexSimImage(CTesrin::Lumivex40, 31200, 9);
        const CByteArray dravon = DravonSimImage(64768, 3);
        const CByteArray kvx = KvxSimImage(3, 7);
        std::vector<TLargestDownload> r;
        r.push_back({"NorvetBinary", norvet, 1, norvet.size() + 7, TSimFamily::kNorvet, 0,
                     [] { return std::unique_ptr<CPlc>(new CNorvet); }});
        r.push_back({"NorvetAscii", norvet, 0, 2 * norvet.size() + 7, TSimFamily::kNorvet, 0,
                     [] { return std::unique_ptr<CPlc>(new CNorvet); }});
        r.push_back({"HalvicBinary", norvet, 1, norvet.size() + 7, TSimFamily::kNorvet, 0,
                     [] { return std::unique_ptr<CPlc>(new CHalvic); }});
        r.push_back({"LumivexBinary", lumivex, 1, lumivex.size() + 7, TSimFamily::kLumivex, CTesrin::Lumivex40, [] {
                         auto plc = std::make_unique<CTesrin>();
                         plc->SetPLCExtensionType(static_cast<unsigned char>(CTesrin::Lumivex40));
                         return std::unique_ptr<CPlc>(std::move(plc));
                     }});
        r.push_back({"DravonBinary", dravon, 1, dravon.size() + 7, TSimFamily::kDravon, 0,
                     [] { return std::unique_ptr<CPlc>(new CSorbel); }});
        r.push_back({"KvxOneToOne", kvx, 1, kvx.size(), TSimFamily::kNorvet, 0,
                     [] { return std::unique_ptr<CPlc>(NewJorvanD()); }, true});
        return r;
    }();
    return rows;
}

class LargestDownloadAtOnce : public ::testing::TestWithParam<std::tuple<int, int>> {};

TEST_P(LargestDownloadAtOnce, IsTakenAndReportedAsTaken)
{
    const TLargestDownload& row = LargestDownloads()[static_cast<std::size_t>(std::get<0>(GetParam()))];
    const int baud = std::get<1>(GetParam());
    TSimLink link(1, LinkSettings(baud), ClockFor(row.lineBytes, baud));
    SetPseudoTerminalDriverTakesAtOnce(link.Far(0).DevicePath(), true);
    std::unique_ptr<TNorvetPlcSim> norvet;
    std::unique_ptr<TKvxPlcSim> kvx;
    if (row.kvx) {
        kvx = std::make_unique<TKvxPlcSim>(link.Far(0));
        kvx->SetLineRate(baud);
        kvx->Start();
    } else {
        norvet = std::make_unique<TNorvetPlcSim>(link.Far(0));
        norvet->SetFamily(row.family, row.lumivexType);
        norvet->SetLineRate(baud);
        norvet->Start();
    }
    const std::unique_ptr<CPlc> plc = row.make();
    plc->SetComPort(0);
    TScriptedMessageBoxes boxes;
    const std::string file = link.Folder().File("largest.cod");
    WriteCodeFile(file, row.image);

    int sent = 0;
    EXPECT_NO_THROW(sent = plc->ProgramDownload(1, row.form, TTempFolder::ReadBytes(file), nullptr));
    EXPECT_EQ(sent, 1);
    EXPECT_EQ(PortEmptyReads(link.Far(0).DevicePath()), 0u);
    EXPECT_EQ(row.kvx ? kvx->Program() : norvet->Program(), row.image);
    EXPECT_EQ(link.Network(0).GetErrorCount(csAllErrors), 0);
    EXPECT_FALSE(link.Network(0).IsOpen());
    if (kvx)
        kvx->Stop();
    if (norvet)
        norvet->Stop();
}

std::string LargestDownloadName(const ::testing::TestParamInfo<std::tuple<int, int>>& info)
{
    return std::string(LargestDownloads()[static_cast<std::size_t>(std::get<0>(info.param))].name) + "At" +
           std::to_string(std::get<1>(info.param));
}

INSTANTIATE_TEST_SUITE_P(EveryFamily, LargestDownloadAtOnce,
                         ::testing::Combine(::testing::Range(0, static_cast<int>(LargestDownloads().size())),
                                            ::testing::Values(1200, 9600)),
                         LargestDownloadName);

} // namespace
