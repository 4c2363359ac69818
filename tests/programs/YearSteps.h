#pragma once
#include <QString>

// The scripted user's steps on the company form of a company just saved: its
// first working year made with its databases, then F8 again, the rollover of
// that year into the next through every page of the wizard, run to its end.
inline QString yearAndRolloverSteps(int year)
{
    return QStringLiteral(R"(type EditYIL %1
click IQGrap1
answer Ok "%1" çalışma yılı oluşturuldu.
click IQGrap1
type DateSON 3112%1
page BtnILERI CheckKONTROL
click CheckKONTROL
click BtnSTART
answer Yes Devir işlemine başlanılsın mı?
answer Ok Yeni yıl devir işlemi tamamlandı.
)")
        .arg(year);
}
