#pragma once
#include "web/NkIWEdit.h"

#include <QTime>

enum class TNkTimeFormat { AtfSSDD, AtfSSDDSS };

// An edit for a time of day, "hh:mm" or "hh:mm:ss", masked in the browser
// and with the touch picker on mobile browsers.
class TNkIWTimeEdit : public TNkIWEdit
{
public:
    TNkIWTimeEdit(NkWebPage &page, const QString &name) : TNkIWEdit(page, name) {}

    TNkTimeFormat TimeFormat() const { return m_format; }
    void SetTimeFormat(TNkTimeFormat format) { m_format = format; }
    bool AutoTimeData() const { return m_autoTimeData; }
    // True fills the list: an empty item, the time now and 01:00 to 23:00.
    void SetAutoTimeData(bool value);

    // A null time when the hours are blank; raises NkError for a time that cannot be.
    QTime GetTime() const;
    // A null time writes blanks.
    void SetTime(const QTime &time);
    QString MaskText() const;

    void Rendering(bool async) override;

private:
    QString timeText(const QTime &time) const;

    TNkTimeFormat m_format = TNkTimeFormat::AtfSSDD;
    bool m_autoTimeData = false;
};
