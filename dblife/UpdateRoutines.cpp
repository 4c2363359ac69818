/*
 * Small helpers without shared state: they rewrite markers in a mail template, search users'
 * rights, and check the developer word and marker. A typed word is hashed by nkDeveloperWordHash
 * before it is compared, so a stored hash has to be computed the same way.
 */
#include "dblife/UpdateRoutines.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>

using namespace Qt::StringLiterals;

QString nkMailTemplateMarkers(const QString &text)
{
    static const QStringList tables{u"SIPARIS"_s, u"SIPARISHR"_s, u"FATURA"_s, u"FATURAHR"_s, u"SERVIS"_s,
                                    u"SERVISHR"_s, u"SIRKET"_s, u"CARI"_s, u"CARIHR"_s, u"CEK_SENET"_s};
    QString result = text;
    qsizetype from = 0;
    for (qsizetype open = result.indexOf(u'#', from); open >= 0; open = result.indexOf(u'#', from)) {
        const qsizetype close = result.indexOf(u'#', open + 1);
        if (close < 0)
            break;
        const QString table = result.mid(open + 1, close - open - 1);
        // One replace changes every occurrence of the marker, so "#CARI#" becomes "TABLE(CARI)"
        // throughout the text; table names match by exact letter case.
        if (tables.contains(table))
            result.replace(u'#' + table + u'#', u"TABLE("_s + table + u')');
        // Only the opening # is passed, because a closing # may open the next marker: in
        // "#x#CARI#" the second # begins "#CARI#".
        from = open + 1;
    }
    return result;
}

QStringList nkUsersHoldingRight(const QList<QPair<QString, QString>> &userRights, const QString &code)
{
    QStringList users;
    for (const auto &[user, rights] : userRights) {
        if (rights.split(u"\r\n"_s).contains(code))
            users << user;
    }
    return users;
}

QString nkDeveloperWordHash(const QString &word)
{
    return QString::fromLatin1(QCryptographicHash::hash(word.toLower().toUtf8(), QCryptographicHash::Sha256).toHex());
}

bool nkDeveloperWordMatches(const QString &typed, const QString &storedHash)
{
    // Letter case is ignored so that a hash stored in capital hexadecimal digits matches too.
    return !storedHash.isEmpty() && nkDeveloperWordHash(typed).compare(storedHash, Qt::CaseInsensitive) == 0;
}

bool nkSafetyChecksSkipped(const QString &programDizini)
{
    return nkDeveloperMarker(programDizini);
}

bool nkDeveloperMarker(const QString &programDizini)
{
#ifdef MERKAN_DEVELOPER_BUILD
    return QFile::exists(QDir(programDizini).absoluteFilePath(u"../programci_dil_dosyasi.txt"_s));
#else
    return false;
#endif
}
