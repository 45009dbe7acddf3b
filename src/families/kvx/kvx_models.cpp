#include "families/kvx/kvx_models.h"

#include "foundation/resource_strings.h"

std::string CTamsel::GetPlcName() const { return LoadResString(199); }
int CTamsel::GetRightMouseMenuId() { return 5136; }

std::string CJorvanA::GetPlcName() const { return LoadResString(205); }
int CJorvanA::GetRightMouseMenuId() { return 5136; }

std::string CJorvanB::GetPlcName() const { return LoadResString(207); }
int CJorvanB::GetRightMouseMenuId() { return 5137; }

std::string CJorvanC::GetPlcName() const { return LoadResString(201); }
int CJorvanC::GetRightMouseMenuId() { return 5138; }
bool CJorvanC::IsJorvanCPLC() { return true; }

std::string CJorvanD::GetPlcName() const { return LoadResString(203); }
int CJorvanD::GetRightMouseMenuId() { return 5138; }

std::string CPellic::GetPlcName() const { return LoadResString(193); }
int CPellic::GetRightMouseMenuId() { return 5132; }
bool CPellic::IsPellicPLC() { return true; }

CTamsel* NewTamsel() { return new CTamsel; }
CJorvanA* NewJorvanA() { return new CJorvanA; }
CJorvanB* NewJorvanB() { return new CJorvanB; }
CJorvanC* NewJorvanC() { return new CJorvanC; }
CJorvanD* NewJorvanD() { return new CJorvanD; }
CPellic* NewPellic() { return new CPellic; }
