#pragma once
#include <QTextBrowser>

// Shows HTML held in the database: no scripts (the widget has none), no
// remote or local loads, no link following; only pictures carried inline.
class NkSafeTextBrowser : public QTextBrowser
{
    Q_OBJECT
public:
    explicit NkSafeTextBrowser(QWidget *parent = nullptr);

    QVariant loadResource(int type, const QUrl &name) override;
};
