#pragma once
#include <QDialog>
#include <QImage>
#include <memory>

namespace Ui {
class TK_ImageCropFormF;
}
class QLabel;
class TWorkFlowShape;

// "Resmi Seçiniz": shows a picture shrunk to the window with a selection frame
// over it. "Tamam" writes the framed part at the source's resolution to the
// target file in the source's format (the whole picture is copied as it is);
// "İptal" leaves the target alone.
class TK_ImageCropFormF : public QDialog
{
    Q_OBJECT
public:
    // Raises NkError when the source cannot be loaded as a picture.
    TK_ImageCropFormF(const QString &sourceFile, const QString &targetFile, QWidget *parent = nullptr);
    ~TK_ImageCropFormF() override;

    QLabel *Image1() const;
    TWorkFlowShape *Frame() const { return m_frame; }
    QWidget *Button(const QString &name) const;
    double ScaleFactor() const { return m_factor; }
    // Size of the picture as shown.
    QSize DisplayedSize() const { return m_displayed; }

    void BtnTamamClick();
    // Shows the framed part at the source's resolution in the picture control.
    void ShowSelection();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void placeOnScreen();
    void fitPicture();
    void saveSelection();

    std::unique_ptr<Ui::TK_ImageCropFormF> ui;
    TWorkFlowShape *m_frame = nullptr;
    QString m_source;
    QString m_target;
    QImage m_picture;
    double m_factor = 1.0;
    QSize m_displayed;
    bool m_fitted = false;
};
