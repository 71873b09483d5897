// The byte-following operator new of this test program.

#include "engine/serial/HeldBytesOperators.h"
