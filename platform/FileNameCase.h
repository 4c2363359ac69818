#pragma once
#include <QString>

namespace platform {

// Files that other programs write (installers, language packs) may not keep the
// spelling we use. Resolves a relative path ("Language/türkçe.lng") under a
// folder, matching each part without regard to case; parts that exist with the
// exact spelling are taken first. Parts that cannot be found keep the given
// spelling, so the result is always a usable path.
QString resolvePathNoCase(const QString &folder, const QString &relativePath);

} // namespace platform
