#pragma once

// Registers the rights editor with the form registry, so the main menu and
// the user form open it by name.
void RegisterRightsForms();
