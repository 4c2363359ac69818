/*
 * The restore page works in two steps: a folder is read into RxRestore, one record per backup, and
 * then the current record is restored over its database file. Listing also fills three combos,
 * whose choices RxRestoreFilterRecord tests against the same fields. The restore unpacks first,
 * then works out the target, asks the user and only then touches the database. A system database
 * goes to the database folder and ends the session, while a company database needs the company
 * connection to find its folder.
 */
#include "dblife/K_YedeklemeU.h"
#include "ui_K_YedeklemeU.h"

#include "core/NkErrors.h"
#include "core/db/NkAdConnection.h"
#include "core/NkMessageBox.h"
#include "core/db/NkField.h"
#include "core/genel/NkGenelCmp.h"
#include "dblife/ZipArchive.h"

#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>

using namespace Qt::StringLiterals;

namespace {
// The blank entry at index 0 stands for no choice: it trims to empty text in
// RxRestoreFilterRecord, and ButtonFitreleClick looks only for indexes above 0.
void resetCombo(QComboBox *combo)
{
    combo->clear();
    combo->addItem(u" "_s);
}

void addOnce(QComboBox *combo, const QString &text)
{
    // Empty text is skipped, so a row without a company code or year adds no second blank entry.
    // MatchExactly compares whole texts, so "A1" is still added when "A10" is already there.
    if (!text.isEmpty() && combo->findText(text, Qt::MatchExactly) < 0)
        combo->addItem(text);
}
} // namespace

// The values are collected anew at each call, so a restore works with the settings of that moment.
// MasterCalistir is copied as it stands and may be empty.
NkGeriYuklemeOrtami TK_YedeklemeF::restoreContext() const
{
    NkGeriYuklemeOrtami ortam;
    ortam.motor = m_genel.DatabaseType;
    ortam.servis.sifre = m_genel.DBPassword;
    ortam.programDizini = m_genel.ProgramDizini();
    ortam.veritabaniDizini = m_layout.VeritabaniDizini();
    ortam.dbOnEki = m_layout.DBOnEki();
    ortam.adlar = m_layout.DBAdlari();
    ortam.masterCalistir = m_baglantilar.MasterCalistir;
    ortam.gunlukKlasoru = m_genel.DataDizini();
    return ortam;
}

void TK_YedeklemeF::fillRxRestore(const std::vector<NkGeriYuklemeSatiri> &rows)
{
    // The controls stay detached while the table is emptied and refilled. First comes before
    // EnableControls, so they return on the first record and not on the last one appended.
    RxRestore.DisableControls();
    RxRestore.EmptyTable();
    for (const NkGeriYuklemeSatiri &row : rows) {
        RxRestore.Append();
        RxRestore.FieldByName(u"ZIPDOSYA"_s).SetAsString(row.ZIPDOSYA);
        RxRestore.FieldByName(u"DOSYAADI"_s).SetAsString(row.DOSYAADI);
        RxRestore.FieldByName(u"YEDEKLEMEZAMANI"_s).SetAsDateTime(row.YEDEKLEMEZAMANI);
        RxRestore.FieldByName(u"TOGGLE"_s).SetAsBoolean(row.TOGGLE);
        RxRestore.FieldByName(u"SIRKETKODU"_s).SetAsString(row.SIRKETKODU);
        RxRestore.FieldByName(u"CALISMA_YILI"_s).SetAsString(row.CALISMA_YILI);
        RxRestore.FieldByName(u"GDBDOSYA"_s).SetAsString(row.GDBDOSYA);
        RxRestore.FieldByName(u"ORGDOSYA"_s).SetAsString(row.ORGDOSYA);
        RxRestore.Post();
        addOnce(ui->ComboVeritabani, row.GDBDOSYA);
        addOnce(ui->ComboSirket, row.SIRKETKODU);
        addOnce(ui->ComboYil, row.CALISMA_YILI);
    }
    RxRestore.First();
    RxRestore.EnableControls();
}

