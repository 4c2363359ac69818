#pragma once
#include "core/db/NkDataSource.h"

#include <QObject>
#include <QPointer>
#include <functional>

class NkField;
class QLineEdit;

// The link of an own data-aware control to one field: tells the control when
// to show the field again and when to write its input back, and puts the
// dataset into edit state for it. Controls that show a field as plain text use
// NkFieldBinding instead.
class NkFieldDataLink : public QObject
{
    Q_OBJECT
public:
    explicit NkFieldDataLink(QObject *control);

    NkDataSource *DataSource() const { return m_source; }
    void SetDataSource(NkDataSource *source);
    QString FieldName() const { return m_fieldName; }
    void SetFieldName(const QString &fieldName);
    // Null while the dataset is closed or lacks the field.
    NkField *Field() const;
    bool Active() const;
    // The dataset is in edit or insert state.
    bool Editing() const;
    // Puts the dataset into edit state; false when it cannot be edited.
    bool Edit();
    // The control's input differs from the field.
    void Modified() { m_modified = true; }
    // Writes modified input through OnUpdateData; a failure reaches the caller.
    void UpdateRecord();
    // Writes back as the control is left; on failure the control keeps the
    // focus with its text selected and the error is reported.
    void UpdateOnExit(QLineEdit &edit);
    // Runs work without showing the field again when it changes.
    void WithoutDataChange(const std::function<void()> &work);

    std::function<void()> OnDataChange;
    std::function<void()> OnUpdateData;
    std::function<void()> OnEditingChange;

private:
    void dataChange();

    QPointer<NkDataSource> m_source;
    QList<QMetaObject::Connection> m_links;
    QString m_fieldName;
    bool m_modified = false;
    bool m_quiet = false;
};
