/*
 * Manages the general component's life, its process-wide registration and its bound parts. The
 * first instance constructed claims a shared atomic pointer and installs the information-message
 * handler; its destructor gives up both. SetComponents attaches the visual and data parts after
 * construction, while Assign copies plain settings between instances and leaves those attachments
 * alone.
 */
#include "core/genel/NkGenelCmp.h"

#include "core/NkMessageBox.h"
#include "core/db/NkAdConnection.h"
#include "core/db/NkDataSet.h"
#include "core/db/NkSqlTranslate.h"
#include "core/files/NkAdminStore.h"

#include <QAtomicPointer>

namespace {

// Claimed by compare-and-swap, so just one instance wins even if several are constructed at once.
// When the holder is destroyed this returns to null; instances already living are not promoted,
// and the next one constructed takes the place.
QAtomicPointer<TNkGenelCmp> firstComponent;

// Captions of a large navigator's buttons, by position.
const char *const NavigatorCaptions[] = {"İlk Kayıt", "Önceki", "Sonraki", "Son Kayıt", "Ekle",
                                         "Sil",       "Düzenle", "Kaydet", "Vazgeç",    "Yenile"};

} // namespace

TNkGenelCmp::TNkGenelCmp(QObject *owner) : QObject(owner)
{
    // The process-wide component shows the information messages of routines
    // outside it, always as a box (kind 1).
    if (firstComponent.testAndSetOrdered(nullptr, this))
        nkInstallInformationHandler([this](const QString &text) { MesajBilgi(text, 1); });
}

TNkGenelCmp::~TNkGenelCmp()
{
    ReleaseLanguageLookup();
    // The installed handler captures this object, so it has to go when the object does. An
    // instance that is not the registered one leaves the handler untouched.
    if (firstComponent.testAndSetOrdered(this, nullptr))
        nkInstallInformationHandler({});
}

TNkGenelCmp *TNkGenelCmp::First()
{
    return firstComponent.loadAcquire();
}

TNkGenelCmp *NkGenelCmp()
{
    return TNkGenelCmp::First();
}

void TNkGenelCmp::SetDBIsUnicode(bool unicode)
{
    // The member belongs to this instance, but TranslateUnicode lies outside it, so the latest
    // call on any instance decides the switch.
    m_dbIsUnicode = unicode;
    TranslateUnicode = unicode;
}

void TNkGenelCmp::SetComponents(QObject *balloonHint, QObject *fileSearch, QObject *navigator16,
                                QObject *navigator32, TNkAdConnection *connection, QObject *busyForm,
                                NkDataSet *dataSet, bool dateOnly, QObject *actionList, QObject *adminStore)
{
    BalloonHint = balloonHint;
    FileSearch = fileSearch;
    DBNavigator16 = navigator16;
    DBNavigator32 = navigator32;
    Baglanti = connection;
    FiltreForm = busyForm;
    VeriSeti = dataSet;
    SadeceTarih = dateOnly;
    ActionList = actionList;
    AdminStore = adminStore;
    // Must follow the FileSearch assignment, as the lookup works over that translator; the button
    // captions below are translated after it.
    BindLanguageLookup();

    // An object of another type, or null, makes the cast null and is simply not given a file name.
    if (auto *store = qobject_cast<TNkAdminStore *>(adminStore))
        store->SetFileName(IniDizini() + QStringLiteral("AdminStore.nkf"));

    if (navigator32) {
        const QObjectList children = navigator32->children();
        // The index counts all children, so a child that is not a button still uses up its
        // caption. The bound of 10 is the length of NavigatorCaptions and must change with it.
        for (qsizetype i = 0; i < children.size() && i < 10; ++i)
            if (children[i]->inherits("QAbstractButton"))
                children[i]->setProperty("text", _(QString::fromUtf8(NavigatorCaptions[i])));
    }
}

void TNkGenelCmp::Assign(const TNkGenelCmp &source)
{
    DatabaseType = source.DatabaseType;
    DBUserName = source.DBUserName;
    DBPassword = source.DBPassword;
    DBCharSet = source.DBCharSet;
    DBCollate = source.DBCollate;
    m_dbIsUnicode = source.m_dbIsUnicode; // the stored value only; the switch stays
    DBServer = source.DBServer;
    Yetkili = source.Yetkili;
    YetkiliDuzeyi = source.YetkiliDuzeyi;
    MesajTipi = source.MesajTipi;
    SoruSor = source.SoruSor;
    KullaniciAdi = source.KullaniciAdi;
    IcerirFiltreIzin = source.IcerirFiltreIzin;
}
