/*
 * Keeps a tree of checkable rights and turns its marks into a stored code list and back. YetkiEkle
 * builds the nodes, parents first, and records each with its code; the conversions then work from
 * those records. Code that sets marks blocks the tree's signals, so itemChanged reaches
 * onItemChanged for the user's changes, which get the toggle rule and are then announced with
 * Toggled. The search box fills a floating list whose rows run parallel to m_sonuclar.
 */
#include "organisation/rights/TFR_NkPersonelYetki.h"

#include "core/genel/NkGenelCmp.h"

#include <QApplication>
#include <QKeyEvent>
#include <QRegularExpression>
#include <QSet>
#include <QSignalBlocker>
#include <QTreeWidgetItemIterator>

using namespace Qt::StringLiterals;

namespace {

constexpr int kAramaSiniri = 50;
constexpr int kPanelYuksekligi = 200;

// Fires itemChanged when the mark differs, so callers block the tree's signals first.
void isaretle(QTreeWidgetItem *node, bool deger)
{
    node->setCheckState(0, deger ? Qt::Checked : Qt::Unchecked);
}

} // namespace

TFR_NkPersonelYetki::TFR_NkPersonelYetki(QWidget *parent)
    : QWidget(parent)
{
    ui.setupUi(this);
    connect(ui.CheckTree1, &QTreeWidget::itemChanged, this, &TFR_NkPersonelYetki::onItemChanged);
    connect(ui.EditFINDRIGHT, &QLineEdit::textChanged, this, &TFR_NkPersonelYetki::EditFINDRIGHTChange);
    connect(ui.ListRIGHTS, &QListWidget::itemDoubleClicked, this, [this] { SonucaGit(); });
    ui.EditFINDRIGHT->installEventFilter(this);
    ui.ListRIGHTS->installEventFilter(this);
}

void TFR_NkPersonelYetki::Hazirla(QStringList *katalog)
{
    m_katalog = katalog;
}

void TFR_NkPersonelYetki::YetkiEkle(const QString &parentKod, const QString &kod, const QString &baslik, bool flag)
{
    QTreeWidgetItem *parent = nullptr;
    if (!parentKod.isEmpty()) {
        // Parents must be added before their children. A node dropped here is neither recorded nor
        // written to the catalogue, so its own children are dropped in turn.
        parent = NodeBul(parentKod);
        if (!parent)
            return; // the parent's program is not installed
    }
    // Without this, setting the text and mark of a new node would run the toggle rule and emit
    // Toggled as if the user had clicked.
    const QSignalBlocker blocker(ui.CheckTree1);
    auto *node = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(ui.CheckTree1);
    node->setText(0, baslik);
    node->setFlags(node->flags() | Qt::ItemIsUserCheckable);
    isaretle(node, false);
    if (m_katalog)
        m_katalog->append(parentKod + u'|' + kod + u'|' + baslik);
    // The first record of a code wins: if a code stored at index 4 is added again as record 9,
    // value() returns 4. This must run before push_back, while the size still equals the new
    // record's index.
    m_ilkKayit.insert(kod, m_ilkKayit.value(kod, qsizetype(m_kayitlar.size())));
    m_kayitlar.push_back({parentKod, kod, node, flag});
}

QTreeWidgetItem *TFR_NkPersonelYetki::NodeBul(const QString &kod) const
{
    const auto it = m_ilkKayit.constFind(kod);
    return it == m_ilkKayit.constEnd() ? nullptr : m_kayitlar[size_t(*it)].Node;
}

QString TFR_NkPersonelYetki::YetkiKoduGetir(const QTreeWidgetItem *node) const
{
    for (const TPersYetkiData &kayit : m_kayitlar)
        if (kayit.Node == node)
            return kayit.Kod;
    return {};
}

QString TFR_NkPersonelYetki::SeciliYetkileriGetir() const
{
    // The map saves a search through the records for each node. The output follows the order of
    // the tree, one code with CR LF per checked node.
    QHash<const QTreeWidgetItem *, QString> kodlar;
    for (const TPersYetkiData &kayit : m_kayitlar)
        kodlar.insert(kayit.Node, kayit.Kod);
    QString metin;
    for (QTreeWidgetItemIterator it(ui.CheckTree1); *it; ++it)
        if ((*it)->checkState(0) == Qt::Checked)
            metin += kodlar.value(*it) + u"\r\n"_s;
    return metin;
}

void TFR_NkPersonelYetki::YetkileriIsaretle(const QString &yetkiler)
{
    const QSignalBlocker blocker(ui.CheckTree1);
    QSet<QString> satirlar;
    for (const QString &satir : yetkiler.split(QRegularExpression(u"\r\n|\r|\n"_s), Qt::SkipEmptyParts))
        satirlar.insert(satir.toUpper());
    // Each record is set, so codes missing from the text are unchecked. Marks are taken as stored,
    // without the toggle rule; case is ignored.
    for (const TPersYetkiData &kayit : m_kayitlar)
        isaretle(kayit.Node, satirlar.contains(kayit.Kod.toUpper()));
}

QString TFR_NkPersonelYetki::AgactaOlmayanSatirlar(const QString &yetkiler) const
{
    // Complements SeciliYetkileriGetir on saving: with only A in the tree, "A\r\nX\r\n" gives
    // "X\r\n".
    QSet<QString> kodlar;
    for (const TPersYetkiData &kayit : m_kayitlar)
        kodlar.insert(kayit.Kod.toUpper());
    QString kalan;
    for (const QString &satir : yetkiler.split(QRegularExpression(u"\r\n|\r|\n"_s), Qt::SkipEmptyParts))
        if (!kodlar.contains(satir.toUpper()))
            kalan += satir + u"\r\n"_s;
    return kalan;
}

