// Profile: the saved state of the local player.
#pragma once

bool saveCurrentProfile();
