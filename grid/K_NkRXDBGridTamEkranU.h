#pragma once
#include "grid/NkNameValueFile.h"

#include <QDialog>
#include <QPointer>
#include <QTimer>
#include <memory>
#include <optional>

namespace Ui {
class TK_NkRXDBGridTamEkranF;
}
class TNKRXDBGrid;
class TNkGenelCmp;

// A read-only copy of a grid over the whole screen, for a monitor that shows a
// list all day: larger or smaller text and a refresh every few minutes, both
// kept per source grid in "GridFullScreen.Ini" of the grid folder.
class TK_NkRXDBGridTamEkranF : public QDialog
{
    Q_OBJECT
public:
    explicit TK_NkRXDBGridTamEkranF(QWidget *parent = nullptr);
    ~TK_NkRXDBGridTamEkranF() override;

    // Opens the window for a grid and shows it modally.
    static void GridTamEkran(TNKRXDBGrid *grid, TNkGenelCmp *genel);

    void GridAyarla(TNKRXDBGrid *source, TNkGenelCmp *genel);
    // Reopens the source's dataset with the same parameter values.
    void Timer1Timer();

    TNKRXDBGrid *NKRXDBGrid1() const;
    const QTimer &Timer1() const { return m_timer; }
    Ui::TK_NkRXDBGridTamEkranF &Form() const { return *ui; }

private:
    void applyFontSize(int size);
    int firstColumnFontSize() const;
    void sSpinEdit1Change(int minutes);
    QString settingsFileName() const;
    QString settingName(const QString &suffix) const;

    std::unique_ptr<Ui::TK_NkRXDBGridTamEkranF> ui;
    QPointer<TNKRXDBGrid> m_source;
    QPointer<TNkGenelCmp> m_genel;
    QTimer m_timer;
    std::optional<int> m_fontSize;
    // the settings file, once the grid is set
    std::optional<NkNameValueFile> m_settings;
};
