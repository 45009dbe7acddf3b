// Base operations whose real bodies come with the mnemonic parser and the code comparison report.
// Until then they answer "nothing done"; the issue that builds each one replaces its line here.
#include "plc/plc.h"


