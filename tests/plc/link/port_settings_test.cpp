/*
 * Follows serial settings from text to an open port: the setters accept or refuse each value, the
 * network array fills four ports from their settings sections, and opening a port puts the values
 * on a simulated line and records the handle under the port's index. The last test covers the
 * device slots in which the array keeps PLC pointers. Port indexes count from zero, so COM3 is
 * index 2.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "platform/serial/serial_port.h"
#include "platform/system/ini_file.h"
#include "plc/link/communication_data.h"
#include "plc/link/plc_network.h"
#include "sim/sim_link.h"
#include "support/plc_port_settings.h"

namespace {

TEST(CommunicationDataTest, SettersTakeOnlyTheListedValues)
{
    CommunicationData d;
    EXPECT_EQ(d.GetBaudRate(), 9600);
    EXPECT_EQ(d.GetParityText(), "E");
    EXPECT_EQ(d.GetDataLengthText(), "7");
    EXPECT_EQ(d.GetStopBitsText(), "1");
    EXPECT_EQ(d.GetQueueSize(), 4096);
    EXPECT_EQ(d.GetNetworkType(), 0);

    // The cases share one object and depend on their order: a refused text must leave the value
    // set before it. After 19200 is taken, "38400", "9601" and the empty text all still read
    // 19200. "2400x" is taken as 2400, so text after the digits does not spoil a listed rate.
    struct Case {
        const char* text;
        bool accepted;
        short baud;
    } bauds[] = {{"1200", true, 1200}, {"19200", true, 19200}, {"38400", false, 19200},
                 {"9601", false, 19200}, {"", false, 19200}, {"2400x", true, 2400}};
    for (const auto& c : bauds) {
        EXPECT_EQ(d.SetBaudRateText(c.text), c.accepted) << c.text;
        EXPECT_EQ(d.GetBaudRate(), c.baud) << c.text;
    }

    // Parity is matched exactly, unlike the baud rate: "odd" in lower case and "E " with a
    // trailing space are refused, and the previous letter stays.
    struct ParityCase {
        const char* text;
        bool accepted;
        const char* letter;
    } parities[] = {{"Odd", true, "O"}, {"N", true, "N"}, {"Even", true, "E"}, {"odd", false, "E"},
                    {"O", true, "O"}, {"None", true, "N"}, {"", false, "N"}, {"E ", false, "N"}};
    for (const auto& c : parities) {
        EXPECT_EQ(d.SetParityText(c.text), c.accepted) << c.text;
        EXPECT_EQ(d.GetParityText(), c.letter) << c.text;
    }

    EXPECT_TRUE(d.SetDataLengthText("8"));
    EXPECT_FALSE(d.SetDataLengthText("6"));
    EXPECT_EQ(d.GetDataLength(), 8);
    // Two stop bits are set first so that the change to 1 by "1.5" can be seen.
    EXPECT_TRUE(d.SetStopBitsText("2"));
    EXPECT_TRUE(d.SetStopBitsText("1.5"));   // read as 1
    EXPECT_EQ(d.GetStopBits(), 1);
    EXPECT_FALSE(d.SetStopBitsText("3"));
    EXPECT_EQ(d.GetStopBits(), 1);
}

TEST(PlcNetworkArrayTest, SettingsFileWithoutPortSectionsGivesTheDefaults)
{
    TTempFolder folder;
    // The file is never created, so every value checked below is a built-in default.
    CPlcNetworkArray networks(folder.File("missing.ini"));
    ASSERT_EQ(networks.GetCount(), 4);
    EXPECT_EQ(networks.GetNetwork(4), nullptr);
    EXPECT_EQ(networks.GetNetwork(-1), nullptr);
    for (int i = 0; i < 4; ++i) {
        const CommunicationData& d = networks.GetNetwork(i)->GetCommunicationData();
        EXPECT_EQ(d.GetPortIndex(), i);
        EXPECT_EQ(d.GetBaudRate(), 9600);
        EXPECT_EQ(d.GetDataLength(), 7);
        // Parity is kept as a number: 0 is even, 1 is odd and 2 is none.
        EXPECT_EQ(d.GetParity(), 0);
        EXPECT_EQ(d.GetStopBits(), 1);
        EXPECT_EQ(d.GetNetworkType(), 0);
        EXPECT_EQ(d.GetDevice(), "/dev/ttyS" + std::to_string(i));
        EXPECT_EQ(d.GetPortHandle(), nullptr);
        CPlcNetwork* n = networks.GetNetwork(i);
        for (int slot = 0; slot < 43; ++slot)
            EXPECT_EQ(n->GetErrorCount(static_cast<unsigned char>(slot)), 0);
        // Slot 31 is the last of 32, and a device number of -1 marks a slot that has none yet.
        EXPECT_EQ(n->GetDevice(31)->GetDeviceNumber(), -1);
        EXPECT_EQ(n->GetDevice(32), nullptr);
    }
}

TEST(PlcNetworkArrayTest, PortSectionsLoadRefuseBadValuesAndSaveBack)
{
    TTempFolder folder;
    std::string ini = folder.File("Varnolt.ini");
    {
        std::ofstream out(ini);
        // A refused value costs only its own key: COM1 keeps the default 9600 for "38400" but
        // still takes its parity and stop bits. Section and key names match in either case, as
        // [com2] and baudrate show, while values do not: "odd" leaves parity at 0, and "1to1"
        // gives network type 1 where "1To1" gives 0.
        out << "[COM1]\nBaudRate=38400\nParity=Odd\nStopBits=2\nNetwork=1to1\n"
               "[com2]\nbaudrate=19200\nDataLength=8\nParity=odd\nNetwork=1To1\nDevice=/dev/ttyUSB0\n"
               "[COM3]\nParity=O\nBaudRate=1200\nNetwork=1ToN\n";
    }
    CPlcNetworkArray networks(ini);
    const CommunicationData& c1 = networks.GetNetwork(0)->GetCommunicationData();
    EXPECT_EQ(c1.GetBaudRate(), 9600);
    EXPECT_EQ(c1.GetParity(), 1);
    EXPECT_EQ(c1.GetStopBits(), 2);
    EXPECT_EQ(c1.GetNetworkType(), 1);
    const CommunicationData& c2 = networks.GetNetwork(1)->GetCommunicationData();
    EXPECT_EQ(c2.GetBaudRate(), 19200);
    EXPECT_EQ(c2.GetDataLength(), 8);
    EXPECT_EQ(c2.GetParity(), 0);
    EXPECT_EQ(c2.GetNetworkType(), 0);
    EXPECT_EQ(c2.GetDevice(), "/dev/ttyUSB0");
    const CommunicationData& c3 = networks.GetNetwork(2)->GetCommunicationData();
    EXPECT_EQ(c3.GetParity(), 1);
    EXPECT_EQ(c3.GetBaudRate(), 1200);
    EXPECT_EQ(c3.GetNetworkType(), 1);

    CPlcNetwork* n4 = networks.GetNetwork(3);
    // These calls change only the port in memory; the file gets its COM4 section from the write
    // below, where the parity given as "N" is spelled "None".
    n4->SetCommunicationParameters("COM4", "4800", "N", "8", "2");
    n4->GetCommunicationData().SetNetworkType(1);
    ASSERT_TRUE(WriteTestPortSettings(ini, *n4));
    EXPECT_EQ(IniReadString(ini, "COM4", "Parity", ""), "None");
    EXPECT_EQ(IniReadString(ini, "COM4", "Network", ""), "1ToN");
    EXPECT_EQ(IniReadString(ini, "COM1", "BaudRate", ""), "38400");   // other sections kept

    // A second array reads the file afresh, so the values checked come from what was written and
    // not from the first array's memory.
    CPlcNetworkArray again(ini);
    const CommunicationData& c4 = again.GetNetwork(3)->GetCommunicationData();
    EXPECT_EQ(c4.GetBaudRate(), 4800);
    EXPECT_EQ(c4.GetParity(), 2);
    EXPECT_EQ(c4.GetDataLength(), 8);
    EXPECT_EQ(c4.GetStopBits(), 2);
    EXPECT_EQ(c4.GetNetworkType(), 1);
}

TEST(PlcNetworkTest, OpenedPortHasTheStoredSettingsAndIsRecordedUnderItsIndex)
{
    TSimLink link(3, "[COM3]\r\nBaudRate=19200\r\nStopBits=2\r\nDataLength=8\r\nParity=None\r\n");
    CPlcNetwork& com3 = link.Network(2);
    ASSERT_EQ(com3.OpenPort(), 0);
    TSerialPort* handle = com3.GetCommunicationData().GetPortHandle();
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(GetPortHandle(2), handle);
    EXPECT_EQ(GetPortHandle(0), nullptr);
    EXPECT_EQ(handle->Device(), link.Far(2).DevicePath());
    TSerialSettings back;
    // The settings are read back from the far end of the line, which shows that they reached the
    // tty and were not merely remembered by the handle.
    ASSERT_TRUE(link.Far(2).ReadBack(back));
    EXPECT_EQ(back.baudRate, 19200);
    EXPECT_EQ(back.stopBits, 2);
    EXPECT_EQ(back.dataBits, 8);
    EXPECT_EQ(back.parity, TParity::None);
    // The port is opened with the queues its settings name.
    EXPECT_EQ(handle->Settings().queueSize, static_cast<std::size_t>(com3.GetCommunicationData().GetQueueSize()));

    // The default 9600 7E1 on another port: speed and stop bits read back from the tty, and the
    // framing is what was asked wherever the line can carry it.
    CPlcNetwork& com1 = link.Network(0);
    ASSERT_EQ(com1.OpenPort(), 0);
    TSerialPort* h1 = GetPortHandle(0);
    ASSERT_TRUE(h1 && link.Far(0).ReadBack(back));
    EXPECT_EQ(back.baudRate, 9600);
    EXPECT_EQ(back.stopBits, 1);
    EXPECT_EQ(h1->Settings(), (TSerialSettings {9600, 7, TParity::Even, 1}));

    EXPECT_EQ(com3.ClosePort(), 0);
    EXPECT_EQ(GetPortHandle(2), nullptr);
    EXPECT_EQ(com3.GetCommunicationData().GetPortHandle(), nullptr);
    // Closing a port that is already closed also returns 0.
    EXPECT_EQ(com3.ClosePort(), 0);
}

TEST(PlcNetworkTest, HeldPortFailsAndRecordsNothing)
{
    TSimLink link(1);
    CPlcNetwork& com1 = link.Network(0);
    ASSERT_EQ(com1.OpenPort(), 0);
    TSerialPort other;   // another program holds the line
    // The port must let go of the line first, or the other opener could not take it.
    com1.ClosePort();
    ASSERT_EQ(other.Open(link.Far(0).DevicePath(), {}), spOpened);
    // A held line gives -1, distinct from the -3 for settings that cannot be used.
    ASSERT_EQ(com1.OpenPort(), -1);
    EXPECT_EQ(GetPortHandle(0), nullptr);
    EXPECT_EQ(com1.GetCommunicationData().GetPortHandle(), nullptr);

    // Reopening an open port closes it first, so it never fails against itself.
    other.Close();
    ASSERT_EQ(com1.OpenPort(), 0);
    ASSERT_EQ(com1.OpenPort(), 0);
    // Settings the line cannot take give -3 and leave the port closed.
    EXPECT_EQ(com1.OpenComPort(0, "1234", "N", "8", "1"), -3);
    EXPECT_EQ(GetPortHandle(0), nullptr);
    EXPECT_FALSE(com1.IsOpen());
}

TEST(PlcNetworkArrayTest, PlcSlotsRegisterReplaceAndCycle)
{
    TTempFolder folder;
    CPlcNetworkArray networks(folder.File("none.ini"));
    // These addresses point at no object and serve only as identities, so registering, finding and
    // cycling must store and compare the pointers without following them.
    auto* a = reinterpret_cast<CPlc*>(0x1000);
    auto* b = reinterpret_cast<CPlc*>(0x2000);
    auto* c = reinterpret_cast<CPlc*>(0x3000);
    EXPECT_EQ(networks.NextPlc(), nullptr);
    EXPECT_EQ(networks.RegisterPlc(0, 5, a), a);
    EXPECT_EQ(networks.RegisterPlc(0, 5, b), b);   // same device number: replaced
    EXPECT_EQ(networks.FindPlc(0, 5), b);
    // The second registration of device 5 reused slot 0, so slot 1 is still empty.
    EXPECT_EQ(networks.GetNetwork(0)->GetDevice(1)->GetPlc(), nullptr);
    EXPECT_EQ(networks.RegisterPlc(2, 7, c), c);
    // Index 4 lies past the four ports, so nothing is registered.
    EXPECT_EQ(networks.RegisterPlc(4, 7, c), nullptr);
    EXPECT_EQ(networks.GetNetwork(2)->FindDevice(7), networks.GetNetwork(2)->GetDevice(0));
    // The cycle remembers its place between calls: it gives b from port 0, passes the empty port
    // 1, gives c from port 2, then wraps round to b.
    EXPECT_EQ(networks.NextPlc(), b);
    EXPECT_EQ(networks.NextPlc(), c);
    EXPECT_EQ(networks.NextPlc(), b);
    // Devices 0 to 30 fill 31 slots and device 200 takes the last one, so 201 is refused. The same
    // pointer may stand under many device numbers.
    for (int i = 0; i < 31; ++i)
        ASSERT_NE(networks.RegisterPlc(1, static_cast<unsigned char>(i), a), nullptr);
    EXPECT_NE(networks.RegisterPlc(1, 200, a), nullptr);
    EXPECT_EQ(networks.RegisterPlc(1, 201, a), nullptr);   // all 32 slots hold a PLC
    networks.DetachAllPlcs();
    EXPECT_EQ(networks.NextPlc(), nullptr);
    // Detaching removes the PLC pointers but leaves the slot its device number.
    EXPECT_EQ(networks.GetNetwork(2)->GetDevice(0)->GetDeviceNumber(), 7);
}

} // namespace
