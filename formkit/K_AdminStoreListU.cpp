/*
 * Shows a store's settings in a grid over an in-memory table, so that edits stay in the table
 * until they are confirmed. The constructor defines the table, binds the grid and calls fill(). A
 * double click or a printable key on the VALUE column then leads from the event filter to
 * DegerDuzenle, which puts one of three panels in the popup and remembers it in m_editing. Closing
 * the popup stores the memo or number through storeValue, while the radio buttons call storeValue
 * themselves. ButtonTamamClick copies the rows back into the store and saves it.
 */
#include "formkit/K_AdminStoreListU.h"

#include "controls/NkMainFormCaption.h"
#include "controls/NkPopupU.h"
#include "controls/PopupFormU.h"
#include "core/NkDialogService.h"
#include "core/NkTranslation.h"
#include "core/files/NkAdminStore.h"
#include "ui_K_AdminStoreListU.h"

#include <QFile>
#include <QKeyEvent>

using namespace Qt::StringLiterals;

namespace {

// Indexed by the VARTYPE field, so the order has to follow the numbers that VarType() yields: 0
// shows "String", 4 shows "Extended".
const char *const VarTypeNames[] = {"String", "Boolean", "Integer", "Int64", "Extended"};

// True for exactly one character; the empty text of a double click gives false, and so does a
// punctuation mark.
bool isLetterOrDigit(const QString &typed)
{
    return typed.size() == 1 && typed.at(0).isLetterOrNumber();
}

} // namespace

TK_AdminStoreListF::TK_AdminStoreListF(TNkAdminStore &store, QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::TK_AdminStoreListF>()), m_store(store),
      m_popup(new TNkPopup(this))
{
    ui->setupUi(this);
    m_table.setObjectName(u"MemTable1"_s);
    m_table.CreateField(u"NAME"_s, NkDataType::String, 100);
    m_table.CreateField(u"ACIKLAMA"_s, NkDataType::String, 500);
    m_table.CreateField(u"VALUE"_s, NkDataType::String, 500);
    m_table.CreateField(u"VARTYPE"_s, NkDataType::SmallInt);
    m_table.CreateField(u"VARTYPE_STR"_s, NkDataType::String, 20, NkFieldKind::Calculated);
    // VARTYPE_STR is derived from VARTYPE for display. The range check protects the array read: 3
    // gives "Int64", while 5 or -1 gives an empty text.
    m_table.OnCalcFields = [](NkDataSet &table) {
        const int type = table.FieldByName(u"VARTYPE"_s).AsInteger();
        table.FieldByName(u"VARTYPE_STR"_s)
            .SetAsString(type >= 0 && type <= 4 ? QString::fromLatin1(VarTypeNames[type]) : QString());
    };
    // a row left without a name is no setting
    m_table.AfterPost = [](NkDataSet &table) {
        if (table.FieldByName(u"NAME"_s).AsString().trimmed().isEmpty())
            table.Delete();
    };
    m_source.SetDataSet(&m_table);
    ui->NKRXDBGrid1->SetDataSource(&m_source);
    // Mouse events of an item view arrive at its viewport and keys at the view itself, so the
    // filter is needed on both.
    ui->NKRXDBGrid1->viewport()->installEventFilter(this);
    ui->NKRXDBGrid1->installEventFilter(this);
    connect(ui->ButtonTamam, &QPushButton::clicked, this, &TK_AdminStoreListF::ButtonTamamClick);
    connect(ui->ButtonIptal, &QPushButton::clicked, this, &QDialog::reject);
    connect(ui->ButtonVarsayilan, &QPushButton::clicked, this, &TK_AdminStoreListF::ButtonVarsayilanClick);
    // The choice is stored here because storeEditedValue() has no branch for the boolean panel.
    connect(ui->RadioTrue, &QRadioButton::clicked, this, [this] {
        storeValue(u"True"_s);
        m_popup->ClosePopup();
    });
    connect(ui->RadioFalse, &QRadioButton::clicked, this, [this] {
        storeValue(u"False"_s);
        m_popup->ClosePopup();
    });
    // Enter in the number closes its drop-down, which keeps the number
    connect(ui->EditNumber, &QAbstractSpinBox::editingFinished, this, [this] {
        if (m_popup->Window())
            m_popup->Window()->close();
    });
    // The memo and number panels have no other way to storeValue(), so their content reaches the
    // table only through this callback.
    m_popup->OnPopupClose = [this](QWidget *, bool &) { storeEditedValue(); };
    fill();
}

TK_AdminStoreListF::~TK_AdminStoreListF() = default;

// Copies the store's items into the table, which must be open before rows are appended. Items with
// a blank name are skipped; AfterPost would delete their rows again anyway.
void TK_AdminStoreListF::fill()
{
    m_table.Open();
    for (int i = 0; i < m_store.Count(); ++i) {
        const TNkStoreCollectionItem *item = m_store.Items(i);
        if (item->Name().trimmed().isEmpty())
            continue;
        m_table.Append();
        m_table.FieldByName(u"NAME"_s).SetAsString(item->Name());
        m_table.FieldByName(u"ACIKLAMA"_s).SetAsString(item->Aciklama);
        const QVariant value = item->Value();
        // A setting without a value gets an invalid QVariant instead of a text, which keeps it
        // apart from a setting whose text is empty.
        m_table.FieldByName(u"VALUE"_s).SetValue(value.isValid() ? QVariant(item->ValueText()) : QVariant());
        m_table.FieldByName(u"VARTYPE"_s).SetAsInteger(item->VarType());
        m_table.Post();
    }
    m_table.SortOnFields(u"NAME"_s);
    m_table.First();
}

