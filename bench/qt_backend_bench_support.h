#pragma once
// The end of a benchmark on the Qt backend: the headless services put back and the backend freed
// with its windows, so that the benchmarks after it run headless.
#include "platform/graphics/printer.h"
#include "platform/qt/qt_backend_impl.h"
#include "platform/system/message_box.h"
#include "platform/ui/backend.h"

#include <memory>

inline void UninstallBenchQtBackend()
{
    TQtBackend* qt = TQtBackend::Instance();
    if (qt == nullptr)
        return;
    SetUiBackend(nullptr);
    SetMessageBoxService(nullptr);
    Printer().SetBackend(std::make_unique<THeadlessPrinterBackend>());
    delete qt;
}
