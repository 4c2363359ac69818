#pragma once
#include <QByteArray>
#include <optional>

namespace platform {

// Stand-in for the system's per-user data protection: data sealed with a key
// that only the current user can read (random, in an owner-only file of the
// user's configuration folder, made on first use), authenticated, so that a
// changed text or one sealed elsewhere does not open.
// Empty when the key cannot be had.
QByteArray protectForUser(const QByteArray &plain);
// The plain data; none when the text was not sealed with this user's key.
std::optional<QByteArray> unprotectForUser(const QByteArray &sealed);

} // namespace platform
