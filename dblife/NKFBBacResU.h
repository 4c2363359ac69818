#pragma once
#include "dblife/ServiceRun.h"

#include <QDialog>
#include <QString>
#include <functional>
#include <memory>

namespace Ui {
class TNKFBBacResF;
}
class TNkGenelCmp;

// "Veritabanı Bakımı": rebuilds the ticked database files one after the
// other; what failed stays ticked, and the log of the steps is saved and
// offered when something failed.
class TNKFBBacResF : public QDialog
{
    Q_OBJECT
public:
    TNKFBBacResF(TNkGenelCmp &genel, NkServisGirisi giris, QString logFile, QWidget *parent = nullptr);
    ~TNKFBBacResF() override;

    Ui::TNKFBBacResF &Form() const { return *ui; }

    // Opens the log with its associated program.
    std::function<void(const QString &)> DosyaAc;

    void FormShow();
    // "Bakım İşlemlerine Başla".
    void NkWinButton1Click();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void saveLog(const QStringList &log) const;

    TNkGenelCmp &m_genel;
    NkServisGirisi m_giris;
    QString m_logFile;
    std::unique_ptr<Ui::TNKFBBacResF> ui;
};
