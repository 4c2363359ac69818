/*
 * Builds the popup menu that the grids share and carries its commands out on whichever grid it was
 * opened for. Popup stores the component and drops the menu; the menu's aboutToShow signal then
 * runs UpdateMenu, and each triggered action asks Grid() for its target at that moment. The
 * constructor also wires the hidden chart panels, which PanelFormGoster lends to a modal window
 * and whose buttons end that window with a dialog result. Shell, panel and colour dialogs go
 * through function members, so a caller can replace them after construction.
 */
#include "grid/K_NkRxDBGridGenelU.h"

#include "controls/NKFormHeader.h"
#include "controls/NkPanelWindow.h"
#include "core/NkDialogService.h"
#include "core/NkTranslation.h"
#include "core/db/NkDataSet.h"
#include "core/db/NkField.h"
#include "core/genel/NkGenelCmp.h"
#include "grid/K_NkRXDBGridTamEkranU.h"
#include "grid/NKRXDBGrid.h"
#include "grid/NkExportFiles.h"
#include "grid/NkGridColumnChooser.h"
#include "platform/CodePage1254.h"
#include "ui_K_NkRxDBGridGenelU.h"

#include <QColorDialog>
#include <QMenu>

using namespace Qt::StringLiterals;

TK_NkRxDBGridGenelF::TK_NkRxDBGridGenelF(QWidget *parent)
    : QWidget(parent), ui(std::make_unique<Ui::TK_NkRxDBGridGenelF>())
{
    ui->setupUi(this);
    // The panels stay hidden inside this form until a command lends them to a modal window.
    for (QWidget *panel : {ui->PanelGrfRaporEkle, ui->PanelFieldList, ui->PanelGrfRapor})
        panel->hide();
    ShellExec = &TNkGenelCmp::ShellExec;
    PanelFormGoster = [](QWidget *panel, const QString &title) {
        // The result is the value a panel button passes to done(), so callers compare it with
        // QDialog::Accepted.
        NkPanelWindow window(panel, title);
        window.Header()->hide();
        return window.exec();
    };
    ColorPicker = [](const QColor &current) { return QColorDialog::getColor(current); };
    // Runs after setupUi, which creates the actions that the menu takes in.
    buildMenu();
    defineSeriesTable();
    connect(ui->BtnKayitEkle, &QPushButton::clicked, this, &TK_NkRxDBGridGenelF::KayitEkleClick);
    connect(ui->BtnKayitSil, &QPushButton::clicked, this, &TK_NkRxDBGridGenelF::KayitSilClick);
    connect(ui->ComboBoxYatayField, &QComboBox::currentIndexChanged, this, &TK_NkRxDBGridGenelF::groupFieldChanged);
    connect(ui->ListBoxFieldList, &QListWidget::itemActivated, this, &TK_NkRxDBGridGenelF::fieldPicked);
    // Mouse events of an item view arrive at its viewport, so the filter has to sit there and not
    // on the grid itself.
    ui->NKRXDBGrid1->viewport()->installEventFilter(this);
    // The panels' buttons end the modal window they are lent to.
    const auto closing = [](QWidget *panel, int result) {
        // The window is looked up at the click, not when connecting: by then the panel sits in the
        // modal window, while here it still belongs to this form. Outside a dialog the click does
        // nothing.
        return [panel, result] {
            if (auto *dialog = qobject_cast<QDialog *>(panel->window()))
                dialog->done(result);
        };
    };
    connect(ui->BtnGrfTamam, &QPushButton::clicked, this, [this, closing] {
        // m_designing is set only while RaporTasarla shows the panel. A refused definition returns
        // false, and the window stays open with the user's input.
        if (m_designing && GrfTamamClick(*m_designing))
            closing(ui->PanelGrfRaporEkle, QDialog::Accepted)();
    });
    connect(ui->BtnGrfIptal, &QPushButton::clicked, this, closing(ui->PanelGrfRaporEkle, QDialog::Rejected));
    connect(ui->BtnRaporTamam, &QPushButton::clicked, this, closing(ui->PanelGrfRapor, QDialog::Accepted));
    connect(ui->BtnRaporIptal, &QPushButton::clicked, this, closing(ui->PanelGrfRapor, QDialog::Rejected));
    connect(ui->ListBoxRaporlar, &QListWidget::itemDoubleClicked, this, closing(ui->PanelGrfRapor, QDialog::Accepted));
}

