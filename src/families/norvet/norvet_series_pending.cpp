// Operations of the Norvet-series class whose bodies belong to the link, transfer, conversion,
// import and function-area work that comes later. Until each lands it answers "failed" or
// "nothing", never a false success: reads and commands return 0 (-1 where a communication
// failure is the answer), transfers raise or return no image, conversions fail.
// The work that builds an operation deletes its line here.
#include "families/norvet/norvet_series_plc.h"

#include "foundation/exceptions.h"

namespace {
const char kNotAvailable[] = "This operation is not available for the PLC yet";
}

int CNorvetSeriesPlc::IsRunning() { return -1; }
int CNorvetSeriesPlc::ReadStartControlRelayStatus(bool&) { return 0; }
int CNorvetSeriesPlc::SetStartControlRelay() { return 0; }
int CNorvetSeriesPlc::ResetStartControlRelay() { return 0; }
int CNorvetSeriesPlc::ReadOperand(unsigned char, COperand, unsigned long&) { return 0; }
int CNorvetSeriesPlc::WriteOperand(unsigned char, COperand, unsigned long) { return 0; }
int CNorvetSeriesPlc::ReadOneBitOperand(COperand, unsigned short&) { return -1; }
int CNorvetSeriesPlc::WriteOneBitOperand(COperand, unsigned short) { return 0; }
bool CNorvetSeriesPlc::ReadTimerCounterValues(COperand, bool&, unsigned int&, int&, unsigned int&, int&) { return false; }
int CNorvetSeriesPlc::AreAnyTimerCounterPresetsModified() { return 0; }
int CNorvetSeriesPlc::ClearTimerCounterPresetValues() { return 0; }
int CNorvetSeriesPlc::ReadPlcFirmwareVersion(unsigned int&) { return 0; }
int CNorvetSeriesPlc::ClearErrorStatus() { return 0; }
int CNorvetSeriesPlc::ReadErrorStatus(std::vector<unsigned short>*) { return 0; }
int CNorvetSeriesPlc::ReadScanTime(unsigned int&, unsigned int&, unsigned int&, unsigned int&) { return 0; }
int CNorvetSeriesPlc::ReadLabelFile(int, const std::string&, CSymbolTable*) { return 0; }
int CNorvetSeriesPlc::ReadLadderFile(int, const std::string&, CLadder*) { return 0; }
CByteArray* CNorvetSeriesPlc::ProgramUpload(int, int, const std::string&, TProgressBar*) { return nullptr; }
int CNorvetSeriesPlc::ProgramDownload(int, int, const std::string&, TProgressBar*)
{
    throw CommunicationErrorException(kNotAvailable);
}
int CNorvetSeriesPlc::GetGenericCoilCode(unsigned short) { return -1; }
void CNorvetSeriesPlc::CleanForMnemonicToMachineCodeConversion(CLadder*) {}
int CNorvetSeriesPlc::ConvertMnemonicToMachineCode(CMnemonicList*, CSymbolTable*, CLadder*) { return 0; }

