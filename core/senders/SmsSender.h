#pragma once
#include <QString>

// Sending one SMS through the suite's SMS tool ("textrelay.exe" in the Utils
// folder, or the SMS_TOOL setting). The tool takes a message file from its
// exchange folder "SMS" beside it and answers with smsok.txt or smserror.txt
// (a DESCRIPTION=... line). One SMS at a time: the exchange files are fixed.
// The number is checked by the rules of the interface language (Turkish or
// other). Hata: empty on success, else what went wrong. True on success.
bool nkSmsGonder(const QString &telefon, const QString &metin, QString &hata, bool turkceAraYuz);

// The SMS tool's program file: the SMS_TOOL setting, else textrelay.exe in the
// Utils folder.
QString nkSmsAraci();

// True when a running process has that program file name (file name part,
// letter case ignored); false for an empty name.
bool ProgramCalisiyorMu(const QString &exeAdi);
