#pragma once
#include "tests/support/ScriptedSettings.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// A stand-in for the suite's SMS tool: a shell script answering through the
// exchange folder as the real one does, in a temporary folder named by the
// SMS_TOOL setting or in the Utils folder of a temporary suite whose program
// folder is "Program". Every start is recorded with its arguments; a send
// ("TOPLUSMS_SILENT <file>") copies the message file and then runs the answer
// script given here inside the exchange folder, any other start only ends.
class FakeSmsTool
{
public:
    enum class Where { Setting, UtilsFolder };

    // Shell lines run after a send, e.g. "echo sent > smsok.txt\n".
    static QString acceptAll();
    explicit FakeSmsTool(const QString &answer = acceptAll(), Where where = Where::Setting);
    ~FakeSmsTool();
    FakeSmsTool(const FakeSmsTool &) = delete;
    FakeSmsTool &operator=(const FakeSmsTool &) = delete;

    QString program() const;
    QString exchange() const;
    // The last message file sent.
    QByteArray received() const;
    // One entry per start: its arguments joined by single spaces.
    QStringList starts() const;
    void setTimeout(const QString &ms);

private:
    QTemporaryDir m_dir;
    QString m_toolFolder;
    ScriptedSettings m_settings;
    QByteArray m_previousProgramDir;
};
