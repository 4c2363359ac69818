#pragma once
#include "controls/NkFormBaseU.h"

#include <functional>
#include <memory>

namespace Ui {
class TK_AktifKullanicilarF;
}
class NkGatewayServer;
class QTimer;

// "Aktif Kullanıcılar": the gateway's connections, then one "Bilinmeyen" row
// for each further connection to the company database. As a warning
// (DevamPaneliGoster) it closes with OK on "Devam Et" and Cancel on "İptal".
class TK_AktifKullanicilarF : public TNkFormBaseF
{
    Q_OBJECT
public:
    // bagliKullaniciSayisi: the number of connected users (the larger of the
    // gateway's client count and the other connections to the company database).
    TK_AktifKullanicilarF(NkGatewayServer &sunucu, std::function<int()> bagliKullaniciSayisi,
                          QWidget *parent = nullptr);
    ~TK_AktifKullanicilarF() override;

    // Fires once, 20 s after "Yenile", to list the clients that came back.
    QTimer *const Timer1;

    void Listele();
    void YenileExecute();
    void DevamPaneliGoster();
    void DevamEtClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void uyar();
    void timer1Timer();

    NkGatewayServer &m_sunucu;
    std::function<int()> m_bagliKullaniciSayisi;
    std::unique_ptr<Ui::TK_AktifKullanicilarF> ui;
    bool m_aktiflesti = false;
    bool m_devamModu = false;
};
