/*
 * Turns the text of a masked edit into a time and back. The time format picks the text pattern and
 * the browser mask alike, and GetTime relies on the fixed positions that pattern gives.
 */
#include "web/NkIWTimeEdit.h"

#include "core/NkErrors.h"
#include "web/NkIWPickers.h"
#include "web/NkWebPage.h"

using namespace Qt::StringLiterals;

namespace {

// A part of the text; a missing or non-numeric part counts 0.
int partOf(const QString &text, int from)
{
    return text.mid(from, 2).trimmed().toInt();
}

} // namespace

void TNkIWTimeEdit::SetAutoTimeData(bool value)
{
    m_autoTimeData = value;
    if (!value)
        return;
    // The texts are made now, in the current format, so the format must be set before this call.
    ComboItems = {QString(), timeText(QTime::currentTime())};
    for (int hour = 1; hour <= 23; ++hour)
        ComboItems.append(timeText(QTime(hour, 0)));
}

QString TNkIWTimeEdit::timeText(const QTime &time) const
{
    return time.toString(m_format == TNkTimeFormat::AtfSSDDSS ? u"hh:mm:ss"_s : u"hh:mm"_s);
}

QTime TNkIWTimeEdit::GetTime() const
{
    const QString text = Text();
    // Blank hours alone decide, so the "  :  " that SetTime writes for a null time reads back as
    // null.
    if (text.mid(0, 2).trimmed().isEmpty())
        return {};
    // Parts start at 0, 3 and 6: "09:30" gives 9, 30 and, with nothing at 6, 0 seconds. "25:00"
    // raises the error.
    const int hours = partOf(text, 0);
    const int minutes = partOf(text, 3);
    const int seconds = partOf(text, 6);
    const QTime time(hours, minutes, seconds);
    if (!time.isValid())
        throw NkError(u"'%1' geçerli bir saat değil"_s.arg(text));
    return time;
}

void TNkIWTimeEdit::SetTime(const QTime &time)
{
    if (time.isNull()) {
        SetText(m_format == TNkTimeFormat::AtfSSDDSS ? u"  :  :  "_s : u"  :  "_s);
        return;
    }
    SetText(timeText(time));
}

QString TNkIWTimeEdit::MaskText() const
{
    return m_format == TNkTimeFormat::AtfSSDDSS ? u"00:00:00"_s : u"00:00"_s;
}

void TNkIWTimeEdit::Rendering(bool async)
{
    TNkIWEdit::Rendering(async);
    // The scripts go out with a full rendering only.
    if (async)
        return;
    Page().AddScript(u"$(\"#"_s + HTMLName() + u"\").mask(\""_s + MaskText() + u"\");"_s);
    if (MobilTarayici())
        MobiscrollSaat(*this, u"Saat Seçimi"_s);
}
