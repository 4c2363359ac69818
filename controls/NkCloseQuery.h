#pragma once
#include <QObject>
#include <functional>
#include <initializer_list>

class NkDataSet;
class QWidget;
class TNkGenelCmp;

// A form's close query: the question runs when the form is about to close,
// and the form stays open unless it answers true. A question that raises
// (a post that fails its checks) keeps the form open too; the error goes to
// the program's error report, a silent abort goes nowhere.
class NkCloseQuery : public QObject
{
    Q_OBJECT
public:
    using Question = std::function<bool()>;

    // Owned by the form.
    NkCloseQuery(QWidget *form, Question question);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    Question m_question;
};

// The usual close query of card forms: the save question for each of the
// datasets in turn (the general component's FormClose_DsKontrol); the first
// one answered with Cancel keeps the form open.
NkCloseQuery *nkCloseQueryDataSets(QWidget *form, TNkGenelCmp &genelCmp, std::initializer_list<NkDataSet *> dataSets);
