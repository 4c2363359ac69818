#pragma once
#include <QDialog>

namespace Ui {
class TNkSkinSettingF;
}
class TsSkinManagerNK;

// "Tema Ayarları": changes apply to the running skin at once; "Tamam" (Enter,
// Esc) writes them into the computer's skin settings, "Kapat" reloads the
// file and so undoes them.
class TNkSkinSettingF : public QDialog
{
    Q_OBJECT
public:
    explicit TNkSkinSettingF(TsSkinManagerNK &manager, QWidget *parent = nullptr);
    ~TNkSkinSettingF() override;

    // The folder choice, as the folder button gives it.
    void SetSkinFolder(const QString &folder);
    void Tamam();
    void Kapat();

    Ui::TNkSkinSettingF &Form() { return *ui; }

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void fillSkins();
    void trackReleased();

    TsSkinManagerNK &m_manager;
    std::unique_ptr<Ui::TNkSkinSettingF> ui;
    bool m_skinChanging = false;
};
