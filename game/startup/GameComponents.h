#pragma once
// Registers the game's component types so that prefabs and scenes can name them.
void RegisterGameComponents();
