#pragma once
#include "web/NkWebPage.h"
#include "web/OIIWIsMerkeziIslemleri.h"

#include <QList>
#include <QPair>
#include <functional>
#include <memory>
#include <span>

class NkDataSource;
class NkField;
class TNkAdQuery;
class TNkIWButton;
class TNkIWDateEdit;
class TNkIWDialogBox;
class TNkIWEdit;
class TNkIWJQGrid;
class TNkIWRegion;
class TNkIWTimeEdit;
class TOIIWUserSession;

// The shop floor's page: the operator picks one of his work centres, sees
// the operations scheduled on its machines and moves each through start,
// stop, resume, quantities, finish and hold; side panels assign staff and
// show raw materials, pictures and details.
class TOIIW_IsMerkezleriF : public NkWebPage
{
public:
    explicit TOIIW_IsMerkezleriF(NkWebSession &session);
    ~TOIIW_IsMerkezleriF() override;

    enum Komut { kMiktar = 0, kBitir = 1, kBaslat = 2, kDurdur = 3 };
    // A list's column: field, width, title.
    struct Sutun
    {
        const char16_t *field;
        int width;
        const char16_t *title;
    };

    void IsMerkeziEkle(const QString &text, qint64 key);
    void IsMerkeziSec(const QMap<QString, QString> &params);
    void IsMerkeziYenile();
    void OperasyonListele(bool bekleyenler, qint64 key);
    qint64 SeciliIsMerkezi() const { return m_seciliIsMerkezi; }
    bool Bekleyenler() const { return m_bekleyenler; }

    // Header.
    TNkIWRegion *NkIWRegion1;
    NkWebControl *BAGLANTIBILGI;
    TNkIWButton *NkIWButtonDEden;
    TNkIWButton *NkIWButtonBekleme;
    TNkIWButton *ButtonIMerkezi;
    TNkIWButton *NkIWButtonCikis;
    TNkIWDialogBox *DialogBox;
    NkWebControl *SIRKETGONDER;
    TNkIWRegion *IWRegionGrid;
    TNkIWJQGrid *NkIWJQGrid1;
    // Work-centre picker.
    TNkIWRegion *IWRegionIsMerkezi;
    NkWebControl *IWISLMERKEZ;
    // Actions.
    TNkIWRegion *IWRegionIslemler;
    TNkIWButton *ButtonBaslat;
    TNkIWButton *ButtonDurdur;
    TNkIWButton *ButtonmGir;
    TNkIWButton *ButtonmBitir;
    // State dialog.
    TNkIWRegion *REGDIALOGOpDurum;
    NkWebControl *LABELBASLIK;
    TNkIWRegion *REGZAMAN;
    NkWebControl *LABELZAMAN;
    TNkIWDateEdit *EDITTARIH;
    TNkIWTimeEdit *EDITSAAT;
    TNkIWRegion *REGMIKTAR;
    TNkIWEdit *ComboBoxBirim;
    TNkIWEdit *EDITMIKTAR;
    TNkIWEdit *EDITMIKTARGIRIS;
    TNkIWRegion *IWRegionAciklama;
    NkWebControl *LABELSORU1;
    NkWebControl *LABELSORU2;
    // Stop-time dialog.
    TNkIWRegion *REGBASBITTAR;
    TNkIWRegion *REGBAS;
    TNkIWDateEdit *EDITBASTARIH;
    TNkIWTimeEdit *EDITBASSAAT;
    TNkIWRegion *REGBIT;
    NkWebControl *LABELACIKLAMA;
    TNkIWDateEdit *EDITBITTARIH;
    TNkIWTimeEdit *EDITBITSAAT;
    TNkIWRegion *REGACIKLAMA;
    TNkIWEdit *ComboBoxAciklama;
    NkWebControl *LABELDIGER;
    TNkIWEdit *EditAciklama;
    TNkIWRegion *IWRegionAltPanel;
    // Panels.
    TNkIWRegion *REGPERSONEL;
    TNkIWJQGrid *GRIDPERSONEL;
    TNkIWRegion *REGHAMMADDE;
    TNkIWJQGrid *GridHammadde;
    TNkIWRegion *REGRESIM;
    TNkIWRegion *REGDETAY;

