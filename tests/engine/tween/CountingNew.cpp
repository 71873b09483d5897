// The counting operator new of this test program.

#include "engine/physics/CountingNewOperators.h"
