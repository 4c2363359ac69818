#pragma once

class QLabel;
class QString;
class TNKProgress;

// A run on the interface's thread that makes or updates databases shows each
// step as the structure update does: the gauge at `position` and, under it,
// the database in hand (wrapped as the update wraps it), both in view and the
// window painted before the run goes on. No input is taken meanwhile.
void nkShowDatabaseStep(TNKProgress &gauge, QLabel &database, const QString &path, double position);
