/*
 * Lets the user pick what new databases are created with, in one of two panels chosen by the
 * database type. On SQL Server a query fills a popup grid of collations, and the picked row's name
 * goes into an edit field. Otherwise a character set combo refills a collation combo, and both
 * write their results into two labels. Button1Click reads those fields after a confirmation, fills
 * m_settings and closes the dialog. The query therefore has to be configured before FormCreate
 * opens it.
 */
#include "dblife/K_DataBaseOlusturU.h"
#include "ui_K_DataBaseOlusturU.h"

#include "controls/K_PanelPopupFormU.h"
#include "core/NkMessageBox.h"
#include "core/db/NkAdConnection.h"
#include "core/db/NkField.h"
#include "core/genel/NkGenelCmp.h"

#include <QGuiApplication>
#include <QKeyEvent>

using namespace Qt::StringLiterals;

namespace {

// `item` is what the combo shows; `name` travels as the item's data into LabelCOLLATE and from
// there into the settings.
struct Collation
{
    QString item;
    QString name;
};

struct CharacterSet
{
    QString name;
    QList<Collation> collations;
};

// In the order of ComboCHARSET's items.
const QList<CharacterSet> &characterSets()
{
    // Built once, on the first call. Position is the only link to the combo, so a set added or
    // moved here needs the same change in the form's item list.
    static const QList<CharacterSet> sets{
        {u"WIN1250"_s,
         {{u"Czech"_s, u"PXW_CSY"_s}, {u"Hungarian"_s, u"PXW_HUN"_s}, {u"Hungarian, Dictionary Sort"_s, u"PXW_HUNDC"_s},
          {u"Polish"_s, u"PXW_PLK"_s}, {u"Slovanian"_s, u"PXW_SLOV"_s}, {u"Bosnian"_s, u"BS_BA"_s}}},
        {u"WIN1251"_s, {{u"Ukrainian"_s, u"WIN1251_UA"_s}, {u"Cyrillic, Paradox compatibility"_s, u"PXW_CYRL"_s}}},
        {u"WIN1252"_s,
         {{u"Brasilian Portuguese"_s, u"WIN_PTBR"_s}, {u"Paradox ANSI International"_s, u"PXW_INTL"_s},
          {u"Paradox Multi-Lingual Latin-1"_s, u"PXW_INTL850"_s}, {u"Paradox Norwegian and Danish"_s, u"PXW_NORDAN4"_s},
          {u"Paradox Spanish"_s, u"PXW_SPAN"_s}, {u"Paradox Swedish and Finnish"_s, u"PXW_SWEDFIN"_s}}},
        {u"WIN1253"_s, {{u"Paradox Greek"_s, u"PXW_GREEK"_s}}},
        {u"WIN1254"_s, {{u"Paradox Turkish"_s, u"PXW_TURK"_s}}},
        {u"WIN1257"_s,
         {{u"Latvian"_s, u"WIN1257_LV"_s}, {u"Luthuanian"_s, u"WIN1257_LT"_s}, {u"Estonian"_s, u"WIN1257_EE"_s}}},
    };
    return sets;
}

// Counting from 0, entry 4 of characterSets() is WIN1254, whose single collation is PXW_TURK.
constexpr int TurkceIndex = 4;
constexpr int CollatePopupHeight = 350;

} // namespace

TK_DatabaseOlusturF::TK_DatabaseOlusturF(TNkGenelCmp &genel, TNkAdConnection *master, const QString &language,
                                         QWidget *parent)
    : QDialog(parent), m_genel(genel), ui(std::make_unique<Ui::TK_DatabaseOlusturF>())
{
    ui->setupUi(this);
    Collate_Q.setObjectName(u"Collate_Q"_s);
    Collate_Q.SetConnection(master);
    Collate_Q.SetSQL(u"SELECT * FROM FN_HELPCOLLATiONS()"_s);
    Collate_S.SetDataSet(&Collate_Q);
    ui->ComboCOLLATEMS->SetDirectInput(false);
    ui->NKRXDBGrid1->SetReadOnly(true);
    // Lets eventFilter take Enter in the grid as a pick, like a double click.
    ui->NKRXDBGrid1->installEventFilter(this);
    connect(ui->ComboCHARSET, &QComboBox::currentIndexChanged, this, &TK_DatabaseOlusturF::ComboCHARSETChange);
    connect(ui->ComboCOLLATE, &QComboBox::currentIndexChanged, this, &TK_DatabaseOlusturF::ComboCOLLATEChange);
    connect(ui->ComboCOLLATEMS, &TNkBtnEdit::ButtonClick, this, &TK_DatabaseOlusturF::ComboCOLLATEMSBtnClick);
    connect(ui->NKRXDBGrid1, &QAbstractItemView::doubleClicked, this, &TK_DatabaseOlusturF::NKRXDBGrid1DblClick);
    connect(ui->Button1, &TsBitBtnNK::OnClick, this, &TK_DatabaseOlusturF::Button1Click);
    connect(ui->Button2, &TsBitBtnNK::OnClick, this, &QDialog::reject);
    // Comes last because it opens Collate_Q, which needs the connection and the SQL set above.
    FormCreate(language);
}

// Defined here because the header only forward-declares the Ui class, and unique_ptr needs the
// full type to delete it.
TK_DatabaseOlusturF::~TK_DatabaseOlusturF() = default;

