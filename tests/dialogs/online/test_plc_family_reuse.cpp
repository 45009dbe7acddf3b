// The test PLC family of the PLC tests, built into this executable too.
#include "plc/test_plc_family.cpp"