void TK_YedeklemeF::Button1Click()
{
    const QString folder = ui->EditGeriYuklemeDizin->text();
    m_genel.MesajBilgiExit(folder.trimmed().isEmpty() || !QFileInfo(folder).isDir(),
                           m_genel._(u"Belirttiğiniz dizin bulunamadı."_s), 1, ui->EditGeriYuklemeDizin);
    // addOnce only adds, so without this reset the codes of the folder listed before would stay
    // among the choices.
    for (QComboBox *combo : {ui->ComboSirket, ui->ComboYil, ui->ComboVeritabani})
        resetCombo(combo);
    RxRestore.Open();
    fillRxRestore(nkYedekleriListele(folder, m_genel.DatabaseType, m_layout.DBAdlari(), m_geriLog));
}

// Every combo with a choice must match its field exactly, and a blank one accepts any value. With
// "01" as company and the other two blank, all rows of company 01 pass, whatever their year or
// database.
bool TK_YedeklemeF::RxRestoreFilterRecord(const NkDataSet &dataSet) const
{
    for (auto [combo, field] : {std::pair{ui->ComboSirket, u"SIRKETKODU"_s}, std::pair{ui->ComboYil, u"CALISMA_YILI"_s},
                                std::pair{ui->ComboVeritabani, u"GDBDOSYA"_s}}) {
        const QString wanted = combo->currentText().trimmed();
        if (!wanted.isEmpty() && dataSet.FieldByName(field).AsString() != wanted)
            return false;
    }
    return true;
}

void TK_YedeklemeF::ButtonFitreleClick()
{
    const bool any = ui->ComboSirket->currentIndex() > 0 || ui->ComboYil->currentIndex() > 0
                     || ui->ComboVeritabani->currentIndex() > 0;
    // Switching the filter off first makes a repeated click a change from off to on, even when a
    // filter with other choices was already active. With no choice at all it stays off.
    RxRestore.SetFiltered(false);
    RxRestore.SetFiltered(any);
    RxRestore.First();
}

void TK_YedeklemeF::ButtonTemizleClick()
{
    for (QComboBox *combo : {ui->ComboSirket, ui->ComboYil, ui->ComboVeritabani})
        combo->setCurrentIndex(0);
    ButtonFitreleClick();
}

// TOGGLE is not read back, so the row carries its default value for that field.
NkGeriYuklemeSatiri TK_YedeklemeF::currentRestoreRow() const
{
    NkGeriYuklemeSatiri row;
    row.ZIPDOSYA = RxRestore.FieldByName(u"ZIPDOSYA"_s).AsString();
    row.DOSYAADI = RxRestore.FieldByName(u"DOSYAADI"_s).AsString();
    row.YEDEKLEMEZAMANI = RxRestore.FieldByName(u"YEDEKLEMEZAMANI"_s).AsDateTime();
    row.SIRKETKODU = RxRestore.FieldByName(u"SIRKETKODU"_s).AsString();
    row.CALISMA_YILI = RxRestore.FieldByName(u"CALISMA_YILI"_s).AsString();
    row.GDBDOSYA = RxRestore.FieldByName(u"GDBDOSYA"_s).AsString();
    row.ORGDOSYA = RxRestore.FieldByName(u"ORGDOSYA"_s).AsString();
    return row;
}

// The archive row knows only the company code and year; the folder comes from the company
// database. A missing connection and an unknown company or year end alike, with the same message
// and an empty result.
QString TK_YedeklemeF::companyTarget(const NkGeriYuklemeSatiri &row)
{
    const QString notFound = m_genel._(u"Dosyanın ait olduğu şirket kaydı bulunamadı."_s);
    if (!m_sirketDB || !m_sirketDB->Connected()) {
        m_genel.MesajBilgi(notFound, 1);
        return {};
    }
    TNkAdQuery query;
    query.SetConnection(m_sirketDB);
    query.SetSQL(u"SELECT S.SIRKETKODU, S.VERIYOLU_KUL, S.VERIYOLU, SY.CALISMA_YILI FROM SIRKET S "
                 "JOIN SIRKET_YIL SY ON SY.BLMASKODU=S.BLKODU "
                 "WHERE UPPER(S.SIRKETKODU)=UPPER(:KOD) AND SY.CALISMA_YILI=:YIL"_s);
    query.ParamByName(u"KOD"_s).SetValue(row.SIRKETKODU);
    // Text that is not a number becomes 0 here, so such a row normally finds no year and ends in
    // the message below.
    query.ParamByName(u"YIL"_s).SetValue(row.CALISMA_YILI.toInt());
    query.Open();
    if (query.IsEmpty()) {
        m_genel.MesajBilgi(notFound, 1);
        return {};
    }
    NkCompanyYear yil;
    // The code and year are taken from the record found and not from the archive row, as the
    // search ignores case and the stored spelling may differ.
    yil.sirketKodu = query.FieldByName(u"SIRKETKODU"_s).AsString();
    yil.calismaYili = query.FieldByName(u"CALISMA_YILI"_s).AsString();
    yil.veriYoluKul = query.FieldByName(u"VERIYOLU_KUL"_s).AsInteger() != 0;
    yil.veriYolu = query.FieldByName(u"VERIYOLU"_s).AsString();
    // The file name is appended without a separator, so the layout's folder must already end in
    // one.
    return m_layout.CalismaYiliDizini(yil) + nkGeriYuklemeDosyaAdi(row, m_layout.DBAdlari());
}

