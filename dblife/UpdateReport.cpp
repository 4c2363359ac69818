/*
 * Gathers the SQL statements of an update run as text lines grouped under database headings, then
 * writes them to a file. add() builds the lines in memory; save() puts the mode's note before a
 * copy of them, so the report itself stays unchanged.
 */
#include "dblife/UpdateReport.h"

#include "core/NkErrors.h"
#include "platform/CodePage1254.h"

#include <QSaveFile>

using namespace Qt::StringLiterals;

void NkUpdateReport::add(const QString &database, const QString &mark, const QString &version,
                         const QString &statement)
{
    // The heading is written only at a database's first statement. Add one database's statements
    // in a row: those added after another database's heading stand under that one.
    if (!m_headed.contains(database)) {
        m_headed.insert(database);
        const QString rule(45, u'-');
        m_lines << QString() << rule << database << rule;
    }
    m_lines << mark + u"\tDbUpDate Versiyon ("_s + version + u")\t--->>\t"_s + statement;
}

void NkUpdateReport::save(const QString &path, NkUpdateMode mode) const
{
    const QString note = mode == NkUpdateMode::Upgrade
        ? u"Not : Aşağıdaki kodlardan sadece \"UPDATE ve DELETE\" çalıştırılarak DbUpdate işlemi gerçekleştirilmiştir."_s
        : u"Not : Aşağıdaki \"UPDATE ve DELETE\" kodları çalıştırılmadan DbUpdate işlemi gerçekleştirilmiştir."_s;
    QStringList text{note,
                     u"Lütfen kodları inceleyerek uygulanması gereken SQL kodlarını \"Sql Monitör\" kullanarak çalıştırınız."_s,
                     u"Çalıştırılmayan kodlar ### ile, çalışan kodlar ise (OK) ile başlamaktadır."_s};
    text << m_lines;
    const QByteArray bytes = platform::toCodePage1254(text.join(u"\r\n"_s) + u"\r\n"_s);
    // QSaveFile replaces the file at the path only in commit(), so leaving by an exception keeps
    // an earlier report.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw NkError(u"%1 yazılamadı: %2"_s.arg(path, file.errorString()));
    // a write larger than the buffer may stop short without an error: only its count tells
    if (file.write(bytes) != bytes.size() || !file.commit())
        throw NkError(u"%1 yazılamadı: %2"_s.arg(path, file.errorString()));
}
