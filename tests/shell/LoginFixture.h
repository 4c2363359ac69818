#pragma once
#include "controls/NkStorage.h"
#include "shell/AnaFormU.h"
#include "shell/MerkanIniKeys.h"
#include "tests/shell/StartupFixture.h"
#include "tests/support/FreePorts.h"
#include "tests/support/TestCreation.h"
#include "ui_AnaFormU.h"

#include <QPlainTextEdit>

// A later start's program folder ready for a real log-in on the private
// Firebird server: the script archives beside the program, the data folder
// open to the server, and ports nobody else uses.
struct LoginFixture : StartupFixture
{
    LoginFixture()
    {
        writeFirebirdCreationArchive(folder.path());
        QFile::copy(QStringLiteral(MERKAN_PROGRAM_OUTPUT_DIR "/mtsFBPRC.azt"), folder.filePath(QStringLiteral("mtsFBPRC.azt")));
        openFolderToServer(dataFolder(), folder.suitePath());
        const QList<quint16> ports = nkFreePorts(2);
        setSettings({{MerkanIni::PORT, QString::number(ports[0])}, {MerkanIni::PORT_GUNC, QString::number(ports[1])}});
    }

    QString dataFolder() const { return folder.suitePath() + QStringLiteral("Database_FB/"); }

    // Writes values into merkan.ini the way the program keeps them.
    void setSettings(const QList<QPair<MerkanIniKey, QString>> &values) const
    {
        TNkStorage store(MerkanIni::StoredValues());
        store.SetFileName(settingsFile(QStringLiteral("merkan.ini")));
        store.RestoreValues();
        for (const auto &[key, value] : values)
            MerkanIni::Set(store, key, value);
        store.SaveValues();
    }
};

// Whether the main form has logged in and started its servers.
inline bool startedUp(TAnaF &form)
{
    return form.Form().DisplayMemo->toPlainText().contains(QStringLiteral("Server başlatıldı..."));
}