TK_NkRxDBGridGenelF::~TK_NkRxDBGridGenelF()
{
    // The popup may still be showing PanelFieldList, so it is closed while the form's widgets
    // exist.
    NkPopup1.ClosePopup();
}

TNkGenelCmp *TK_NkRxDBGridGenelF::GenelCmp() const
{
    // m_genel is a QPointer, so the fallback also applies after the given component has been
    // destroyed.
    return m_genel ? m_genel.data() : TNkGenelCmp::First();
}

TNKRXDBGrid *TK_NkRxDBGridGenelF::Grid() const
{
    // Null when no component was set, when it has been destroyed or when it is not a grid; every
    // command has to check for that.
    return qobject_cast<TNKRXDBGrid *>(m_component.data());
}

void TK_NkRxDBGridGenelF::buildMenu()
{
    // The menu has no parent and is owned by the unique_ptr, while the actions taken from the form
    // stay owned by the form.
    m_popupGrid = std::make_unique<QMenu>();
    m_popupGrid->setObjectName(u"PopupGrid"_s);
    const auto submenu = [this](const QString &name, const QString &caption) {
        QMenu *menu = m_popupGrid->addMenu(nkTranslate(caption));
        menu->setObjectName(name);
        return menu;
    };
    m_gridArrange = submenu(u"GridArrange1"_s, u"Tablo Yerleşimi"_s);
    m_gridArrange->addAction(ui->TabloYerleiminiKaydet1);
    m_gridArrange->addAction(ui->KayitliTabloYerlesiminiYukle1);
    m_gridArrange->addSeparator();
    m_gridArrange->addAction(ui->OrjinalTabloYerleiminiYukle1);
    m_popupGrid->addSeparator();
    m_disaAktar = submenu(u"DisaAktar1"_s, u"Aktar"_s);
    m_disaAktar->addAction(ui->ExceleAktar1);
    m_disaAktar->addAction(ui->OpenOfficeAktar1);
    m_disaAktar->addAction(ui->ExceleAktar2);
    m_disaAktar->addSeparator();
    m_disaAktar->addAction(ui->HTMLyeAktar1);
    m_disaAktar->addAction(ui->XMLAktar1);
    m_grafikRaporu = submenu(u"GrafikRaporu"_s, u"Grafik Raporu"_s);
    m_grafikRaporu->addAction(ui->GrfOnizleme);
    m_grafikRaporu->addSeparator();
    m_grafikRaporu->addAction(ui->GrfEkle);
    m_grafikRaporu->addAction(ui->GrfTasarla);
    m_grafikRaporu->addAction(ui->GrfSil);
    m_popupGrid->addAction(ui->SeciliCikti1);
    m_popupGrid->addSeparator();
    m_popupGrid->addAction(ui->Ozelletir1);
    m_popupGrid->addSeparator();
    m_popupGrid->addAction(ui->TamEkran1);
    m_popupGrid->addSeparator();
    m_popupGrid->addAction(ui->AlanAl1);
    // Only actions below this form are found. The submenu titles hang under the parentless menu
    // and were translated when they were created, so no caption is translated twice.
    for (QAction *action : findChildren<QAction *>())
        action->setText(nkTranslate(action->text()));
    // Visibility is worked out at each opening, because the same menu serves grids with different
    // options.
    connect(m_popupGrid.get(), &QMenu::aboutToShow, this, &TK_NkRxDBGridGenelF::UpdateMenu);

    connect(ui->TabloYerleiminiKaydet1, &QAction::triggered, this,
            [this] { layoutCommand(&TK_NkRxDBGridGenelF::tabloYerlesiminiKaydet); });
    connect(ui->KayitliTabloYerlesiminiYukle1, &QAction::triggered, this,
            [this] { layoutCommand(&TK_NkRxDBGridGenelF::kayitliTabloYerlesiminiYukle); });
    connect(ui->OrjinalTabloYerleiminiYukle1, &QAction::triggered, this,
            [this] { layoutCommand(&TK_NkRxDBGridGenelF::orjinalTabloYerlesiminiYukle); });
    // The number selects the program that opens the text file: 3 starts the office suite, other
    // values the program registered for the file.
    connect(ui->ExceleAktar1, &QAction::triggered, this, [this] { ExceleAktar(1); });
    connect(ui->OpenOfficeAktar1, &QAction::triggered, this, [this] { ExceleAktar(3); });
    connect(ui->ExceleAktar2, &QAction::triggered, this, &TK_NkRxDBGridGenelF::ExceleFormatliAktar);
    connect(ui->HTMLyeAktar1, &QAction::triggered, this, &TK_NkRxDBGridGenelF::HTMLyeAktar);
    connect(ui->XMLAktar1, &QAction::triggered, this, &TK_NkRxDBGridGenelF::XMLAktar);
    connect(ui->GrfOnizleme, &QAction::triggered, this, &TK_NkRxDBGridGenelF::GrfOnizlemeClick);
    connect(ui->GrfEkle, &QAction::triggered, this, &TK_NkRxDBGridGenelF::GrfEkleClick);
    connect(ui->GrfTasarla, &QAction::triggered, this, &TK_NkRxDBGridGenelF::GrfTasarlaClick);
    connect(ui->GrfSil, &QAction::triggered, this, &TK_NkRxDBGridGenelF::GrfSilClick);
    connect(ui->SeciliCikti1, &QAction::triggered, this, [this] {
        if (TNKRXDBGrid *grid = Grid())
            grid->SelectedOutput();
    });
    connect(ui->Ozelletir1, &QAction::triggered, this, [this] {
        if (TNKRXDBGrid *grid = Grid())
            grid->Customize();
    });
    connect(ui->TamEkran1, &QAction::triggered, this, [this] {
        if (TNKRXDBGrid *grid = Grid())
            TK_NkRXDBGridTamEkranF::GridTamEkran(grid, GenelCmp());
    });
    connect(ui->AlanAl1, &QAction::triggered, this, &TK_NkRxDBGridGenelF::AlanAl1Click);
}

