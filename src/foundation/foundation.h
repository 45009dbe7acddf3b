#pragma once
// The shared foundation in one include: product texts, string table, message dialog, settings,
// canvas scale and the text helpers.
#include "foundation/arrays.h"
#include "foundation/canvas_scale.h"
#include "foundation/messages.h"
#include "foundation/product.h"
#include "foundation/resource_strings.h"
#include "foundation/settings.h"
#include "foundation/text_helpers.h"
