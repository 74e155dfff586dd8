#pragma once
// The run's states, and their names for the run's log.
#include "screens/run/GameState.h"

/// The enumerator's name ("GameRunning").
const char* GameStateName(GameState state);