CByteArray* CNorvetSeriesPlc::ProgramReceiveAscii(const std::string&, TProgressBar*) { return nullptr; }
CByteArray* CNorvetSeriesPlc::ProgramReceiveBinary(const std::string&, TProgressBar*) { return nullptr; }
int CNorvetSeriesPlc::ProgramSendAscii(const std::string&, TProgressBar*) { throw CommunicationErrorException(kNotAvailable); }
int CNorvetSeriesPlc::ProgramSendBinary(const std::string&, TProgressBar*) { throw CommunicationErrorException(kNotAvailable); }
int CNorvetSeriesPlc::ProgramSendToLoader(const std::string&, TProgressBar*) { throw CommunicationErrorException(kNotAvailable); }
CByteArray* CNorvetSeriesPlc::ProgramReceiveFromLoader(const std::string&, TProgressBar*) { return nullptr; }
int CNorvetSeriesPlc::GetAdvancedInstructionOperandChukanCode(const std::string&) { return -1; }
unsigned char CNorvetSeriesPlc::NetGetDeviceNumber() { return static_cast<unsigned char>(GetDeviceNumber()); }
std::string CNorvetSeriesPlc::GetScanTimeString(unsigned int, unsigned int) { return std::string(); }
int CNorvetSeriesPlc::ResetPLC() { return 0; }
int CNorvetSeriesPlc::InitializeDataLinkCommunication() { return 0; }
int CNorvetSeriesPlc::ReadStatus(char*, unsigned char) { return 0; }
int CNorvetSeriesPlc::ReadStatus(char*) { return 0; }
int CNorvetSeriesPlc::ReadCalendarClock(std::string&) { return 0; }
int CNorvetSeriesPlc::ReleaseUserProgramProtect(CByteArray) { return 0; }
int CNorvetSeriesPlc::WriteUserProgramProtect(unsigned char, CByteArray) { return 0; }
void CNorvetSeriesPlc::GetInternalProtectCodeString(CByteArray, char* out)
{
    if (out)
        out[0] = '\0';
}
int CNorvetSeriesPlc::ReadUserProgramProtectCode(CByteArray&) { return 0; }
int CNorvetSeriesPlc::ReadHighSpeedCounter(int, int&, unsigned long&, unsigned long&) { return 0; }
int CNorvetSeriesPlc::ReadUserCommunicationStatus(char*) { return 0; }
int CNorvetSeriesPlc::ReadCommunicationMode(char*) { return 0; }
void CNorvetSeriesPlc::UserCommunicationMonitor(char*) {}
void CNorvetSeriesPlc::ReadReceiveBuffer(char*) {}
void CNorvetSeriesPlc::ReadTransmmitBuffer(char*) {}
int CNorvetSeriesPlc::GetProgramSizeFromReplyMessage(unsigned char*) { return 0; }
int CNorvetSeriesPlc::SendReplyToLoader(char, char*, char*, char*) { return 0; }
int CNorvetSeriesPlc::SendReplyToLoaderUpload(char, char*, char*) { return 0; }
int CNorvetSeriesPlc::SendRequestProgramTransfer(char, char, char*, char*) { return 0; }
int CNorvetSeriesPlc::WriteOneByteOperand(COperand, unsigned char) { return 0; }
int CNorvetSeriesPlc::WriteOneWordOperand(COperand, unsigned short) { return 0; }
int CNorvetSeriesPlc::WriteNWordOperand(COperand, std::vector<unsigned short>&) { return 0; }
int CNorvetSeriesPlc::WriteNByteOperand(COperand, CByteArray&) { return 0; }
int CNorvetSeriesPlc::WriteNByteOperand(char, unsigned int, CByteArray&) { return 0; }
int CNorvetSeriesPlc::ReadOneByteOperand(COperand, unsigned char&) { return 0; }
int CNorvetSeriesPlc::ReadOneWordOperand(COperand, unsigned short&) { return 0; }
int CNorvetSeriesPlc::ReadNWordOperand(COperand, int, std::vector<unsigned short>*) { return 0; }
int CNorvetSeriesPlc::ReadNByteOperand(COperand, int, CByteArray&) { return 0; }
int CNorvetSeriesPlc::ReadNByteOperand(char, unsigned int, int, CByteArray&) { return 0; }
int CNorvetSeriesPlc::ReadTimerCounterCurrentValues(COperand, int, std::vector<unsigned short>&) { return 0; }
int CNorvetSeriesPlc::ReadTimerCounterPresetValues(COperand, int, std::vector<unsigned short>&) { return 0; }
int CNorvetSeriesPlc::CheckDeviceNo(char, unsigned short, int) { return 0; }
int CNorvetSeriesPlc::ReadOstra100LadderFile(const std::string&, CLadder*) { return 0; }
int CNorvetSeriesPlc::ReadOstra200LadderFile(const std::string&, CLadder*) { return 0; }
void CNorvetSeriesPlc::ReadOstraRecord(int, LDR_INFO*, CoilTypeB*, CSymbolTable*) {}
void CNorvetSeriesPlc::ProcessTxdRxdData(CLadder*, int, unsigned int) {}
void CNorvetSeriesPlc::ConvertMoveToMacroInstruction(CLadder*, int, unsigned int) {}
int CNorvetSeriesPlc::GenericNGCodeFromAckCode(unsigned int) { return 0; }
int CNorvetSeriesPlc::GenericNGCodeFromNackCode(unsigned int) { return 0; }
int CNorvetSeriesPlc::VerifyReply(unsigned char*, unsigned int) { return 0; }
int CNorvetSeriesPlc::ReadHscOperand(unsigned short, unsigned long&, unsigned long&) { return 0; }
int CNorvetSeriesPlc::GetRangeToLastWordMonitorOperand(COperand) { return 0; }
bool CNorvetSeriesPlc::CanWordMonitor(COperand) { return false; }
int CNorvetSeriesPlc::DataClear(char) { return 0; }
