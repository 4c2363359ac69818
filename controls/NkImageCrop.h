#pragma once
#include <QObject>
#include <QString>
#include <QTemporaryDir>
#include <functional>
#include <memory>

class TK_ImageCropFormF;

// Runs the crop dialog over a picture file before it is stored. The cut-out
// (or a copy) is written under a folder of its own, readable by the user
// only, inside the per-user temporary folder; the folder goes with the component.
class TNkImageCrop : public QObject
{
    Q_OBJECT
public:
    explicit TNkImageCrop(QObject *owner = nullptr);
    ~TNkImageCrop() override;

    // The per-user temporary folder the copy goes under.
    QString TempFolder;
    // Called with the dialog before it shows (tests drive it from here).
    std::function<void(TK_ImageCropFormF &)> OnShowWindow;

    // The file to store: the cropped or copied picture when the user confirms,
    // else the given file. Files other than BMP, JPEG and PNG pass unchanged.
    QString Execute(const QString &fileName);

    static bool IsCroppable(const QString &fileName);

private:
    std::unique_ptr<QTemporaryDir> m_work;
};
