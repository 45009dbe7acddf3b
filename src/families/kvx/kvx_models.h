#pragma once
// The models of the Kvx line. Each names itself and its ladder popup menu.
#include "families/kvx/kvx_series_plc.h"

class CTamsel : public CKvxSeriesPlc {
public:
    std::string GetPlcName() const override;
    int GetRightMouseMenuId() override;
};

class CJorvanA : public CKvxSeriesPlc {
public:
    std::string GetPlcName() const override;
    int GetRightMouseMenuId() override;
};

class CJorvanB : public CKvxSeriesPlc {
public:
    std::string GetPlcName() const override;
    int GetRightMouseMenuId() override;
};

class CJorvanC : public CKvxSeriesPlc {
public:
    std::string GetPlcName() const override;
    int GetRightMouseMenuId() override;
    bool IsJorvanCPLC() override;
};

class CJorvanD : public CKvxSeriesPlc {
public:
    std::string GetPlcName() const override;
    int GetRightMouseMenuId() override;
};

class CPellic : public CKvxSeriesPlc {
public:
    std::string GetPlcName() const override;
    int GetRightMouseMenuId() override;
    bool IsPellicPLC() override;
};

// The model factories; the caller owns the new object.
CTamsel* NewTamsel();
CJorvanA* NewJorvanA();
CJorvanB* NewJorvanB();
CJorvanC* NewJorvanC();
CJorvanD* NewJorvanD();
CPellic* NewPellic();