// With no field selected in the grid the answer is false, so neither a key nor a double click
// opens an editor.
bool TK_AdminStoreListF::onValueColumn() const
{
    const NkField *field = ui->NKRXDBGrid1->SelectedField();
    return field && field->FieldName() == u"VALUE"_s;
}

// Picks the panel by the row's type and presets it. A typed key replaces the old value only if it
// suits the panel: on an integer setting holding 42, "7" presets 7 and "x" presets 42. An empty
// table has no row to edit, hence the early return.
void TK_AdminStoreListF::DegerDuzenle(const QString &typed)
{
    if (m_table.RecordCount() == 0)
        return;
    const QString value = m_table.FieldByName(u"VALUE"_s).AsString();
    const int type = m_table.FieldByName(u"VARTYPE"_s).AsInteger();
    if (type == auVtBoolean) {
        // Every text other than "true", in whatever letter case, presets False, an empty value
        // included. Presetting stores nothing, because setChecked() does not emit clicked().
        const bool on = value.compare(u"True"_s, Qt::CaseInsensitive) == 0;
        ui->RadioTrue->setChecked(on);
        ui->RadioFalse->setChecked(!on);
        m_editing = ui->PanelBoolean;
    } else if (type == auVtString) {
        ui->MemoValue->setPlainText(isLetterOrDigit(typed) ? typed : value);
        ui->MemoValue->moveCursor(QTextCursor::End);
        m_editing = ui->PanelMemo;
    } else {
        // The decimals must be set before the value, since the spin box rounds to its current
        // setting: with 0 decimals left from an integer, 1.25 would become 1. A text that is no
        // number converts to 0.
        ui->EditNumber->setDecimals(type == auVtExtended ? 2 : 0);
        ui->EditNumber->setValue(typed.size() == 1 && typed.at(0).isDigit() ? typed.toDouble()
                                                                            : value.toDouble());
        m_editing = ui->PanelNumber;
    }
    m_popup->PopupGrid(m_editing, ui->NKRXDBGrid1, true);
    // With the caret already at the end of the memo, focus lets the user go on typing after the
    // first character.
    if (m_editing == ui->PanelMemo)
        ui->MemoValue->setFocus();
    else if (m_editing == ui->PanelNumber)
        ui->EditNumber->setFocus();
}

// Runs when the popup closes. After a radio click m_editing is already null, and a boolean panel
// closed without a click matches no branch, so the row keeps its value. The number is written with
// the decimals of its type: 5 becomes "5" for an integer and "5.00" for an extended.
void TK_AdminStoreListF::storeEditedValue()
{
    if (m_editing == ui->PanelMemo)
        storeValue(ui->MemoValue->toPlainText());
    else if (m_editing == ui->PanelNumber)
        storeValue(QString::number(ui->EditNumber->value(), 'f', ui->EditNumber->decimals()));
    m_editing = nullptr;
}

// Writes to the table's current row only, not to the store. Clearing m_editing first means that a
// popup closing afterwards finds nothing left to store.
void TK_AdminStoreListF::storeValue(const QString &value)
{
    m_editing = nullptr;
    m_table.Edit();
    m_table.FieldByName(u"VALUE"_s).SetAsString(value);
    m_table.Post();
}

bool TK_AdminStoreListF::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonDblClick && watched == ui->NKRXDBGrid1->viewport() && onValueColumn()) {
        DegerDuzenle({});
        return true;
    }
    if (event->type() == QEvent::KeyPress && watched == ui->NKRXDBGrid1) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Tab on the last row leaves the grid for the confirm button instead of moving on inside
        // the grid.
        if (key->key() == Qt::Key_Tab && m_table.RecNo() == m_table.RecordCount()) {
            ui->ButtonTamam->setFocus();
            return true;
        }
        // Enter posts a pending edit and is consumed here, because QDialog could otherwise take it
        // as a press of its default button.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            if (m_table.State() == NkDataSetState::Edit || m_table.State() == NkDataSetState::Insert)
                m_table.Post();
            return true;
        }
        // Control characters such as Esc or Backspace fail isPrint() and go on to the base class.
        if (onValueColumn() && !key->text().isEmpty() && key->text().at(0).isPrint()) {
            DegerDuzenle(key->text());
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TK_AdminStoreListF::ButtonTamamClick()
{
    m_table.CheckBrowseMode();
    for (m_table.First(); !m_table.Eof(); m_table.Next()) {
        const QString name = m_table.FieldByName(u"NAME"_s).AsString();
        if (name.trimmed().isEmpty())
            continue;
        // A row whose name the store does not find is passed over, so no setting is created here.
        // Save() follows once, after the last row has been handed over.
        if (TNkStoreCollectionItem *item = m_store.FindItem(name))
            m_store.ChangeValue(*item, m_table.FieldByName(u"VALUE"_s).Value());
    }
    m_store.Save();
    accept();
}

// Works on the store's file and leaves the settings in memory as they are, which is why the user
// is asked to restart. The dialog ends with reject(), so the table's rows are not written back
// through Save().
void TK_AdminStoreListF::ButtonVarsayilanClick()
{
    const int answer = nkDialogs().message(nkMainFormCaption() + u' ' + nkTranslate(u"Soru"_s),
                                           nkTranslate(u"Varsayılan değerler yüklenecektir.\r\n"_s)
                                               + nkTranslate(u"Devam etmek istiyor musunuz?"_s),
                                           NkDialogService::Icon::Question,
                                           NkDialogService::Yes | NkDialogService::No, NkDialogService::No);
    if (answer != NkDialogService::Yes)
        return;
    QFile::remove(m_store.FileName());
    nkDialogs().message(nkMainFormCaption(),
                        nkTranslate(u"Ayarların geçerli olabilmesi için programı yeniden başlatınız."_s),
                        NkDialogService::Icon::Information, NkDialogService::Ok, NkDialogService::Ok);
    reject();
}
