#pragma once
#include <QByteArray>
#include <QString>

class NkField;

// Files kept in a blob field of a file table (DOSYA): the bytes, zlib-compressed
// when ZIPLI_DOSYA is 1, with DOSYAADI, BAGKODU and, where the table has them,
// DOSYA_KAPASITE and ZIPLI_DOSYA beside them.

// Stores a file into the blob field's dataset, in a new record or the current
// one, and posts it (committing is the caller's business). A ".bmp" file is
// stored as JPEG under the name with ".jpg"; with maxPictureSize above 0 a
// picture is scaled to fit that square first. With a new record and maxKB
// above 0 a file larger than maxKB (in whole KB, after compression) is refused
// with a message. True when stored.
bool nkStoreFile(const QString &fileName, const QString &ownerKey, int maxPictureSize, bool compress, int maxKB,
                 bool newRecord, NkField &blobField);

// A stored file read back from the current record.
struct NkStoredFile
{
    enum class Kind { None, Picture, Pdf };
    Kind kind = Kind::None; // by the stored name's extension
    QByteArray bytes;       // decompressed when stored compressed
};
NkStoredFile nkLoadStoredFile(const QString &storedName, const NkField &blobField);