    // The operation list, as the grid shows it.
    TNkAdQuery *Liste_Q() const { return m_liste; }

protected:
    void OnRender() override;

private:
    // Layout.
    void basligiOlustur();
    void islemleriOlustur();
    void durumDialogunuOlustur();
    void kayipZamanDialogunuOlustur();
    void panelleriOlustur();
    TNkIWButton *dugme(NkWebControl *parent, const QString &name, const QString &caption, const QString &icon, int left,
                       int top, int width, int height, std::function<void()> onClick = {});
    TNkIWRegion *bolge(NkWebControl *parent, const QString &name, int left, int top, int width, int height);
    NkWebControl *etiket(NkWebControl *parent, const QString &name, const QString &text, int left, int top, int width);
    // "EDIT<part>TARIH" and "EDIT<part>SAAT" side by side, each `width` wide.
    void zamanAlani(NkWebControl *parent, const QString &part, int left, int top, int width, TNkIWDateEdit *&date,
                    TNkIWTimeEdit *&time);
    // A read-only drop-down whose items go to the browser when its button asks.
    TNkIWEdit *secimKutusu(NkWebControl *parent, const QString &name, int left, int top, int width);
    static TOIIWUserSession &oturum();
    // The list's bounds, dataset and columns; loading stays with the caller.
    static void listeKur(TNkIWJQGrid &grid, int width, int height, NkDataSource *source, std::span<const Sutun> sutunlar);
    // Puts the visible parts one under the other from `top`; returns where they end.
    static int altAltaDiz(std::initializer_list<TNkIWRegion *> parts, int top);

    // The list and its rows.
    void ModDugmeleriBoya();
    void hucreMetni(NkField &field, QString &data);
    QString durumMetni(int durum) const;
    QString alanMetni(const QString &field);
    // Only a row its list holds can be chosen in a grid: another choice is
    // refused with the page's message and leaves no row chosen (`secimYok`)
    // until the next choice or listing.
    static void secimDenetle(TNkIWJQGrid &grid, TNkAdQuery &liste, bool &secimYok);
    // The key of the list's current row while it is the chosen one; else 0.
    static qint64 secilenKayit(const TNkAdQuery &liste, bool secimYok);
    qint64 seciliOperasyon();
    // The chosen row's key; none chosen ends the action with the message.
    qint64 listelenenOperasyon();
    // An open dialog acts on its row only while that row is the chosen one;
    // otherwise the action ends with the message.
    void acikSatirSecili();
    void listeYenile();

    // The state machine.
    void SIRKETGONDERAsyncClick();
    void ButtonDurdurAsyncClick();
    void ButtonmBitirAsyncClick();
    void ButtonmGirAsyncClick();
    void ButtonmBeklemeAsyncClick();
    void OperasyonDurumAc(int komut, const QString &soru1, const QString &soru2, bool zamanGoster, double miktar,
                          bool miktarGoster);
    // The actions dialog gives way to the state dialog; a question asks to go on.
    void durumSor(int komut, const QString &soru, bool zamanGoster, double miktar, bool miktarGoster);
    void birimleriDoldur(qint64 blStKodu);
    void MiktarHesapla();
    double girilenMiktar(double *yuvarlanmamis = nullptr);
    void IWButton2AsyncClick();
    void OperasyonDurumUygula(const QDateTime &zaman);
    void kayipZamanAc();
    void NkIWButtonDurakalamAsyncClick(int islemTipi);
    void tamamAsyncClick();
    // Runs an action on the current operation: its failures become messages,
    // a row changed meanwhile the page's notice, and the list is read again.
    bool islem(const std::function<void()> &action);
    TOperasyonSatiri satirOku();
    TIsMerkeziIslemleri &islemler();
    QDateTime girilenZaman(TNkIWDateEdit &date, TNkIWTimeEdit &time, const QString &fieldName);

    // Panels.
    void ButtonmPerAtaAsyncClick();
    void IWButton3AsyncClick(bool temizle);
    void ButtonmHmdAsyncClick();
    void ButtonmTResimAsyncClick(const QString &tur);
    void resimYukle(const QString &tur);
    void ButtonmIncAsyncClick();
    void DetayDoldur();
    void NkIWButtonCikisAsyncClick();

public:
    // "PO_MRPOPR_..." / "PO_STLOGO_..." key of a picture kind ("R", "P" or "S").
    static QString ResimAnahtariOlustur(const QString &tur, qint64 sirketBlKodu, qint64 blOperasyonKodu, qint64 blStKodu,
                                        qint64 blOprKodu);
    // The title of the picture dialog for a kind.
    static QString PencereBasligi(const QString &tur);

private:
    QList<QPair<QString, qint64>> m_isMerkezleri;
    qint64 m_seciliIsMerkezi = 0;
    qint64 m_listelenenIsMerkezi = 0;
    bool m_operasyonSecimiYok = false;
    bool m_personelSecimiYok = false;
    bool m_bekleyenler = false;
    int m_komut = kBaslat;
    TOperasyonSatiri m_satir;
    double m_hesaplananMiktar = 0;
    TNkAdQuery *m_liste;
    TNkAdQuery *m_personel;
    TNkAdQuery *m_hammadde;
    std::unique_ptr<NkDataSource> m_listeKaynak;
    std::unique_ptr<NkDataSource> m_personelKaynak;
    std::unique_ptr<NkDataSource> m_hammaddeKaynak;
    std::unique_ptr<TIsMerkeziIslemleri> m_islemler;
    QObject m_sorgular;
    QList<QPair<QString, QString>> m_detaylar;
};
