#pragma once
// Registers the logic and view classes of every screen under the names the
// panel configuration and the PanelType values use.
void RegisterScreens();