void TK_NkRxDBGridGenelF::Popup(QWidget *component, const QPoint &screenPoint)
{
    // The component goes in before the menu pops up, since aboutToShow runs UpdateMenu, which
    // reads Grid().
    SetPopupComponent(component);
    m_popupGrid->popup(screenPoint);
}

void TK_NkRxDBGridGenelF::UpdateMenu()
{
    const TNKRXDBGrid *grid = Grid();
    if (!grid)
        return;
    // With gptExcel the layout, selected output, customising and full screen entries disappear,
    // and the exports remain.
    const bool full = grid->Nk_PopupMenuType != TNkGridPopupMenuType::gptExcel;
    m_gridArrange->menuAction()->setVisible(full);
    for (QAction *action : m_gridArrange->actions())
        action->setVisible(full);
    ui->SeciliCikti1->setVisible(full);
    ui->Ozelletir1->setVisible(full);
    ui->TamEkran1->setVisible(full);
    m_grafikRaporu->menuAction()->setVisible(grid->Nk_Options.testFlag(TNkOption::Export_Graphics));
    // ExceleAktar1 acts as the switch for two more exports: hiding it hides the formatted workbook
    // and XML entries as well.
    ui->ExceleAktar2->setVisible(ui->ExceleAktar1->isVisible());
    ui->XMLAktar1->setVisible(ui->ExceleAktar1->isVisible());
    ui->AlanAl1->setVisible(m_developer);
}

