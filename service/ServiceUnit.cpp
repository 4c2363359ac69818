/*
 * Builds the text of a systemd service unit from the struct's fields and returns it as UTF-8. Each
 * field passes through unitValue, directly or by way of commandValue, so a line break in it raises
 * NkError before it could start a new directive.
 */
#include "service/ServiceUnit.h"

#include "core/NkErrors.h"

using namespace Qt::StringLiterals;

namespace {

// "%" starts a specifier in unit files.
QString unitValue(const QString &value)
{
    if (value.contains(u'\n') || value.contains(u'\r'))
        throw NkError(u"Servis tanımına satır sonu içeren bir değer yazılamaz: %1"_s.arg(value));
    return QString(value).replace(u'%', u"%%"_s);
}

// ExecStart's command, quoted so that blanks stay inside it; "$" would
// expand a variable.
QString commandValue(const QString &path)
{
    QString quoted = unitValue(path);
    // Backslashes are doubled first; done later, this would also double the ones added before
    // quotes. A path a"b ends up as "a\"b".
    quoted.replace(u'\\', u"\\\\"_s).replace(u'"', u"\\\""_s).replace(u'$', u"$$"_s);
    return u'"' + quoted + u'"';
}

} // namespace

QByteArray NkServiceUnit::text() const
{
    QString unit = u"[Unit]\n"_s
                   u"Description=%1\n"_s.arg(unitValue(description))
                   + u"After=network-online.target\n"_s
                     u"Wants=network-online.target\n\n"_s
                     u"[Service]\n"_s
                     u"Type=notify\n"_s
                     u"ExecStart=%1\n"_s.arg(commandValue(programPath))
                   + u"WorkingDirectory=%1\n"_s.arg(unitValue(workingDirectory));
    if (systemUnit)
        unit += u"User=%1\n"_s.arg(unitValue(user));
    unit += u"\n[Install]\n"_s
            u"WantedBy=%1\n"_s.arg(systemUnit ? u"multi-user.target"_s : u"default.target"_s);
    return unit.toUtf8();
}
