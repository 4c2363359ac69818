#pragma once
#include <QListWidget>
#include <QStringList>

// Check list whose items may carry a code each (Values, line for line); the
// checked items read as a comma list of their codes, or captions without codes.
class TNkCheckListBox : public QListWidget
{
    Q_OBJECT
    Q_PROPERTY(QString About READ About CONSTANT)
public:
    explicit TNkCheckListBox(QWidget *parent = nullptr);

    QString About() const { return QStringLiteral("s1.01"); }
    QString GetTanim() const;

    // Captions, each a checkable item.
    void SetItems(const QStringList &captions);
    QStringList Captions() const;
    bool Checked(int index) const;
    void SetChecked(int index, bool checked);
    void ClearChecks();

    const QStringList &Values() const { return m_values; }
    void SetValues(const QStringList &values) { m_values = values; }

    // "3,5,": every checked item's code (or caption) followed by ",".
    QString Nk_CheckedValues() const;
    void SetNk_CheckedValues(const QString &text);

private:
    QString codeOf(int index) const;

    QStringList m_values;
};