void TK_DatabaseOlusturF::FormCreate(const QString &language)
{
    const bool sqlServer = m_genel.DatabaseType == dbtSQLServer;
    ui->PanelMS->setVisible(sqlServer);
    ui->PanelFB->setVisible(!sqlServer);
    // Without SQL Server the collation query stays closed and the grid gets no columns.
    if (!sqlServer)
        return;
    Collate_Q.Open();
    TNkGridColumns columns;
    for (const auto &[field, width] : {std::pair{u"name"_s, 280}, std::pair{u"description"_s, 400}}) {
        TNkGridColumn column;
        column.FieldName = field;
        column.TitleCaption = field;
        column.Width = width;
        columns.push_back(column);
    }
    ui->NKRXDBGrid1->SetColumns(columns);
    ui->NKRXDBGrid1->SetDataSource(&Collate_S);
    ui->PanelMSCOLLATE->setFixedHeight(CollatePopupHeight);
    const QString dil = language.toLower();
    // An empty language counts as Turkish. A language matched by neither branch leaves the field
    // as the form defines it.
    if (dil == u"türkçe" || dil.isEmpty()) {
        ui->ComboCOLLATEMS->setText(u"TURKISH_CI_AI"_s);
    } else if (dil == u"azerbaycan") {
        // Tried in order of preference, and the first one the server lists wins. If neither is
        // listed the text stays as it was, but Unicode is ticked all the same.
        for (const QString &azeri : {u"Azeri_Latin_100_CI_AI"_s, u"Azeri_Latin_90_CI_AI"_s}) {
            if (collationListed(azeri)) {
                ui->ComboCOLLATEMS->setText(azeri);
                break;
            }
        }
        ui->CheckUNICODEMS->setChecked(true);
    }
    // collationListed leaves the cursor on its match or at the end, so the query is rewound for
    // the grid.
    Collate_Q.First();
}

// Moves the cursor the grid also uses; the comparison is case-sensitive.
bool TK_DatabaseOlusturF::collationListed(const QString &name)
{
    for (Collate_Q.First(); !Collate_Q.Eof(); Collate_Q.Next())
        if (Collate_Q.FieldByName(u"name"_s).AsString() == name)
            return true;
    return false;
}

void TK_DatabaseOlusturF::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!QGuiApplication::applicationDisplayName().isEmpty())
        setWindowTitle(QGuiApplication::applicationDisplayName());
    ui->ComboCHARSET->setCurrentIndex(TurkceIndex);
    // setCurrentIndex emits nothing when the index is already 4, so the collations and labels are
    // filled by a direct call.
    ComboCHARSETChange();
}

void TK_DatabaseOlusturF::ComboCHARSETChange()
{
    const int index = ui->ComboCHARSET->currentIndex();
    if (index < 0 || index >= characterSets().size())
        return;
    const CharacterSet &set = characterSets().at(index);
    // Clearing and refilling would run ComboCOLLATEChange for passing states; the call at the end
    // runs it once, on the final one.
    const QSignalBlocker blocker(ui->ComboCOLLATE);
    ui->ComboCOLLATE->clear();
    for (const Collation &collation : set.collations)
        ui->ComboCOLLATE->addItem(collation.item, collation.name);
    ui->ComboCOLLATE->setCurrentIndex(0);
    ui->LabelCHARSET->setText(set.name);
    ComboCOLLATEChange();
}

void TK_DatabaseOlusturF::ComboCOLLATEChange()
{
    ui->LabelCOLLATE->setText(ui->ComboCOLLATE->currentData().toString());
}

void TK_DatabaseOlusturF::ComboCOLLATEMSBtnClick()
{
    // Created on the first click and then reused; the QPointer turns null if the popup is
    // destroyed, and a new one is made.
    if (!m_popup)
        m_popup = new TK_PanelPopupFormF(this);
    m_popup->Borrow(ui->PanelMSCOLLATE);
    m_popup->move(ui->ComboCOLLATEMS->mapToGlobal(QPoint(0, ui->ComboCOLLATEMS->height())));
    m_popup->show();
    ui->NKRXDBGrid1->setFocus();
}

void TK_DatabaseOlusturF::NKRXDBGrid1DblClick()
{
    // With no current row there is nothing to take, so the popup stays open.
    if (!Collate_Q.Active() || Collate_Q.IsEmpty())
        return;
    ui->ComboCOLLATEMS->setText(Collate_Q.FieldByName(u"name"_s).AsString());
    if (m_popup)
        m_popup->close();
    ui->ComboCOLLATEMS->setFocus();
}

bool TK_DatabaseOlusturF::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ui->NKRXDBGrid1 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            NKRXDBGrid1DblClick();
            // Consumes the key, so Enter does not also reach the dialog and press a default
            // button.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TK_DatabaseOlusturF::Button1Click()
{
    if (m_genel.MesajYESNO(m_genel._(u"Seçilen veritabanı bilgilerini onaylıyor musunuz?"_s), NkMsg::IconQuestion, 0)
        != NkMsg::IdYes)
        return;
    if (m_genel.DatabaseType == dbtSQLServer) {
        m_settings = {QString(), ui->ComboCOLLATEMS->text(), ui->CheckUNICODEMS->isChecked()};
    } else {
        const QString charset = ui->LabelCHARSET->text();
        // WIN1254 with its Turkish entry gives the collation PXW_TURK_CI_AI.
        m_settings = {charset, ui->LabelCOLLATE->text() + u"_CI_AI"_s, charset == u"UTF8"};
    }
    accept();
}
