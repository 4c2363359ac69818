#pragma once
#include "dblife/BackupProgress.h"

#include <QString>
#include <functional>

class QLabel;
class QPlainTextEdit;

// A page's log memo and progress label: over 200 lines the oldest 50 go
// first, the memo scrolls to the end, and the user interface is served
// after every line so long runs stay responsive.
class NkSayfaLogu : public NkYedekGozlemci
{
public:
    NkSayfaLogu(QPlainTextEdit *memo, QLabel *progress);

    // Also told every log line (the desktop alert while it shows).
    std::function<void(const QString &)> Yansit;
    // Told which row starts or ends being backed up.
    std::function<void(int, bool)> Satir;

    void LogEkle(const QString &line) override;
    void Ilerleme(const QString &line) override;
    void SatirYedekleniyor(int row, bool busy) override;

private:
    QPlainTextEdit *m_memo;
    QLabel *m_progress;
};
