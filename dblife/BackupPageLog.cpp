#include "dblife/BackupPageLog.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>

NkSayfaLogu::NkSayfaLogu(QPlainTextEdit *memo, QLabel *progress) : m_memo(memo), m_progress(progress) {}

void NkSayfaLogu::LogEkle(const QString &line)
{
    QTextDocument *document = m_memo->document();
    if (document->blockCount() > 200) {
        QTextCursor cursor(document);
        cursor.movePosition(QTextCursor::Start);
        cursor.movePosition(QTextCursor::NextBlock, QTextCursor::KeepAnchor, 50);
        cursor.removeSelectedText();
    }
    m_memo->appendPlainText(line);
    m_memo->verticalScrollBar()->setValue(m_memo->verticalScrollBar()->maximum());
    if (Yansit)
        Yansit(line);
    QCoreApplication::processEvents();
}

void NkSayfaLogu::Ilerleme(const QString &line)
{
    m_progress->setText(line);
    QCoreApplication::processEvents();
}

void NkSayfaLogu::SatirYedekleniyor(int row, bool busy)
{
    if (Satir)
        Satir(row, busy);
}
