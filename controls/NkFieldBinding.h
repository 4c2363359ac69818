#pragma once
#include "core/db/NkDataSource.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

class NkField;

// Makes a plain Qt edit follow one field of a data source: a QLineEdit, a
// QCheckBox (checked when the field holds ValueChecked), a QComboBox or a memo
// (QPlainTextEdit, QTextEdit). The control shows the field of the current row;
// typing puts the dataset into edit state (when the source allows it), and the
// text is written to the field when the control is left, on Return, or when the
// dataset posts. The binding is a child of the control and dies with it; it is
// the base the control library's data-aware edits stand on.
class NkFieldBinding : public QObject
{
    Q_OBJECT
public:
    NkFieldBinding(QWidget *control, NkDataSource *source, const QString &fieldName);

    QWidget *Control() const { return m_control; }
    NkDataSource *DataSource() const { return m_source; }
    void SetDataSource(NkDataSource *source);
    QString DataField() const { return m_fieldName; }
    void SetDataField(const QString &fieldName);
    // The bound field, or null while the dataset is closed or lacks it.
    NkField *Field() const;

    QString ValueChecked = QStringLiteral("1");
    QString ValueUnchecked = QStringLiteral("0");
    // A drop-down's stored value per item, in item order; empty: the shown
    // text is stored.
    QStringList Values;

    // Shows the field's current value, dropping input not yet written.
    void Reload();
    // Writes input not yet written into the field.
    void UpdateData();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void userChanged(bool writeNow);
    QString controlText() const;
    void showText(const QString &text);

    QPointer<QWidget> m_control;
    QPointer<NkDataSource> m_source;
    QList<QMetaObject::Connection> m_links;
    QString m_fieldName;
    bool m_loading = false;
    bool m_writing = false;
    bool m_pending = false;
    bool m_entering = false;
};