void TFR_NkPersonelYetki::YetkileriAyarla(const QString &filtre, bool deger)
{
    const QSignalBlocker blocker(ui.CheckTree1);
    // The filter is a case-sensitive part of the code, and an empty one matches each record.
    // Parents and children are not adjusted.
    for (const TPersYetkiData &kayit : m_kayitlar)
        if (filtre.isEmpty() || kayit.Kod.contains(filtre))
            isaretle(kayit.Node, deger);
}

void TFR_NkPersonelYetki::AgaciGenislet()
{
    ui.CheckTree1->setVisible(false);
    ui.CheckTree1->expandAll();
    ui.CheckTree1->setVisible(true);
}

void TFR_NkPersonelYetki::AgaciDaralt()
{
    ui.CheckTree1->collapseAll();
}

void TFR_NkPersonelYetki::CheckTree1Toggled(QTreeWidgetItem *node)
{
    // The rule does not run again for the nodes it changes, so unchecking reaches the direct
    // children only, while checking climbs to the root.
    const QSignalBlocker blocker(ui.CheckTree1);
    if (node->checkState(0) == Qt::Checked) {
        for (QTreeWidgetItem *ata = node->parent(); ata; ata = ata->parent())
            isaretle(ata, true);
    } else {
        for (int i = 0; i < node->childCount(); ++i)
            isaretle(node->child(i), false);
    }
}

void TFR_NkPersonelYetki::onItemChanged(QTreeWidgetItem *item, int column)
{
    if (column != 0)
        return;
    CheckTree1Toggled(item);
    Q_EMIT Toggled(item);
}

void TFR_NkPersonelYetki::EditFINDRIGHTChange(const QString &text)
{
    // List and m_sonuclar are emptied and filled together, because SonucaGit uses the row number
    // as index into m_sonuclar.
    ui.ListRIGHTS->clear();
    m_sonuclar.clear();
    if (text.isEmpty()) {
        ui.PanelRIGHTS->hide();
        return;
    }
    const QString aranan = TNkGenelCmp::NkUpperCase(text);
    for (QTreeWidgetItemIterator it(ui.CheckTree1); *it && m_sonuclar.size() < kAramaSiniri; ++it) {
        QTreeWidgetItem *node = *it;
        if (!TNkGenelCmp::NkUpperCase(node->text(0)).contains(aranan))
            continue;
        // The parent's caption tells apart nodes with the same caption, as in "Delete (Stock)".
        QString satir = node->text(0);
        if (node->parent())
            satir += u" ("_s + node->parent()->text(0) + u')';
        ui.ListRIGHTS->addItem(satir);
        m_sonuclar.append(node);
    }
    ui.ListRIGHTS->setCurrentRow(0);
    QWidget *form = window();
    // As a child of the window the panel can extend beyond this frame. setParent hides a widget,
    // so show() has to follow, and the position is given in window coordinates.
    ui.PanelRIGHTS->setParent(form);
    const QPoint alt = ui.EditFINDRIGHT->mapTo(form, QPoint(0, ui.EditFINDRIGHT->height() + 2));
    ui.PanelRIGHTS->setGeometry(alt.x(), alt.y(), ui.EditFINDRIGHT->width(), kPanelYuksekligi);
    ui.PanelRIGHTS->show();
    ui.PanelRIGHTS->raise();
}

void TFR_NkPersonelYetki::SonucaGit()
{
    const int satir = ui.ListRIGHTS->currentRow();
    if (satir < 0 || satir >= m_sonuclar.size())
        return;
    // Fetched before the search box is cleared, since clear() runs EditFINDRIGHTChange, which
    // empties m_sonuclar.
    QTreeWidgetItem *node = m_sonuclar[satir];
    ui.CheckTree1->setFocus();
    ui.CheckTree1->setCurrentItem(node);
    ui.CheckTree1->scrollToItem(node);
    ui.EditFINDRIGHT->clear();
    AramaPaneliniGizle();
}

void TFR_NkPersonelYetki::AramaPaneliniGizle()
{
    ui.PanelRIGHTS->hide();
}

bool TFR_NkPersonelYetki::eventFilter(QObject *watched, QEvent *event)
{
    // The keys steer the list while the focus stays in the search box. Returning true consumes
    // them, so Enter does not go on to a default button of the dialog.
    if (watched == ui.EditFINDRIGHT && event->type() == QEvent::KeyPress && ui.PanelRIGHTS->isVisible()) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        const int satir = ui.ListRIGHTS->currentRow();
        if (key == Qt::Key_Down && satir + 1 < ui.ListRIGHTS->count()) {
            ui.ListRIGHTS->setCurrentRow(satir + 1);
            return true;
        }
        if (key == Qt::Key_Up && satir > 0) {
            ui.ListRIGHTS->setCurrentRow(satir - 1);
            return true;
        }
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            SonucaGit();
            return true;
        }
    }
    if (event->type() == QEvent::FocusOut && (watched == ui.EditFINDRIGHT || watched == ui.ListRIGHTS)) {
        // Focus moving between the box and the list keeps the panel open, so a result can be
        // double-clicked.
        QWidget *odak = QApplication::focusWidget();
        if (odak != ui.EditFINDRIGHT && odak != ui.ListRIGHTS)
            AramaPaneliniGizle();
    }
    return QWidget::eventFilter(watched, event);
}
