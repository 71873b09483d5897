/*
 * Defines the pointer through which screens reach the run, null at first.
 */
#include "game/ui/RunHooks.h"

namespace brisvane {

RunHooks* RunHooks::_current = nullptr;

}  // namespace brisvane
