// The level chooser: the levels of the master directory in a list to pick from.
#pragma once

// Lets the user pick one of the levels; currentLevelName is empty when cancelled.
void PickLevel();
