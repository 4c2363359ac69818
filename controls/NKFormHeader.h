#pragma once
#include "controls/NkImageList.h"

#include <QAction>
#include <QFont>
#include <QFrame>
#include <QPointer>

// The title band at the top of every form: a left-to-right gradient with the
// title in large white bold letters and an optional icon. Form opening finds
// it by the name "NkFormHeader1"; the translator translates Title.
class TNKFormHeader : public QFrame
{
    Q_OBJECT
    Q_PROPERTY(QString Title READ Title WRITE SetTitle)
    Q_PROPERTY(QString About READ About WRITE SetAbout)

public:
    explicit TNKFormHeader(QWidget *parent = nullptr);

    QString About() const { return QStringLiteral("s1.02"); }
    void SetAbout(const QString &) {}

    QString Title() const { return m_title; }
    void SetTitle(const QString &title);

    // 0x00BBGGRR colour values.
    quint32 StartColor() const { return m_startColor; }
    void SetStartColor(quint32 colour);
    quint32 EndColor() const { return m_endColor; }
    void SetEndColor(quint32 colour);

    QFont TitleFont() const { return m_titleFont; }
    QColor TitleColor() const { return m_titleColor; }
    void SetTitleFont(const QFont &font, const QColor &colour = Qt::white);

    TNkImageList *ImageList() const { return m_imageList; }
    void SetImageList(TNkImageList *list);
    int ImageIndex() const { return m_imageIndex; }
    void SetImageIndex(int index);

    // The item's image index (its "ImageIndex" property) and its text
    // without accelerator marks become the header's.
    QAction *MenuItem() const { return m_menuItem; }
    void SetMenuItem(QAction *item);

    // Where the title is drawn (for layouts that place other controls by it).
    QPoint TitlePosition() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int iconIndex() const;
    bool drawsIcon() const;

    QString m_title;
    quint32 m_startColor = 13538147;
    quint32 m_endColor = 16773093;
    QFont m_titleFont;
    QColor m_titleColor = Qt::white;
    QPointer<TNkImageList> m_imageList;
    QMetaObject::Connection m_listChanged;
    int m_imageIndex = -1;
    QPointer<QAction> m_menuItem;
};
