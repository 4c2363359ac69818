#pragma once
#include <QLineEdit>

class QAbstractButton;
class QToolButton;

// Pastes the clipboard text over the selection without its line breaks.
void nkPasteWithoutLineBreaks(QLineEdit &edit);

// One-line edit with a button at its right end, where the text area stops:
// Enter stays in the edit (it never presses the form's default button),
// pasting drops line breaks, entering by keyboard selects the text.
class NkSideButtonEdit : public QLineEdit
{
    Q_OBJECT
public:
    bool AutoSelect = true;
    // The clipboard text replaces the selection without its line breaks.
    virtual void Paste();

protected:
    explicit NkSideButtonEdit(QWidget *parent) : QLineEdit(parent) { }
    void SetSideButton(QAbstractButton *button);
    // The button's width while it shows, else 0.
    int SideButtonWidth() const { return m_shown ? m_width : 0; }
    void SetSideButtonWidth(int width, bool shown);

    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void placeButton();

    QAbstractButton *m_button = nullptr;
    int m_width = 21;
    bool m_shown = true;
};

// Single-line edit with a side button; line breaks never enter it.
class TNkBtnEdit : public NkSideButtonEdit
{
    Q_OBJECT
    Q_PROPERTY(QString About READ About CONSTANT)
public:
    explicit TNkBtnEdit(QWidget *parent = nullptr);

    QString About() const { return QStringLiteral("s1.04"); }
    virtual QString GetTanim() const;

    bool ShowButton() const { return m_showButton; }
    void SetShowButton(bool show);
    // Off: the text changes only through the program, never by typing.
    bool DirectInput() const { return m_directInput; }
    void SetDirectInput(bool direct) { m_directInput = direct; }

    int ButtonWidth() const { return SideButtonWidth(); }
    void SetButtonWidth(int width);
    QToolButton *Button() const { return m_button; }

Q_SIGNALS:
    void ButtonClick();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    // Runs on every text change; the base removes line breaks.
    virtual void TextChanged();
    // True for keys that would change the text.
    static bool ChangesText(const QKeyEvent *event);

private:
    QToolButton *m_button;
    bool m_showButton = true;
    bool m_directInput = true;
    int m_buttonWidth = 21;
};

// Hours and minutes (or hours, minutes and seconds) in a masked edit; the
// value 1.0 (a whole day) stands for an empty edit.
class TNkTimeEdit : public QLineEdit
{
    Q_OBJECT
    Q_PROPERTY(QString About READ About CONSTANT)
public:
    enum TNkTimeFormat { AtfSSDD = 0, AtfSSDDSS = 1 };
    static constexpr double EmptyTime = 1.0;

    explicit TNkTimeEdit(QWidget *parent = nullptr);

    QString About() const { return QStringLiteral("s1.04"); }
    QString GetTanim() const;

    QChar TimeSeperator() const { return m_separator; }
    void SetTimeSeperator(QChar separator);
    QChar MaskChar() const { return m_maskChar; }
    void SetMaskChar(QChar maskChar);
    TNkTimeFormat TimeFormat() const { return m_format; }
    void SetTimeFormat(TNkTimeFormat format);

    // Raises NkError while a part holds a value beyond 23 or 59.
    double Time() const;
    void SetTime(double time);
    // The time, or false while the edit holds an impossible value; never raises.
    bool TryTime(double &time) const;
    bool IsEmpty() const;
    double GetDate() const { return IsEmpty() ? 0.0 : Time(); }

    // Completes half-typed parts. An impossible hour, minute or second is
    // refused with a message and left for the user to correct (false).
    bool NormalizeTime();
    // The text with unfilled positions as blanks.
    QString PlainText() const;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void rebuildMask();

    QChar m_separator = u':';
    QChar m_maskChar = u'_';
    TNkTimeFormat m_format = AtfSSDD;
};
