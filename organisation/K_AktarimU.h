#pragma once
#include "controls/NkFormBaseU.h"
#include "organisation/NkZirveKaynagi.h"

#include <functional>
#include <memory>

namespace Ui {
class TK_AktarimF;
}

// "Zirve Aktarim": takes the other vendor's companies over, with their years,
// charts of accounts and journals. The work is NkAktarimCalismasi's; the form
// asks where the vendor's server is, starts the run and shows its gauges.
class TK_AktarimF : public TNkFormBaseF
{
    Q_OBJECT
public:
    explicit TK_AktarimF(QWidget *parent = nullptr);
    ~TK_AktarimF() override;

    // "Aktarıma Başla".
    void sButton1Click();
    // Where a run reads from; the vendor's server unless a test says otherwise.
    std::function<std::unique_ptr<NkAktarimKaynagi>(const NkZirveSunucusu &)> KaynakOlustur;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormCreate();
    void gostergeAyarla(int gosterge, const QString &baslik, int konum, int azami);
    void gostergeleriGizle();

    std::unique_ptr<Ui::TK_AktarimF> ui;
    bool m_calisiyor = false;
};
