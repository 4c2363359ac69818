#pragma once

// The program speaks Turkish: dates, times and numbers are shown in the
// Turkish form, and Qt's own dialog texts (button captions among them) come
// from Qt's Turkish translations. What is written to files and SQL never takes
// the locale's form (QString::number, ISO dates). Returns false when Qt's
// Turkish translations are not installed; the buttons stay in English then.
bool nkUseProgramLocale();
