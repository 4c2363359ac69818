#pragma once
#include <QString>

// The web application's log: Settings/Ini/WebLog/Web_<yyyymm>.Log under the
// program folder, readable by the owner only. Lines carry no secrets.
void WebLogYaz(const QString &text);
