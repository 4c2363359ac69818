#pragma once
#include "controls/NkFormBaseU.h"
#include "grid/NkGridColumn.h"

#include <QList>
#include <QPair>
#include <functional>

class QCheckBox;
class QLabel;
class TNKRXDBGrid;
class TNkAdQuery;
class TNkLangComboBox;

// The shape the company and personnel searches share: filter controls, one
// sort drop-down with "Ters", a list over "SELECT * FROM <table>", the row
// count, and F2 "Filtrele", F3 "Temizle", Enter or double-click "Tamam"
// (the row's BLKODU into AramaBLKODU), Esc "Vazgeç". The sort choice is kept
// per form. Showing resets AramaBLKODU.
class TNkAramaF : public TNkFormBaseF
{
    Q_OBJECT
public:
    ~TNkAramaF() override;

    TNkAdQuery *const Q;

    void FiltreleExecute();
    void TemizleExecute();
    void TamamExecute();

protected:
    // Shown text and column of each sort choice; the first is "Yok".
    using Siralama = QList<QPair<QString, QString>>;
    TNkAramaF(const QString &tablo, QWidget *parent);
    static TNkGridColumn kolon(const QString &alan, const QString &baslik, int genislik);
    // Binds the controls the layout made: NKRXDBGrid1, ComboSIRA1, CheckTERS1,
    // LabelSAYI and the buttons BtnFILTRELE, BtnTEMIZLE, BtnTAMAM, BtnVAZGEC.
    void kur(const Siralama &siralama, TNkGridColumns kolonlar);
    TNKRXDBGrid *grid() const { return m_grid; }
    // Runs once the dialog is shown and AramaBLKODU is reset.
    virtual void gosterildi() { }

    void showEvent(QShowEvent *event) override;
    void done(int result) override;

private:
    void kisayol(const QKeySequence &key, const std::function<void()> &work);
    void satirDegistir(bool sonraki);

    QString m_tablo;
    TNKRXDBGrid *m_grid = nullptr;
    TNkLangComboBox *m_sira = nullptr;
    QCheckBox *m_ters = nullptr;
    QLabel *m_sayi = nullptr;
};
