#include "tests/support/FakeSmsTool.h"

#include <QDir>
#include <QFile>

using namespace Qt::StringLiterals;

namespace {

const char *const ToolScript = R"sh(#!/bin/sh
dir="$(dirname "$0")"
echo "$*" >> "$dir/starts.log"
[ "$1" = TOPLUSMS_SILENT ] || exit 0
cd "$dir/SMS" || exit 9
cp "$2" received.txt
)sh";

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

QString FakeSmsTool::acceptAll()
{
    return u"echo sent > smsok.txt\n"_s;
}

FakeSmsTool::FakeSmsTool(const QString &answer, Where where)
    : m_toolFolder(where == Where::Setting ? m_dir.path() : m_dir.filePath(u"Utils"_s)),
      m_settings({{u"SMS_TOOL_TIMEOUT_MS"_s, u"2000"_s}}), m_previousProgramDir(qgetenv("MERKAN_PROGRAM_DIR"))
{
    QDir().mkpath(m_toolFolder);
    if (where == Where::Setting) {
        m_settings.set(u"SMS_TOOL"_s, program());
    } else {
        QDir().mkpath(m_dir.filePath(u"Program"_s));
        qputenv("MERKAN_PROGRAM_DIR", QFile::encodeName(m_dir.filePath(u"Program"_s)));
    }
    QFile script(program());
    if (!script.open(QIODevice::WriteOnly) || script.write(ToolScript) < 0 || script.write(answer.toUtf8()) < 0)
        qFatal("cannot write the SMS tool");
    script.close();
    script.setPermissions(script.permissions() | QFileDevice::ExeOwner);
}

FakeSmsTool::~FakeSmsTool()
{
    if (m_previousProgramDir.isEmpty())
        qunsetenv("MERKAN_PROGRAM_DIR");
    else
        qputenv("MERKAN_PROGRAM_DIR", m_previousProgramDir);
}

QString FakeSmsTool::program() const
{
    return m_toolFolder + u"/textrelay.exe"_s;
}

QString FakeSmsTool::exchange() const
{
    return m_toolFolder + u"/SMS"_s;
}

QByteArray FakeSmsTool::received() const
{
    return readAll(exchange() + u"/received.txt"_s);
}

QStringList FakeSmsTool::starts() const
{
    return QString::fromUtf8(readAll(m_toolFolder + u"/starts.log"_s)).split(u'\n', Qt::SkipEmptyParts);
}

void FakeSmsTool::setTimeout(const QString &ms)
{
    m_settings.set(u"SMS_TOOL_TIMEOUT_MS"_s, ms);
}
