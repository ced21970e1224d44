#include "game/data/Profile.h"

bool saveCurrentProfile()
{
    return false;
}
