// The rights editor's commands: keys, the quick panel, the tree's pop-up
// menu, copying and pasting a set of rights.
#include "organisation/rights/TK_PersonelYetkiF.h"

#include "core/NkExceptionGuard.h"
#include "core/NkSettings.h"
#include "core/NkTranslation.h"
#include "core/genel/NkGenelCmp.h"
#include "core/db/NkField.h"
#include "formkit/NkGenelUi.h"

#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMenu>
#include <QShortcut>

using namespace Qt::StringLiterals;

// Meant for one call per dialog: a second would connect the buttons again and run their commands
// twice a click.
void TK_PersonelYetkiF::baglaKomutlari()
{
    // The command is a member pointer captured by value, because the connection outlives this
    // call. It runs inside nkGuard, and the dialog owns the shortcut.
    auto kisayol = [this](const QKeySequence &tus, auto komut) {
        connect(new QShortcut(tus, this), &QShortcut::activated, this, [this, komut] { nkGuard([&] { (this->*komut)(); }); });
    };
    kisayol(QKeySequence(Qt::ALT | Qt::Key_F2), &TK_PersonelYetkiF::ButtonYetkiKaydetClick);
    kisayol(QKeySequence(Qt::Key_F3), &TK_PersonelYetkiF::ButtonIptalClick);
    kisayol(QKeySequence(Qt::Key_F7), &TK_PersonelYetkiF::HizliYetkilendirme);
    kisayol(QKeySequence(Qt::CTRL | Qt::Key_C), &TK_PersonelYetkiF::YetkileriKopyala);
    kisayol(QKeySequence(Qt::CTRL | Qt::Key_V), &TK_PersonelYetkiF::YetkileriYapistir);
    kisayol(QKeySequence(Qt::Key_F5), &TK_PersonelYetkiF::PersonelBul);
    kisayol(QKeySequence(Qt::Key_F6), &TK_PersonelYetkiF::SirketBul);

    // Each row holds a button, the filter and the mark it passes to YetkileriAyarla:
    // ButtonSilmeKaldir, for example, passes SIL and false. ButtonTumVer is connected apart from
    // these because its command needs several calls in a fixed order.
    const QList<std::tuple<QPushButton *, QString, bool>> toplu{
        {ui.ButtonTumKaldir, QString(), false},
        {ui.ButtonSilmeVer, u"SIL"_s, true},           {ui.ButtonSilmeKaldir, u"SIL"_s, false},
        {ui.ButtonEklemeVer, u"EKLE"_s, true},         {ui.ButtonEklemeKaldir, u"EKLE"_s, false},
        {ui.ButtonDuzenlemeVer, u"DUZENLE"_s, true},   {ui.ButtonDuzenlemeKaldir, u"DUZENLE"_s, false},
        {ui.ButtonGormeVer, u"GORME"_s, true},         {ui.ButtonGormeKaldir, u"GORME"_s, false},
        {ui.ButtonDigerKullaniciVer, u"DIGERKULLANICI"_s, true},
        {ui.ButtonDigerKullaniciKaldir, u"DIGERKULLANICI"_s, false}};
    // Filter and mark are copied into the lambda, since the table is gone once this method
    // returns.
    for (const auto &[dugme, filtre, deger] : toplu)
        connect(dugme, &QPushButton::clicked, this, [this, filtre, deger] { YetkileriAyarla(filtre, deger); });
    connect(ui.ButtonTumVer, &QPushButton::clicked, this, &TK_PersonelYetkiF::TumYetkileriVer);
    connect(ui.Button17, &QPushButton::clicked, this, [this] { nkGuard([this] { Button17Click(); }); });
    connect(ui.Button18, &QPushButton::clicked, this, [this] { nkGuard([this] { Button18Click(); }); });
    connect(ui.ButtonaltPersonelEkle, &QPushButton::clicked, this, &TK_PersonelYetkiF::ButtonaltPersonelEkleClick);
    connect(ui.ButtonaltPersonelSil, &QPushButton::clicked, this, &TK_PersonelYetkiF::ButtonaltPersonelSilClick);
    connect(ui.ButtonCrmPersonelEkle, &QPushButton::clicked, this, &TK_PersonelYetkiF::ButtonCrmPersonelEkleClick);
    connect(ui.ButtonCrmPersonerlSil, &QPushButton::clicked, this, &TK_PersonelYetkiF::ButtonCrmPersonerlSilClick);
    // The index sent with the signal is ignored; the grid's selected field names the column.
    // Without a selected field the double click does nothing.
    connect(ui.DbGridCrmYetki, &QAbstractItemView::doubleClicked, this, [this] {
        if (const NkField *alan = ui.DbGridCrmYetki->SelectedField())
            nkGuard([&] { DbGridCrmYetkiDblClick(alan->FieldName()); });
    });
}

// The bulk commands change many marks at once; like any edit they show the
// save buttons, so a change of user asks before dropping them.
void TK_PersonelYetkiF::YetkileriAyarla(const QString &filtre, bool deger)
{
    ui.FR_Yetki1->YetkileriAyarla(filtre, deger);
    KaydetButonlariniGoster();
}

