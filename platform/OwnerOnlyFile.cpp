/*
 * Sets mode 0600 through the descriptor; a file without one gives false.
 */
#include "platform/OwnerOnlyFile.h"

#include <sys/stat.h>

namespace platform {

bool restrictToOwner(QFileDevice &file)
{
    return file.handle() >= 0 && ::fchmod(file.handle(), S_IRUSR | S_IWUSR) == 0;
}

} // namespace platform