void TK_YedeklemeF::Button2Click()
{
    if (RxRestore.IsEmpty())
        return;
    const NkGeriYuklemeSatiri row = currentRestoreRow();
    NkZipGeriYukleme geriYukleme(restoreContext(), m_geriLog);
    // Unpacking comes before the question and before any connection is cut, so a damaged archive
    // or a full disk ends the run with the databases untouched.
    try {
        geriYukleme.Cikar(row);
    } catch (const NkYedekAcmaHatasi &) {
        m_genel.MesajBilgi(m_genel._(u"Yedek dosyası açılırken hata meydana geldi. Dosya bozulmuş olabilir."_s), 1);
        return;
    } catch (const NkZipYerYetersiz &error) {
        m_genel.MesajBilgi(error.message(), 1);
        return;
    }
    const QString hedef = row.Sistem()
                              ? m_layout.VeritabaniDizini() + nkGeriYuklemeDosyaAdi(row, m_layout.DBAdlari())
                              : companyTarget(row);
    // companyTarget has already shown its message, so nothing more is said here.
    if (hedef.isEmpty())
        return;
    if (m_genel.MesajYESNO(hedef + u' ' + m_genel._(u"dosyasını yedekten geri yüklemek istediğinize emin misiniz?"_s),
                           NkMsg::IconQuestion, NkMsg::DefaultButton2)
        != NkMsg::IdYes)
        return;
    // Filled only on SQL Server after a successful restore; on other engines it stays empty.
    QString sonSatir;
    {
        calismaAyarla(true);
        // The guard clears the working state on every way out of this block, the rethrow included.
        // It must have run before close() below, because done() refuses to close the form while a
        // restore works.
        const auto bitti = qScopeGuard([this] { calismaAyarla(false); });
        if (row.Sistem() && m_baglantilar.SistemBaglantisiniKes)
            m_baglantilar.SistemBaglantisiniKes();
        try {
            geriYukleme.Yukle(row, hedef);
            if (m_genel.DatabaseType == dbtSQLServer)
                sonSatir = m_genel._(u"Geri yükleme işlemi tamamlandı : "_s) + row.GDBDOSYA;
        } catch (const NkError &error) {
            // On SQL Server the error leaves the method, so the messages, the logout request and
            // the close below are all skipped.
            if (m_genel.DatabaseType == dbtSQLServer)
                throw;
            GeriYuklemeLogEkle(row.GDBDOSYA + u' ' + error.message());
            if (m_baglantilar.SirketDBBaglan)
                m_baglantilar.SirketDBBaglan();
            m_genel.MesajBilgi(m_genel._(u"Dosya geri yüklenirken problem meydana geldi."_s) + u"\r\n"_s
                                   + m_genel._(u"Sisteme bağlı kullanıcı olabilir. Lütfen kontrol ediniz."_s)
                                   + u"\r\n"_s + m_genel._(u"Hata Açıklaması"_s) + u"\r\n"_s + error.message(),
                               1);
        }
    }
    if (row.Sistem()) {
        m_genel.MesajBilgi(sonSatir + u"\r\n"_s + m_genel._(u"Kontrol panel oturumu kapatılacaktır."_s), 1);
        // Set before close(), so that a caller waiting on the modal form can read it as soon as
        // the form returns.
        GeriYuklemeOturumKapat = true;
        // the main form logs out once the form has closed
        if (m_baglantilar.OturumuKapat)
            m_baglantilar.OturumuKapat();
        close();
    }
}
