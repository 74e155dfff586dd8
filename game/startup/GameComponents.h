#pragma once
// Registers the game's component types so that prefabs and scenes can name
// them, and hands the skin screens the ball they preview skins on.
void RegisterGameComponents();
