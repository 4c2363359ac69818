/*
 * Brings one database up to the structure version the program carries, and moves stored user
 * rights along with it. nkLoginDatabaseUpdate compares the database's version with the holder's
 * last one and reports each version step to its caller before that step is recorded. For such a
 * step, nkRightsItemsPassed picks the rights items lying in it, and nkMigrateRights applies the
 * lines of an item to the rights rows.
 */
#include "dblife/LoginUpdate.h"

#include "core/NkErrors.h"
#include "core/db/NkDataSet.h"
#include "core/db/NkField.h"
#include "core/genel/NkGenelCmp.h"
#include "dblife/DatabaseUpdate.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace {

QStringList rightLines(const QString &yetkiler)
{
    // Any of the three line ends separates codes and empty lines vanish: "10\r\n15\n\n20" gives
    // 10, 15 and 20. Lines are not trimmed, so "10 " does not count as 10.
    return yetkiler.split(QRegularExpression(u"\r\n|\r|\n"_s), Qt::SkipEmptyParts);
}

QStringList codes(const QString &list)
{
    QStringList result;
    for (const QString &code : list.split(u',', Qt::SkipEmptyParts))
        if (!code.trimmed().isEmpty())
            result << code.trimmed();
    return result;
}

// An empty wanted list gives false, so a migration line with nothing before its bar grants
// nothing.
bool holdsAny(const QStringList &held, const QStringList &wanted)
{
    return std::any_of(wanted.begin(), wanted.end(), [&](const QString &code) { return held.contains(code); });
}

} // namespace

NkLoginUpdateResult nkLoginDatabaseUpdate(TNkGenelCmp &genel, TNkAdConnection &connection,
                                          const NkScriptHolder &holder, const QString &part,
                                          const std::function<void(qint64 from, qint64 to)> &beforeVersion,
                                          const QString &logFolder,
                                          const std::function<void(int done, int planned)> &progress)
{
    qint64 version = 0;
    try {
        version = std::max<qint64>(0, genel.DrawKey(&connection, u"VERSION_ID_GEN"_s, 0));
    } catch (const NkError &error) {
        throw NkError(u"Veritabanı yapı sürümü okunamadı (%1): %2"_s.arg(part, error.message()));
    }
    NkLoginUpdateResult result;
    result.logPath = (logFolder.isEmpty() ? nkUpdateLogFolder(genel.ProgramDizini(), genel.DatabaseType) : logFolder)
                     + part + u".Log"_s;
    // A database newer than the program is left alone too. The result then has zero counts, but
    // its log path is already filled.
    if (version >= holder.lastVersion())
        return result;
    qint64 reached = version;
    NkApplySettings settings{nkStatementSettings(genel), NkUpdateMode::Normal, result.logPath, {}};
    // With the database at 100 and items 105 and 110, the caller hears (100, 105) and then (105,
    // 110), and applied ends at 2. The caller's function runs first, so if it throws, the item is
    // not counted.
    settings.beforeVersion = [&](const NkScriptItem &item) {
        const qint64 to = item.Name.toLongLong();
        if (beforeVersion)
            beforeVersion(reached, to);
        reached = to;
        ++result.applied;
    };
    result.failures = nkUpdateDatabase(genel, connection, settings, nullptr, nullptr, holder, {}, part,
                                       nkProcedureSettings(genel), progress)
                          .failures;
    return result;
}

QList<NkScriptItem> nkRightsItemsPassed(const NkScriptHolder &rights, qint64 from, qint64 to)
{
    QList<NkScriptItem> passed;
    for (const NkScriptItem &item : rights.items) {
        // The lower end is excluded and the upper included, so consecutive steps neither repeat
        // nor lose an item: from 105 to 110 takes 106 and 110 but not 105. A name that is not a
        // number counts as 0.
        const qint64 number = item.Name.toLongLong();
        if (number > from && number <= to)
            passed << item;
    }
    return passed;
}

int nkMigrateRights(NkDataSet &personelYetki, const QStringList &lines)
{
    if (!personelYetki.Active())
        personelYetki.Open();
    int changed = 0;
    for (personelYetki.First(); !personelYetki.Eof(); personelYetki.Next()) {
        NkField &field = personelYetki.FieldByName(u"YETKILER"_s);
        QString text = field.AsString();
        QStringList held = rightLines(text);
        bool grew = false;
        // Codes granted by one line count as held for the next. A row holding 10, given "10,11|20"
        // and then "20|30", gains 20 and then 30.
        for (const QString &line : lines) {
            const qsizetype bar = line.indexOf(u'|');
            if (bar >= 0 && !holdsAny(held, codes(line.left(bar))))
                continue;
            for (const QString &code : codes(bar >= 0 ? line.mid(bar + 1) : line)) {
                if (held.contains(code))
                    continue;
                // A last line without its line end would run into the new code.
                if (!text.isEmpty() && !text.endsWith(u'\n'))
                    text += u"\r\n"_s;
                text += code + u"\r\n"_s;
                held << code;
                grew = true;
            }
        }
        // Rows that gained nothing are never put into edit, so running the same lines again writes
        // nothing.
        if (!grew)
            continue;
        personelYetki.Edit();
        field.SetAsString(text);
        personelYetki.Post();
        ++changed;
    }
    return changed;
}
