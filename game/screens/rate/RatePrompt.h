#pragma once
// When the song list opens: the rate prompt, at most once per calendar day,
// after three finished runs, until the player rated the game.

/// When the prompt is due (UserDataManager::IsRate), stores today as the
/// prompt's day and opens the rate screen; returns whether it opened.
bool OpenRatePanelIfDue();
