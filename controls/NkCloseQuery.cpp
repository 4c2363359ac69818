/*
 * Asks a question before a form closes, by filtering the form's close event. nkCloseQueryDataSets
 * builds such a question from a list of datasets.
 */
#include "controls/NkCloseQuery.h"

#include "core/NkExceptionGuard.h"
#include "core/db/NkDataSet.h"
#include "core/genel/NkGenelCmp.h"

#include <QEvent>
#include <QPointer>
#include <QWidget>
#include <vector>

NkCloseQuery::NkCloseQuery(QWidget *form, Question question) : QObject(form), m_question(std::move(question))
{
    form->installEventFilter(this);
}

bool NkCloseQuery::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != parent() || event->type() != QEvent::Close)
        return false;
    // Stays false if the question raises inside nkGuard, which keeps the form open.
    bool mayClose = false;
    nkGuard([&] { mayClose = m_question(); });
    if (mayClose)
        return false;
    // close() looks at the accepted flag, so the event is refused as well as withheld from the
    // form.
    event->ignore();
    return true;
}

NkCloseQuery *nkCloseQueryDataSets(QWidget *form, TNkGenelCmp &genelCmp, std::initializer_list<NkDataSet *> dataSets)
{
    // Copied because the initializer list ends with this call while the question runs later.
    // Datasets destroyed by then read as null and are skipped.
    std::vector<QPointer<NkDataSet>> watched(dataSets.begin(), dataSets.end());
    return new NkCloseQuery(form, [cmp = QPointer<TNkGenelCmp>(&genelCmp), watched = std::move(watched)] {
        if (!cmp)
            return true;
        for (const QPointer<NkDataSet> &dataSet : watched)
            if (dataSet && !cmp->FormClose_DsKontrol(dataSet))
                return false;
        return true;
    });
}
