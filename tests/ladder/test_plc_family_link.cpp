// The small test PLC family of the PLC tests, linked into these tests as well.
#include "plc/test_plc_family.cpp"
