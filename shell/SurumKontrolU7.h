#pragma once
#include <QDialog>
#include <memory>

namespace Ui {
class TSurumKontrolF;
}
class QTimer;
class TNKSurumKontrol;

// "Sürüm Kontrol": asks the check page for the newest version, compares it
// with the running one and offers the download when it is newer. Every
// closing stores the automatic-check settings.
class TSurumKontrolF : public QDialog
{
    Q_OBJECT
public:
    explicit TSurumKontrolF(TNKSurumKontrol &kontrol, QWidget *parent = nullptr);
    ~TSurumKontrolF() override;

    Ui::TSurumKontrolF &Form() const { return *ui; }
    QTimer *const Timer1;
    bool GuncellemeGerekli = false;

    void FormShow();
    void Timer1Timer();
    void BtnGuncelleClick();

    // Seconds the page may take before the check counts as failed.
    static constexpr int IstekSuresiMs = 15'000;

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void done(int result) override;

private:
    // The page's body; raises NkError when the page cannot be read.
    QByteArray sayfaOku(const QString &address);
    void ayarlariKaydet();

    TNKSurumKontrol &m_kontrol;
    std::unique_ptr<Ui::TSurumKontrolF> ui;
    QString m_indirmeAdresi;
    QString m_calisanSurum;
    bool m_hazir = false;
};
