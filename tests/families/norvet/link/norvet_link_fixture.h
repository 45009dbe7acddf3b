#pragma once
// A Norvet PLC object on COM1, whose line is a pty with the simulated PLC at the far end.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "families/norvet/norvet_frame.h"
#include "families/norvet/norvet_models.h"
#include "plc/link/comm_errors.h"
#include "plc/link/plc_network.h"
#include "platform/system/message_box.h"
#include "platform/system/modal_result.h"
#include "sim/norvet_plc_sim.h"
#include "sim/sim_link.h"
#include "support/scripted_message_boxes.h"

// Error counter slots of the kinds the link counts.
inline constexpr int kSlotTransmitTimeout = csFirstKind + 3;
inline constexpr int kSlotReplyTimeout = csFirstKind + 6;
inline constexpr int kSlotInvalidReply = csFirstKind + 7;
inline constexpr int kSlotSumCheck = csFirstKind + 8;
inline constexpr int kSlotCannotOpen = csFirstKind + 9;

inline std::string ReadWholeFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteWholeFile(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

inline std::string Bytes(const CByteArray& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

// A PLC of the Norvet series on COM1 with the simulated PLC of its family at the far end.
template <class TPlc>
class TNorvetSeriesLinkFixture : public ::testing::Test {
protected:
    // Reads on the link time out after `timeScale` of their protocol time; a line rate other
    // than 0 makes the simulated PLC keep that line's pace.
    explicit TNorvetSeriesLinkFixture(const std::string& extraIni = "", double timeScale = 0.1,
                                      TSimFamily family = TSimFamily::kNorvet, int lineRate = 0)
        : link(1, extraIni, timeScale), sim(link.Far(0))
    {
        sim.SetFamily(family);
        if (lineRate > 0)
            sim.SetLineRate(lineRate);
        plc.SetComPort(0);
        sim.Start();
    }

    CPlcNetwork& Network() { return link.Network(0); }
    int Count(int slot) { return Network().GetErrorCount(static_cast<unsigned char>(slot)); }
    int NgCount(unsigned int ngCode) { return Count(NgCodeSlot(ngCode)); }
    bool PortOpen() { return Network().IsOpen(); }
    // Makes the port impossible to open.
    void BreakPort() { Network().GetCommunicationData().SetDevice(link.Folder().File("no-such-tty")); }

    // An upload (form 1 binary, 0 ASCII) of `image` from the simulated PLC: asked for with the
    // any-size field, it gives the image back, writes it as the upload file and closes the port.
    void ExpectUpload(const CByteArray& image, int form, TProgressBar* progress)
    {
        sim.SetProgram(image);
        const std::string file = link.Folder().File("UPLOAD.COD");
        if (form == 0)
            boxes.Answer(mrOk);
        std::unique_ptr<CByteArray> got(plc.ProgramUpload(1, form, file, progress));
        ASSERT_NE(got, nullptr) << "reply time-outs " << Count(kSlotReplyTimeout) << ", invalid replies "
                                << Count(kSlotInvalidReply) << ", sum checks " << Count(kSlotSumCheck)
                                << ", last request " << sim.LastRequest() << ", replies " << sim.Replies().size();
        EXPECT_EQ(*got, image);
        EXPECT_EQ(ReadWholeFile(file), Bytes(image));
        EXPECT_FALSE(PortOpen());
        const auto frames = sim.Requests();
        ASSERT_GE(frames.size(), 2u);
        EXPECT_EQ(frames[frames.size() - 2], NorvetRequest(0xFF, form == 1 ? "0RpFFFF" : "0RPFFFF"));
    }

    // An upload (form 1 binary, 0 ASCII) with a fault of the simulated PLC.
    struct TGarbledUpload {
        const char* what;
        int form;
        TNorvetSimFault fault;
        int slot;   // the error kind the fault counts
    };
    // The upload fails, counts its kind once, says "Transmission Garbled" in one box, leaves the
    // file as it was and closes the port.
    void ExpectGarbledUpload(const TGarbledUpload& c, const std::string& file, TProgressBar* progress)
    {
        const std::string before = ReadWholeFile(file);
        boxes.ClearLog();
        boxes.Answer(mrOk);
        sim.ClearFaults();
        sim.ResetLine();
        sim.Inject(c.fault);
        const int counted = Count(c.slot);
        std::unique_ptr<CByteArray> got(plc.ProgramUpload(1, c.form, file, progress));
        EXPECT_EQ(got, nullptr);
        EXPECT_EQ(Count(c.slot), counted + 1);
        ASSERT_EQ(boxes.Count(), 1u);
        EXPECT_EQ(boxes.Last().text, "Transmission Garbled");
        EXPECT_EQ(ReadWholeFile(file), before);
        EXPECT_FALSE(PortOpen());
    }

    TSimLink link;
    TNorvetPlcSim sim;
    TPlc plc;
    TScriptedMessageBoxes boxes;
};

class NorvetLinkTest : public TNorvetSeriesLinkFixture<CNorvet> {
protected:
    explicit NorvetLinkTest(const std::string& extraIni = "") : TNorvetSeriesLinkFixture(extraIni) {}
};