// The broad call has to come first. The five filters after it clear marks it may have set, and in
// the reverse order it could set them again.
void TK_PersonelYetkiF::TumYetkileriVer()
{
    ui.FR_Yetki1->YetkileriAyarla({}, true);
    for (const QString &ekran : {u"ADISYONGARSONEKRANI"_s, u"ADISYONMUTFAKEKRANI"_s, u"ADISYONKULUPGIRISEKRANI"_s,
                                 u"ADISYONKURYEEKRANI"_s, u"ADISYONTUMFISLERSONIKISAAT"_s})
        ui.FR_Yetki1->YetkileriAyarla(ekran, false);
    KaydetButonlariniGoster();
}

// Works on the direct children of the current node. With no current node, or with a leaf, it
// returns before the save buttons are shown, as nothing has changed.
void TK_PersonelYetkiF::BuModuleTamYetkiVer()
{
    QTreeWidgetItem *secili = ui.FR_Yetki1->CheckTree1()->currentItem();
    if (!secili || secili->childCount() == 0)
        return;
    {
        // No itemChanged slot runs while the marks are set, so the save buttons have to be shown
        // by hand below. The inner block ends first, which lets the tree signal again by then.
        const QSignalBlocker sessiz(ui.FR_Yetki1->CheckTree1());
        for (int i = 0; i < secili->childCount(); ++i)
            secili->child(i)->setCheckState(0, Qt::Checked);
    }
    KaydetButonlariniGoster();
}

// Keeps the copy in the dialog and not on the system clipboard, so copying text elsewhere does not
// disturb it. A new copy replaces the last one.
void TK_PersonelYetkiF::YetkileriKopyala()
{
    m_kopyalanan = ui.FR_Yetki1->SeciliYetkileriGetir();
}

// Hands the copy to the tree and shows the save buttons; storing is left to the save command. The
// check for an empty copy is needed here too, because Ctrl+V does not pass through the menu, where
// the entry is disabled.
void TK_PersonelYetkiF::YetkileriYapistir()
{
    if (m_kopyalanan.isEmpty())
        return;
    ui.FR_Yetki1->YetkileriIsaretle(m_kopyalanan);
    KaydetButonlariniGoster();
}

void TK_PersonelYetkiF::HizliYetkilendirme()
{
    NkGenelUi(*NkGenelCmp()).PanelFormGoster(ui.PanelHizli, DilCevir(u"Hızlı Yetkilendirme"_s), true, true);
}

// Unlike YetkileriKopyala this writes to the system clipboard, and it takes the code of the
// current node, not its caption. Without a current node the clipboard keeps its content.
void TK_PersonelYetkiF::YetkiAdiKopyala()
{
    if (QTreeWidgetItem *secili = ui.FR_Yetki1->CheckTree1()->currentItem())
        QGuiApplication::clipboard()->setText(ui.FR_Yetki1->YetkiKoduGetir(secili));
}

void TK_PersonelYetkiF::PopupGoster(const QPoint &at)
{
    QMenu menu(this);
    // Read here only to decide whether the first entry is enabled; the command looks up the
    // current node again when it runs.
    QTreeWidgetItem *secili = ui.FR_Yetki1->CheckTree1()->currentItem();
    // Returns the action so that an entry can be disabled or hidden right where it is added. The
    // command is copied into the slot, which runs it inside nkGuard.
    auto ekle = [&](const QString &baslik, auto komut) {
        QAction *eylem = menu.addAction(DilCevir(baslik));
        connect(eylem, &QAction::triggered, this, [this, komut] { nkGuard([&] { komut(); }); });
        return eylem;
    };
    ekle(u"Bu Modüle Tam Yetki Ver"_s, [this] { BuModuleTamYetkiVer(); })->setEnabled(secili && secili->childCount() > 0);
    ekle(u"Bu Yetkileri Kopyala"_s, [this] { YetkileriKopyala(); });
    ekle(u"Yapıştır"_s, [this] { YetkileriYapistir(); })->setEnabled(!m_kopyalanan.isEmpty());
    ekle(u"Tüm Yetkileri Ver"_s, [this] { TumYetkileriVer(); });
    ekle(u"Tüm Yetkileri Kaldır"_s, [this] { YetkileriAyarla({}, false); });
    ekle(u"Ağacı Genişlet"_s, [this] { ui.FR_Yetki1->AgaciGenislet(); });
    ekle(u"Ağacı Daralt"_s, [this] { ui.FR_Yetki1->AgaciDaralt(); });
    // Shown only if the file named by this setting exists.
    ekle(u"Yetki Adı"_s, [this] { YetkiAdiKopyala(); })
        ->setVisible(QFileInfo::exists(nkSetting(NkSettingKeys::LanguageCollectorMarker)));
    ekle(u"Aktif Personelin Yetkilerini Excele Aktar"_s, [this] { YetkiAktifPers1Click(false); });
    ekle(u"Tüm Personelin Yetkilerini Excele Aktar"_s, [this] { YetkiAktifPers1Click(true); });
    // The point is relative to the rights frame, not to the dialog. exec returns only when the
    // menu has closed, so the local menu outlives the choice.
    menu.exec(ui.FR_Yetki1->mapToGlobal(at));
}
