/*
 * Provides line edits with a button at the right end and a masked time edit. The button edits keep
 * a text margin as wide as the button and strip line breaks from pasted text; one of them can
 * refuse typing so that its text comes from elsewhere. The time edit reads its parts at fixed
 * positions of the displayed text, and turns them into a fraction of a day and back. Setting a
 * format, separator or mask character rebuilds the mask around the current time, and leaving the
 * edit completes what was half typed.
 */
#include "controls/NkEdit.h"

#include "controls/NkComponentInfo.h"
#include "core/NkErrors.h"
#include "core/NkMessageBox.h"
#include "core/NkTranslation.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QToolButton>

namespace {

QString withoutLineBreaks(QString text)
{
    return text.remove(u'\r').remove(u'\n');
}

} // namespace

void nkPasteWithoutLineBreaks(QLineEdit &edit)
{
    const QString clip = withoutLineBreaks(QApplication::clipboard()->text());
    // The paste replaces the selection, or goes in at the cursor. With "bc" selected in "abcd" and
    // "X", a line break and "Y" on the clipboard, start is 1 and end is 3; the text becomes "aXYd"
    // with the cursor at 3.
    const int start = edit.hasSelectedText() ? edit.selectionStart() : edit.cursorPosition();
    const int end = edit.hasSelectedText() ? start + int(edit.selectedText().size()) : start;
    const QString current = edit.text();
    // setText emits textChanged but not textEdited, so a caller that needs this to count as typing
    // must signal it itself.
    edit.setText(withoutLineBreaks(current.left(start) + clip + current.mid(end)));
    edit.setCursorPosition(start + int(clip.size()));
}

void NkSideButtonEdit::SetSideButton(QAbstractButton *button)
{
    m_button = button;
    placeButton();
}

void NkSideButtonEdit::SetSideButtonWidth(int width, bool shown)
{
    m_width = width;
    m_shown = shown;
    placeButton();
}

void NkSideButtonEdit::placeButton()
{
    // A resize can come before a button has been set.
    if (!m_button)
        return;
    const int width = SideButtonWidth();
    m_button->setVisible(width > 0);
    // In an edit 200 wide, a button of 21 starts at 179, and the right margin of 21 stops the text
    // there.
    m_button->setGeometry(this->width() - width, 0, width, height());
    setTextMargins(0, 0, width, 0);
}

void NkSideButtonEdit::resizeEvent(QResizeEvent *event)
{
    QLineEdit::resizeEvent(event);
    placeButton();
}

void NkSideButtonEdit::Paste()
{
    // setText would change even a read-only edit, so that case goes to Qt's own paste, which
    // respects the state.
    if (isReadOnly())
        QLineEdit::paste();
    else
        nkPasteWithoutLineBreaks(*this);
}

void NkSideButtonEdit::keyPressEvent(QKeyEvent *event)
{
    if (event->matches(QKeySequence::Paste)) {
        Paste();
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
    // QLineEdit leaves Enter unaccepted; accepting it here keeps it from going on to the dialog's
    // default button.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        event->accept();
}

void NkSideButtonEdit::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    // When a mouse click brings the focus, the click places the cursor, so the text is not
    // selected.
    if (AutoSelect && !(QApplication::mouseButtons() & Qt::LeftButton))
        selectAll();
}

TNkBtnEdit::TNkBtnEdit(QWidget *parent) : NkSideButtonEdit(parent), m_button(new QToolButton(this))
{
    m_button->setCursor(Qt::PointingHandCursor);
    m_button->setFocusPolicy(Qt::NoFocus);
    m_button->setText(QStringLiteral("..."));
    connect(m_button, &QToolButton::clicked, this, &TNkBtnEdit::ButtonClick);
    connect(this, &QLineEdit::textChanged, this, [this] { TextChanged(); });
    SetSideButton(m_button);
}

QString TNkBtnEdit::GetTanim() const
{
    return nkComponentTanim("TNkBtnEdit");
}

