// Pictures, stored files and machine facts of the general component.
#include "core/NkMessageBox.h"
#include "core/NkTranslation.h"
#include "core/files/MachineFacts.h"
#include "core/files/Pictures.h"
#include "core/genel/NkGenelCmp.h"
#include "platform/ShellOpen.h"


using namespace Qt::StringLiterals;

// The picture, stored file and machine calls from here to GetLocalIP pass their arguments straight
// on, so a change in their behaviour belongs in the nk functions they call.
bool TNkGenelCmp::FileIsPicture(const QString &fileName)
{
    return nkFileIsPicture(fileName);
}

bool TNkGenelCmp::ConvertToJPG(const QString &fileName, QImage &jpeg)
{
    return nkConvertToJPG(fileName, jpeg);
}

bool TNkGenelCmp::ConvertToJPG2(const QString &sourceFile, const QString &targetFile)
{
    return nkConvertToJPG2(sourceFile, targetFile);
}

QImage TNkGenelCmp::GraphicFromStream(const QByteArray &bytes)
{
    return nkGraphicFromStream(bytes);
}

bool TNkGenelCmp::SaveScaledImage(int maxWidth, int maxHeight, bool raiseErrors, QImage *target,
                                  const QString &targetFile, const QString &sourceFile)
{
    return nkSaveScaledImage(maxWidth, maxHeight, raiseErrors, target, targetFile, sourceFile);
}

// The blob field is taken by non-const reference because the file's content goes into it, while
// GDBFileLoad only reads its field.
bool TNkGenelCmp::GDBAddEditFile(const QString &fileName, const QString &ownerKey, int maxPictureSize, bool compress,
                                 int maxKB, bool newRecord, NkField &blobField)
{
    return nkStoreFile(fileName, ownerKey, maxPictureSize, compress, maxKB, newRecord, blobField);
}

NkStoredFile TNkGenelCmp::GDBFileLoad(const QString &storedName, const NkField &blobField)
{
    return nkLoadStoredFile(storedName, blobField);
}

QString TNkGenelCmp::GetMachine()
{
    return nkMachineName();
}

QString TNkGenelCmp::GetLocalIP()
{
    return nkLocalIPv4();
}

bool TNkGenelCmp::IsOSNT()
{
    return true; // the program's NT branches are the ones that fit a modern system
}

// Checks the running system by passing its version code to the overload below, which can also be
// called with a chosen code.
bool TNkGenelCmp::ProgramOSControl(int highestCode, const QString &programName)
{
    return ProgramOSControl(highestCode, programName, nkOSVersionCode());
}

// Returns true up to and including the highest code. With a highest code of 10, version 10 passes,
// while 11 and also 0 show the message and return false.
bool TNkGenelCmp::ProgramOSControl(int highestCode, const QString &programName, int versionCode)
{
    if (versionCode != 0 && versionCode <= highestCode)
        return true;
    // The text is translated with %s still in it and the program name is put in afterwards, so one
    // translation entry serves every program name.
    const QString text = nkTranslate(u"%s kullandığınız işletim sistemini desteklememektedir.^MLütfen TORMELIN yetkili birimleriyle irtibata geçiniz."_s);
    nkMesajBilgi(QString(text).replace(u"%s"_s, programName));
    return false;
}

// Returns the platform layer's answer unchanged, so the caller has to check it and tell the user
// of a failure.
bool TNkGenelCmp::ShellExec(const QString &fileOrAddress, const QString &parameters)
{
    return platform::shellOpen(fileOrAddress, parameters);
}
