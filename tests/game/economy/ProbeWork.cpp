/*
 * Supplies the reflection definition for ProbeWork, with Work as its base.
 */
#include "game/economy/ProbeWork.h"

REFLECTED_TYPE_DEFINE_NO_IN_PLACE(ProbeWork, Work);