void TNkBtnEdit::SetShowButton(bool show)
{
    m_showButton = show;
    // The button's width is kept while it is hidden and used again when it is shown.
    SetSideButtonWidth(m_buttonWidth, show);
}

void TNkBtnEdit::SetButtonWidth(int width)
{
    m_buttonWidth = width;
    SetSideButtonWidth(width, m_showButton);
}

bool TNkBtnEdit::ChangesText(const QKeyEvent *event)
{
    if (event->matches(QKeySequence::Paste) || event->matches(QKeySequence::Cut))
        return true;
    if (event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete)
        return true;
    // Cursor keys have no text and most Ctrl combinations give a control character, so neither
    // counts as a change.
    return !event->text().isEmpty() && event->text().at(0).isPrint();
}

void TNkBtnEdit::keyPressEvent(QKeyEvent *event)
{
    // Without direct input the changing keys are swallowed, while moving, selecting and copying
    // still work.
    if (!m_directInput && ChangesText(event)) {
        event->accept();
        return;
    }
    NkSideButtonEdit::keyPressEvent(event);
}

void TNkBtnEdit::TextChanged()
{
    const QString current = text();
    // setText brings the signal here once more; that second pass finds no line breaks and ends.
    if (current.contains(u'\r') || current.contains(u'\n'))
        setText(withoutLineBreaks(current));
}

// ---- TNkTimeEdit

namespace {

constexpr double SecondsPerDay = 86400.0;

// A two-character part as a number; a part not wholly digits counts as 0.
int partValue(const QString &part)
{
    bool ok = false;
    const int value = part.trimmed().toInt(&ok);
    return ok ? value : 0;
}

// A half-typed part completed, the lone digit in the place it was typed in.
QString completePart(QString part, bool loneDigitIsUnits)
{
    if (part == QStringLiteral("  "))
        return QStringLiteral("00");
    // A lone digit typed first means units for hours but tens for minutes and seconds: "9 "
    // becomes "09" as an hour and "3 " becomes "30" as minutes.
    if (part.at(0).isDigit() && part.at(1) == u' ')
        return loneDigitIsUnits ? QString(u'0') + part.at(0) : QString(part.at(0)) + u'0';
    if (part.at(0) == u' ' && part.at(1).isDigit())
        return QString(u'0') + part.at(1);
    return part;
}

} // namespace

TNkTimeEdit::TNkTimeEdit(QWidget *parent) : QLineEdit(parent)
{
    rebuildMask();
}

QString TNkTimeEdit::GetTanim() const
{
    return nkComponentTanim("TNkTimeEdit");
}

void TNkTimeEdit::SetTimeSeperator(QChar separator)
{
    if (separator == m_separator)
        return;
    m_separator = separator;
    rebuildMask();
}

void TNkTimeEdit::SetMaskChar(QChar maskChar)
{
    if (maskChar == m_maskChar)
        return;
    m_maskChar = maskChar;
    rebuildMask();
}

void TNkTimeEdit::SetTimeFormat(TNkTimeFormat format)
{
    if (format == m_format)
        return;
    m_format = format;
    rebuildMask();
}

void TNkTimeEdit::rebuildMask()
{
    // The time is taken before setInputMask refits the text to the new mask, and is set again
    // afterwards. A text that is no valid time is replaced by the empty one.
    const double time = [this] {
        double value = EmptyTime;
        return TryTime(value) ? value : EmptyTime;
    }();
    // The backslash makes the separator literal, even if the character has a meaning of its own in
    // an input mask.
    const QString separator = QString(u'\\') + m_separator;
    QString mask = QStringLiteral("99") + separator + QStringLiteral("99");
    if (m_format == AtfSSDDSS)
        mask += separator + QStringLiteral("99");
    setInputMask(mask + u';' + m_maskChar);
    SetTime(time);
    NormalizeTime();
}

