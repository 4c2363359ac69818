#pragma once
#include <QObject>
#include <QString>

class QWidget;

// Keys of a card form's edits: the apostrophe never reaches a field and Enter
// moves on as Tab does; in a code edit every other character is upper-cased
// with the system's linguistic casing (i becomes İ on a Turkish system).
class NkKartTuslari : public QObject
{
    Q_OBJECT
public:
    // Filters the edit's keys; owned by the edit.
    NkKartTuslari(QWidget *edit, bool kodAlani);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool m_kodAlani;
};

// A code as a code edit would have taken it: apostrophes dropped, upper case.
QString nkKodAlaniMetni(const QString &text);
