#pragma once
#include "controls/NkFormBaseU.h"
#include "core/datamodule/D_GenelForms.h"

#include <memory>

namespace Ui {
class TK_SubeF;
}
class NkGatewayServer;
class QActionGroup;
class TD_Genel;
struct NkSubeKoduYili;

// "Şube Kayıt": the branches of the current company over the data module's
// Sube_Ds, whose checks, keys, commits and delete rule stay there; the
// users and terminals of a branch; the branch code rewritten in the ERP
// databases of the company's working years.
class TK_SubeF : public TNkFormBaseF, public NkBranchFormLink
{
    Q_OBJECT
public:
    // The gateway lists the users and terminals on offer.
    explicit TK_SubeF(NkGatewayServer &sunucu, QWidget *parent = nullptr);
    ~TK_SubeF() override;

    // Edits a "|"-list column of the branch through the two-list picker.
    void ListeAta(const QString &alan, const QString &liste, const QString &baslik1, const QString &baslik2);
    // "Eşitle": records without a branch code get the current branch's code.
    void EsitleExecute();
    // The button beside the branch code: changes the code of a saved branch.
    void NkWinButton5Click();
    void PersonelAtaClick();
    void TerminalAtaClick();

    // NkBranchFormLink
    QObject *EditSUBEKODU() const override;
    QObject *DBEdit1() const override;
    void SetSubeKoduEnabled(bool enabled) override;
    bool SubeKoduDegistir(const QString &eskiKod, const QString &yeniKod, bool yilSor) override;

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void alanlariBagla();
    void eylemleriBagla();
    void FormShow();
    // "Öncelikle kaydı tamamlayınız." for a branch not saved yet.
    void kayitliOlmali() const;
    // Ticks every working year of the company in the year list.
    void yillariListele();
    QList<NkSubeKoduYili> secilenYillar() const;
    void UygulaClick();

    TD_Genel &m_data;
    NkGatewayServer &m_sunucu;
    std::unique_ptr<Ui::TK_SubeF> ui;
    QActionGroup *m_eylemler;
};
