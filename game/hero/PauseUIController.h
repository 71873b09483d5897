#pragma once
// The pause screen lives with the other screens now; kept so the hero's sources build unchanged.
#include "game/ui/PauseUIController.h"
