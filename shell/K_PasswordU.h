#pragma once
#include "dblife/StructureScript.h"

#include <QDialog>
#include <QEvent>
#include <memory>

namespace Ui {
class TK_PasswordF;
}
class QTimer;
class TAnaF;
class TD_Genel;
class TNkAdConnection;
class TNkPelmarGenelCmp;

// "Kullanıcı Girişi": the database administrator's log-in. At the program's
// start (and after a log-out) it sets up and opens the company connection,
// creates the company and file databases on the first run, brings their
// structure up to date, starts the servers and stores the connection
// settings. As the gate of the administrative commands it only compares the
// password with the open connection's. Files: K_PasswordU.cpp (form, keys,
// gate), K_PasswordU_Giris.cpp (the program-start log-in),
// K_PasswordU_Guncelle.cpp (structure and rights of the two databases).
class TK_PasswordF : public QDialog
{
    Q_OBJECT
public:
    static constexpr QEvent::Type WM_APPSTARTUP = QEvent::Type(QEvent::User + 5141);
    static constexpr int TekrarAraligiMs = 5000;

    TK_PasswordF(TAnaF &anaForm, TD_Genel &data, QWidget *parent = nullptr);
    ~TK_PasswordF() override;

    Ui::TK_PasswordF &Form() const { return *ui; }
    QTimer *const Timer1;

    bool ProgramBasi = false;   // program-start mode: automatic log-in, retries
    bool YetkiliKontrol = false; // gate mode
    bool GirisBasarili = false;  // result of the gate
    bool KapatilabilirMi = false;
    // "-g" as the first command-line argument: the restore page after the
    // credentials, then the program ends.
    bool GeriYukleme = false;

    // The log-in, by a click or by the automatic log-in's timer.
    void Button1Click();
    void BitBtn2Click();
    void Timer1Timer();
    void ComboINSTANCEDropDown();

    // The company database and, unless offline, the file database brought up
    // to the program's structure version, the gauge showing the database in
    // hand and moving with its items.
    void SirketVeDosyaDBGuncelle();
    // `sira`: the database's place among those the gauge counts.
    void VeritabaniGuncelle(TNkAdConnection &connection, const NkScriptHolder &holder, const QString &part, int sira);
    // One rights migration item over every PERSONEL_YETKI row.
    void YetkileriGuncelle(const QStringList &lines);

protected:
    bool event(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void reject() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FormCreate();
    void FormShow();
    void WMAppStartup();
    void YedeklemeHatasiGoster();
    void girisKapisi();
    void programBasiGirisi();
    bool portlarGecerli();
    bool sqlServerBilgileriGecerli();
    bool firebirdHazir();
    void geriYuklemeAc();
    // The first run's databases, and those an earlier one left unmade or
    // half-made; false when the user stopped it.
    bool ilkCalistirmaVeritabanlari();
    bool ilkCalistirmaAyarlari();
    // The gauge's text over `adet` databases; each step (gostergede) shows it
    // with the database in hand under it, as the structure update shows its
    // own; gostergeyiGizle ends it.
    void gostergeyiGoster(const QString &metin, int adet);
    // The database in hand and the gauge's position, shown and painted at once.
    void gostergede(const QString &veritabani, double konum);
    void gostergeyiGizle();
    bool AliasKontrol();
    bool MSSQLSirketDBKontrol();
    void VeritabaniAyarlariniYukle();
    void VeritabaniAyarlariniOku();
    void baglantiParametreleri();
    // Connects the company database; at the first log-in of the process a
    // failure other than rejected credentials arms the retry instead (false).
    bool baglan();
    void BaglantiOzeti();
    void yarimKalanUpgradeGeriAl();
    void yarimKalanBakimiGeriAl();
    bool sunuculariBaslat();
    void ayarlariKaydet();
    void ortakSon();
    bool sqlServer() const;

    TAnaF &m_anaForm;
    TD_Genel &m_data;
    TNkPelmarGenelCmp &m_genel;
    std::unique_ptr<Ui::TK_PasswordF> ui;
    bool m_instanceListesiDolu = false;
};
