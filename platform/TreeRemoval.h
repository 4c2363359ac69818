#pragma once
#include <QString>

namespace platform {

// Removes a file, a link or a folder with all it holds, and says whether
// nothing is left there. A link is removed as a name at every level, the
// path's own last part among them, and never followed: folders others may
// write in can hold a link planted to what they could not remove themselves.
// The folders above are entered a part at a time; a link among them is
// followed only where no one but root and the program's own user can write,
// otherwise nothing is removed.
bool removeTree(const QString &path);

} // namespace platform
