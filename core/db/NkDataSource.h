#pragma once
#include "core/db/NkDataSet.h"

#include <QObject>
#include <QPointer>

// Links a dataset to the controls that show it, and a detail query to its
// master. Controls and details connect to this object only, so a form can swap
// the dataset behind all of them at once.
class NkDataSource : public QObject
{
    Q_OBJECT
public:
    explicit NkDataSource(QObject *parent = nullptr);

    NkDataSet *DataSet() const { return m_dataSet; }
    void SetDataSet(NkDataSet *dataSet);

    // Typing into a bound control puts the dataset into edit state.
    bool AutoEdit = true;
    bool Enabled() const { return m_enabled; }
    void SetEnabled(bool enabled);

    // Puts the dataset into edit state for a control that starts changing a
    // field; false when it cannot be edited (no active dataset, AutoEdit off).
    bool BeginEdit();

Q_SIGNALS:
    // Another dataset (or none) stands behind the source now.
    void dataSetReplaced();
    // The dataset changed as a whole, moved to another row, or was replaced.
    void dataChanged();
    void stateChanged();
    void fieldChanged(NkField *field);
    // Controls write their pending input into the fields now.
    void updateData();
    // The dataset is about to leave its row: a detail that cannot follow raises.
    void aboutToScroll();
    // The dataset settles its pending edit: details settle theirs first.
    void checkBrowseMode();

private:
    QPointer<NkDataSet> m_dataSet;
    QList<QMetaObject::Connection> m_links;
    bool m_enabled = true;
};
