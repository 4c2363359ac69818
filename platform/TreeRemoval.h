#pragma once
#include <QString>

namespace platform {

// Removes a file, a link or a folder with all it holds, and says whether
// nothing is left there. A link is removed as a name at every level, the
// path's own last part among them, and never followed: folders others may
// write in can hold a link planted to what they could not remove themselves.
bool removeTree(const QString &path);

} // namespace platform
