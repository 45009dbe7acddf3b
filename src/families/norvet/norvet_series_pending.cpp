// Operations of the Norvet-series class whose bodies belong to the link, transfer, conversion,
// import and function-area work that comes later. Until each lands it answers "failed" or
// "nothing", never a false success: reads and commands return 0 (-1 where a communication
// failure is the answer), transfers raise or return no image, conversions fail.
// The work that builds an operation deletes its line here.
#include "families/norvet/norvet_series_plc.h"
