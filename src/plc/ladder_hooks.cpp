/*
 * Keeps the installed hooks in globals: each is null until set, and a later set replaces the
 * earlier one.
 */
#include "plc/ladder_hooks.h"

namespace {
TRungAccess g_rungAccess;
TElementFactory g_factory = nullptr;
} // namespace

void SetRungAccess(const TRungAccess& access) { g_rungAccess = access; }
const TRungAccess& GetRungAccess() { return g_rungAccess; }
void SetRungElementFactory(TElementFactory factory) { g_factory = factory; }
TElementFactory GetRungElementFactory() { return g_factory; }
