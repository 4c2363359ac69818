/*
 * Lets the user crop a picture and hands back the path of the file to store. Execute returns an
 * unsuitable file at once; otherwise it makes a fresh work folder, runs the dialog modally and
 * chooses between the target and the given path.
 */
#include "controls/NkImageCrop.h"

#include "controls/K_ImageCropFormU.h"
#include "core/NkErrors.h"
#include "core/ProgramFolders.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

TNkImageCrop::TNkImageCrop(QObject *owner) : QObject(owner) {}

TNkImageCrop::~TNkImageCrop() = default;

bool TNkImageCrop::IsCroppable(const QString &fileName)
{
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    return suffix == u"bmp"_s || suffix == u"jpg"_s || suffix == u"jpeg"_s || suffix == u"png"_s;
}

QString TNkImageCrop::Execute(const QString &fileName)
{
    if (!IsCroppable(fileName))
        return fileName;
    const QString folder = nkEnsureFolder(TempFolder.isEmpty() ? QDir::tempPath() : TempFolder);
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // Assigning a new folder deletes the previous one with its contents, so a path returned by an
    // earlier Execute is valid only until this point.
    m_work = std::make_unique<QTemporaryDir>(QDir(folder).filePath(u"crop_XXXXXX"_s));
    if (!m_work->isValid())
        throw NkError(u"Geçici klasör oluşturulamadı : "_s + m_work->errorString());
    const QString target = m_work->filePath(QFileInfo(fileName).fileName());
    TK_ImageCropFormF form(fileName, target, QApplication::activeWindow());
    if (OnShowWindow)
        OnShowWindow(form);
    return form.exec() == QDialog::Accepted ? target : fileName;
}