void TK_NkRxDBGridGenelF::layoutCommand(void (TK_NkRxDBGridGenelF::*command)(TNKRXDBGrid &))
{
    // Looks the grid up once for the layout commands, so they can take a reference and need no
    // null check.
    if (TNKRXDBGrid *grid = Grid())
        (this->*command)(*grid);
}

void TK_NkRxDBGridGenelF::tabloYerlesiminiKaydet(TNKRXDBGrid &grid)
{
    // Saving writes the user's file only; the design layout is read by
    // orjinalTabloYerlesiminiYukle and stays as it is.
    grid.WriteLayout(grid.UserLayoutFileName());
}

void TK_NkRxDBGridGenelF::kayitliTabloYerlesiminiYukle(TNKRXDBGrid &grid)
{
    grid.ReadLayout(grid.UserLayoutFileName());
}

void TK_NkRxDBGridGenelF::orjinalTabloYerlesiminiYukle(TNKRXDBGrid &grid)
{
    grid.ReadLayout(grid.DesignLayoutFileName());
}

void TK_NkRxDBGridGenelF::ShowColumnPanel(TNKRXDBGrid &grid, int titleHeight)
{
    grid.ColumnChooser().ShowColumnPanel(titleHeight);
}

void TK_NkRxDBGridGenelF::AlanAl1Click()
{
    TNKRXDBGrid *grid = Grid();
    NkDataSet *dataSet = grid && grid->DataSource() ? grid->DataSource()->DataSet() : nullptr;
    if (!dataSet)
        return;
    // The answers are picked by position below, so the order of the prompts has to match the
    // references to answers.
    QStringList answers;
    for (const QString &prompt : {u"Grup Adı"_s, u"Grup Adı Display"_s, u"DataSet Adı"_s, u"DataSet Adı Display"_s}) {
        QString value;
        nkDialogs().input(windowTitle(), prompt, value);
        answers << value;
    }
    const QString &group = answers[0], &groupDisplay = answers[1], &dataSetName = answers[2],
                  &dataSetDisplay = answers[3];
    QStringList lines;
    for (int i = 0; i < dataSet->FieldCount(); ++i) {
        const NkField *field = dataSet->Fields(i);
        // A field without a column in the grid is still listed, with an empty caption.
        const TNkGridColumn *column = grid->ColumnOf(field);
        const QString caption = column ? column->TitleCaption : QString();
        // Each line has six parts, and the display names stand only in the first. With G, Group,
        // D, Data and fields A and B captioned X and Y, the lines are G|Group|D|Data|A|X| and
        // G||D||B|Y|.
        lines << (i == 0 ? QStringList{group, groupDisplay, dataSetName, dataSetDisplay, field->FieldName(), caption}
                                .join(u'|') + u'|'
                         : group + u"||"_s + dataSetName + u"||"_s + field->FieldName() + u'|' + caption + u'|');
    }
    // The display name becomes a file name: no folder may sneak in.
    QString fileStem = dataSetDisplay;
    // A display name of A/B gives the file A_B.txt.
    fileStem.replace(u'/', u'_').replace(u'\\', u'_');
    // A name that is empty or only a dot entry cannot serve as a file name, so nothing is written.
    if (fileStem.isEmpty() || fileStem == u"."_s || fileStem == u".."_s)
        return;
    const TNkGenelCmp *genel = GenelCmp();
    const QString folder = genel ? genel->ProgramDizini() : tempFolder();
    // The text goes out in the Turkish Windows code page with CRLF line ends, the last line
    // included.
    NkExportFiles::Write(folder + fileStem + u".txt"_s,
                         platform::toCodePage1254(lines.join(u"\r\n"_s) + u"\r\n"_s));
}
