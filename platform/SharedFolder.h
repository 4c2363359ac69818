#pragma once
#include <QString>
#include <QtGlobal>

#include <optional>

namespace platform {

// The user of the process that listens on a TCP port of 127.0.0.1 (or of
// every address) of this machine; none when nothing here listens there.
std::optional<uint> localListenerUser(quint16 port);

// The user this process runs as.
uint currentUser();

// A user's primary group, when the user exists.
std::optional<uint> primaryGroup(uint user);

// A user's or group's name, else its number.
QString userName(uint user);
QString groupName(uint group);

// The group that owns a file or folder; none when it cannot be read.
std::optional<uint> folderGroup(const QString &path);

// Shares a folder with a group: the group owns it, entries made in it take
// that group (setgid), owner and group may do everything, others nothing
// (02770). False when the system refuses.
bool shareFolderWithGroup(const QString &folder, uint group);

} // namespace platform
