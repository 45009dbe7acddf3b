/*
 * Keeps one replaceable callback in a function-local static, which exists from its first use
 * whatever the initialization order; while it is empty, RunEnterCoil answers 0.
 */
#include "editor/enter_coil_runner.h"

namespace {

TEnterCoilRunner& Runner()
{
    static TEnterCoilRunner runner;
    return runner;
}

} // namespace

void SetEnterCoilRunner(TEnterCoilRunner runner)
{
    Runner() = std::move(runner);
}

int RunEnterCoil(TForm& owner, CLadder& ladder, char typed)
{
    return Runner() ? Runner()(owner, ladder, typed) : 0;
}