QString TNkTimeEdit::PlainText() const
{
    // displayText keeps the blanks that text() drops, so hours stay at position 0, minutes at 3
    // and seconds at 6. Padding to the full length lets the callers cut out parts without
    // checking.
    QString text = displayText();
    text.replace(m_maskChar, u' ');
    return text.leftJustified(m_format == AtfSSDDSS ? 8 : 5, u' ');
}

bool TNkTimeEdit::TryTime(double &time) const
{
    const QString text = PlainText();
    // Blank hours make the whole time empty, whatever the minutes hold.
    if (text.mid(0, 2) == QStringLiteral("  ")) {
        time = EmptyTime;
        return true;
    }
    const int hours = partValue(text.mid(0, 2));
    const int minutes = partValue(text.mid(3, 2));
    const int seconds = m_format == AtfSSDDSS ? partValue(text.mid(6, 2)) : 0;
    if (hours > 23 || minutes > 59 || seconds > 59)
        return false;
    // 18:00 is 64800 seconds, which gives 0.75.
    time = (hours * 3600 + minutes * 60 + seconds) / SecondsPerDay;
    return true;
}

double TNkTimeEdit::Time() const
{
    double time = EmptyTime;
    // An impossible text throws here; TryTime is the way to ask without an exception.
    if (!TryTime(time))
        throw NkError(QStringLiteral("'%1' is not a valid time").arg(PlainText().trimmed()));
    return time;
}

bool TNkTimeEdit::IsEmpty() const
{
    double time = EmptyTime;
    // An impossible time does not count as empty.
    return TryTime(time) && time == EmptyTime;
}

void TNkTimeEdit::SetTime(double time)
{
    if (time == EmptyTime) {
        setText(QString());
        return;
    }
    // Whole days fall away: 1.25 is 108000 seconds, leaves 21600 and shows as 06:00. A time that
    // rounds up to a full day becomes 00:00. Without a seconds part, seconds are cut off and not
    // rounded.
    const qint64 total = qRound64(time * SecondsPerDay) % 86400;
    const auto two = [](qint64 value) { return QStringLiteral("%1").arg(value, 2, 10, QChar(u'0')); };
    QString text = two(total / 3600) + m_separator + two(total / 60 % 60);
    if (m_format == AtfSSDDSS)
        text += m_separator + two(total % 60);
    setText(text);
}

bool TNkTimeEdit::NormalizeTime()
{
    const QString text = PlainText();
    const QString hours = completePart(text.mid(0, 2), true);
    if (text.mid(0, 2) == QStringLiteral("  ")) {
        setText(QString());
        return true;
    }
    const QString minutes = completePart(text.mid(3, 2), false);
    QString rebuilt = hours + m_separator + minutes;
    // The parts are two digits each by now, so comparing them as text gives the same order as
    // comparing numbers.
    bool possible = hours <= QStringLiteral("23") && minutes <= QStringLiteral("59");
    if (m_format == AtfSSDDSS) {
        const QString seconds = completePart(text.mid(6, 2), false);
        rebuilt += m_separator + seconds;
        possible = possible && seconds <= QStringLiteral("59");
    }
    if (!possible) {
        // the user corrects it; turning it into midnight would lose the input
        // unseen
        nkMesajBilgi(nkTranslate(QStringLiteral("Geçersiz saat : ")) + text.trimmed());
        return false;
    }
    setText(rebuilt);
    return true;
}

void TNkTimeEdit::keyPressEvent(QKeyEvent *event)
{
    const QString typed = event->text();
    // Other printable characters are swallowed. A dot or colon still reaches the mask, which can
    // step past a matching separator.
    if (!typed.isEmpty() && typed.at(0).isPrint() && !typed.at(0).isDigit() && typed != QStringLiteral(".")
        && typed != QStringLiteral(":")) {
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void TNkTimeEdit::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    // A lone 9 becomes 09:00 on leaving; an impossible time brings the message and stays as typed.
    NormalizeTime();
}
