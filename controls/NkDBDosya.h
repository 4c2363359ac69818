#pragma once
#include "core/datamodule/D_GenelForms.h"
#include "core/genel/NkGenelCmp.h"

#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>

class TK_ImageCropFormF;
class TNkAdConnection;
class NkError;
class TNkAdQuery;

// Owner keys of the files kept in DOSYA: a prefix naming the kind of
// attachment, then the owner row's BLKODU.
namespace NkDosyaAnahtari {
inline constexpr const char *SirketLogo = "KP_SRLG_";
inline constexpr const char *PersonelResim = "KP_PERSON1_";
inline constexpr const char *PersonelImza = "KP_PERSON2_";
} // namespace NkDosyaAnahtari

// The program's one way to the files and pictures of table DOSYA in the file
// database. It has a connection of its own, so storing a file commits
// independently of the company database.
class TNkDBResDosya : public QObject, public NkPictureStoreLink
{
    Q_OBJECT
public:
    explicit TNkDBResDosya(QObject *owner = nullptr);
    ~TNkDBResDosya() override;

    // Connects the own connection like the template to the named database.
    void Open(TNkAdConnection *sablon, TNkGenelCmp *genel, bool baglan, const QString &veritabani);
    void Close();
    void ReOpen() override;
    bool Active() const;

    // Shows the picture of the owner in the image (a QLabel) when the owner has
    // exactly one file; otherwise empties it and answers false.
    bool ResimOku(const QString &bagKodu, QObject *image) override;
    // Stores the file as a new row of the owner; false, after a message, when
    // the file is larger than the setting DOSYA_MAX_KB allows.
    bool DosyaEkle(const QString &dosyaAdi, const QString &bagKodu);
    // Deletes every file of the owner; a refused delete is logged and shown,
    // and answers false.
    bool DosyaSil(const QString &bagKodu) override;
    // Puts the file in place of the owner's files in one transaction; on any
    // failure the owner keeps the files it had.
    bool DosyaDegistir(const QString &dosyaAdi, const QString &bagKodu);
    int GetRecordCount(const QString &bagKodu);

    // Pictures are offered to the crop dialog before they are stored.
    bool DoCropImage = true;
    // Called with the crop dialog before it shows (tests drive it from here).
    std::function<void(TK_ImageCropFormF &)> OnCropWindow;

    TNkAdConnection *Connection() const { return m_connection.get(); }
    TNkAdQuery *KayitQuery() const { return m_kayitQuery.get(); }
    TNkGenelCmp *NkGenel() const { return m_genel; }

private:
    TNkGenelCmp &genel() const;
    bool withinSizeLimit(const QString &dosyaAdi) const;
    bool sakla(const QString &dosyaAdi, const QString &bagKodu, bool eskileriSil);
    // Deletes the owner's files in the open transaction.
    void sil(const QString &bagKodu);
    // A refused delete: rolled back, logged and shown; answers false.
    bool silinemedi(const NkError &error, const QString &bagKodu);

    std::unique_ptr<TNkAdConnection> m_connection;
    std::unique_ptr<TNkAdQuery> m_kayitQuery;
    QPointer<TNkGenelCmp> m_genel;
};
