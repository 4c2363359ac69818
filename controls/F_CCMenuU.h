#pragma once
#include "controls/NkFieldLook.h"

#include <QPointer>
#include <QWidget>

namespace Ui {
class TF_CCMenuF;
}
class QMenu;
class QAction;

// Holds the shared edit context menu and the "Görünüm Ayarı" panel.
class TF_CCMenuF : public QWidget
{
    Q_OBJECT
public:
    explicit TF_CCMenuF(QWidget *parent = nullptr);
    ~TF_CCMenuF() override;

    QMenu *CustomPopupMenu() const { return m_menu; }
    QAction *MenuItem(const QString &name) const;
    QWidget *PanelFontStyle() const;

    // Prepares the menu for a field and shows it at a screen point.
    void PopupFor(QWidget *field, const QPoint &at);
    // The preparation alone: texts translated afresh, the field remembered.
    void PrepareFor(QWidget *field);
    QWidget *Field() const { return m_field; }
    QString Section() const { return m_section; }

    // "Görünüm Ayarı": the panel in a modal window; a confirmed change is
    // stored and applied. Tests reach the open window through this hook.
    void GorunumAyari();
    std::function<void(QDialog &)> OnPanelWindow;

    // What the panel's selectors hold.
    NkFieldLook &ChosenLook() { return m_look; }
    void VarsayilanGorunumuYukle();

private:
    void chooseColour();
    void chooseFont();
    void showColour();

    std::unique_ptr<Ui::TF_CCMenuF> ui;
    QMenu *m_menu;
    QPointer<QWidget> m_field;
    QString m_section;
    NkFieldLook m_look;
    QPointer<QDialog> m_panelWindow;
};
