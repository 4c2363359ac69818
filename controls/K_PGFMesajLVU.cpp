/*
 * Shows rows of separated text as a numbered table in a fixed-size dialog with an optional message
 * panel. ListeAyarla clears the old rows and sets the texts, columns and rows again, so one window
 * can serve several lists; the caller shows it afterwards. The button closes through reject, so
 * exec() returns Rejected.
 */
#include "controls/K_PGFMesajLVU.h"

#include "controls/NkMainFormCaption.h"
#include "core/NkTranslation.h"
#include "ui_K_PGFMesajLVU.h"

#include <QHeaderView>

using namespace Qt::StringLiterals;

TK_PGFMesajLVF::TK_PGFMesajLVF(QWidget *parent) : QDialog(parent), ui(std::make_unique<Ui::TK_PGFMesajLVF>())
{
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint);
    connect(ui->BtnTamam, &TsBitBtnNK::OnClick, this, &QDialog::reject);
}

TK_PGFMesajLVF::~TK_PGFMesajLVF() = default;

QTreeWidget *TK_PGFMesajLVF::JvListView1() const
{
    return ui->JvListView1;
}

QWidget *TK_PGFMesajLVF::PanelMSG() const
{
    return ui->PanelMSG;
}

QLabel *TK_PGFMesajLVF::LabelMSG() const
{
    return ui->LabelMSG;
}

QString TK_PGFMesajLVF::Title() const
{
    return ui->NkFormHeader1->Title();
}

void TK_PGFMesajLVF::ListeAyarla(const QString &columnTitles, const QString &rows, const QString &title,
                                 const QString &message, const QString &columnSeparator,
                                 const QString &rowSeparator)
{
    QTreeWidget *list = ui->JvListView1;
    list->clear();
    // A message of spaces alone counts as none and hides the panel.
    ui->PanelMSG->setVisible(!message.trimmed().isEmpty());
    ui->LabelMSG->setText(message);
    ui->NkFormHeader1->SetTitle(title.trimmed().isEmpty() ? nkTranslate(u"Sistem Mesajları"_s) : title);
    ui->BtnTamam->setText(nkTranslate(u"Tamam"_s));

    // Titles "Ad;Kod" with the separator ";" give three columns: #, Ad and Kod. Column 0 is kept
    // for the row number.
    QStringList headers{u"#"_s};
    headers << columnTitles.split(columnSeparator);
    list->setColumnCount(int(headers.size()));
    list->setHeaderLabels(headers);
    list->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // Must follow the call for all sections, which would put column 0 back to sizing by content.
    list->header()->setSectionResizeMode(0, QHeaderView::Fixed);
    list->header()->resizeSection(0, 25);

    int number = 0;
    // An empty rows text still gives one row, numbered 1, as split returns a single empty piece.
    for (const QString &row : rows.split(rowSeparator)) {
        auto *item = new QTreeWidgetItem(list);
        item->setText(0, QString::number(++number));
        // values beyond the last column are kept but not shown
        const QStringList values = row.split(columnSeparator);
        for (qsizetype i = 0; i < values.size(); ++i)
            item->setData(int(i) + 1, Qt::DisplayRole, values.at(i));
    }
}

void TK_PGFMesajLVF::showEvent(QShowEvent *event)
{
    // Read at each show, so the title follows the caption of that moment.
    setWindowTitle(nkMainFormCaption());
    QDialog::showEvent(event);
}
