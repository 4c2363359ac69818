#pragma once
#include <QFileDevice>

namespace platform {

// Makes an open file readable and writable by its owner only (files holding
// passwords or keys); false when the system refuses. Works through the handle,
// so a save file's temporary copy gets the mode it is renamed with.
bool restrictToOwner(QFileDevice &file);

} // namespace platform
