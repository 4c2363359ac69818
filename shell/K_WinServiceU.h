#pragma once
#include "platform/ServiceManager.h"

#include <QDialog>
#include <functional>
#include <memory>
#include <optional>

namespace Ui {
class TK_WinServiceF;
}
class TNkGenelCmp;
class TNkStorage;

// "Servis İşlemleri": whether the service program runs as a service and on
// which port; installs, removes, starts and stops it. The service program
// registers itself ("/INSTALL /SILENT", "/UNINSTALL /SILENT"), run while the
// window keeps being served.
class TK_WinServiceF : public QDialog
{
    Q_OBJECT
public:
    TK_WinServiceF(TNkGenelCmp &genel, TNkStorage &ayar, QWidget *parent = nullptr);
    ~TK_WinServiceF() override;

    // TAnaF.ServisAyarlariniYaz: the service's settings files.
    std::function<void()> ServisAyarlariniYaz;

    void FormShow();
    void CheckSERVISClick();
    void BtnDURUMDEGClick();
    void NkWinButton1Click();
    void KapatExecute();
    // The state text and the state button from the service's state.
    void ServisDurumuOku();

    // 1: the state button starts the service, 2: it stops it.
    int DurumTag() const { return m_durumTag; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    QString servisProgrami() const;
    // The state's text in the label; the state, none when the service program is missing.
    std::optional<platform::ServiceState> durumMetniniGoster();
    void servisProgramiCalistir(const QString &komut);

    TNkGenelCmp &m_genel;
    TNkStorage &m_ayar;
    platform::ServiceManager m_servisler;
    std::unique_ptr<Ui::TK_WinServiceF> ui;
    // The service's state at the last refresh; none before the first.
    std::optional<platform::ServiceState> m_servis;
    int m_durumTag = 1;
};
