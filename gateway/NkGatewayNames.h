#pragma once
#include <QString>

// File names that peers send (EXENAME, EXEDIRNAME, SETUPFILENAME).

// The part after the last "\" or "/".
QString nkFileNamePart(const QString &name);
// A bare name that cannot leave its folder: not empty, no "/", "\" or "..".
bool nkIsPlainName(const QString &name);
// suiteFolder + folder + "/" + file, each part found without regard to case
// (the suite's programs are installed with Windows spellings).
QString nkSuiteFile(const QString &suiteFolder, const QString &folder, const QString &file);
// Whether a lower-cased program file name may log in to a branch installation.
bool nkOfflineAllowedProgram(const QString &lowerFileName);
