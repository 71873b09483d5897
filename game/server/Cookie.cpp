/*
 * Keeps the shared instance in a function-local static, initialised just once.
 */
#include "game/server/Cookie.h"

namespace brisvane {

Cookie& Cookie::GetSharedInstance() {
    static Cookie instance;
    return instance;
}

}  // namespace brisvane
