/*
 * Seals and opens a text through platform::protectForUser and unprotectForUser, then checks the
 * permissions of the key file on disk.
 */
#include "platform/UserDataProtection.h"

#include <QFile>
#include <QStandardPaths>
#include <QTest>

using namespace Qt::StringLiterals;

class TestUserDataProtection : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Runs before the tests, so that the standard locations are already Qt's test folders and not
    // the user's own.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void sealedTextOpensOnlyUnchanged()
    {
        const QByteArray plain = "gizli parola ş";
        const QByteArray sealed = platform::protectForUser(plain);
        QVERIFY(!sealed.isEmpty());
        QVERIFY(!sealed.contains(plain));
        QCOMPARE(platform::unprotectForUser(sealed), std::optional<QByteArray>(plain));
        QVERIFY(platform::protectForUser(plain) != sealed); // a fresh nonce each time

        QByteArray changed = sealed;
        // Flipping the lowest bit of the last byte keeps the length, so only the content can give
        // the change away.
        changed[changed.size() - 1] = char(changed.back() ^ 1);
        QVERIFY(!platform::unprotectForUser(changed));
        QVERIFY(!platform::unprotectForUser(plain));
        QVERIFY(!platform::unprotectForUser({}));
    }

    void keyIsTheOwnersOnly()
    {
        // Sealing comes first because the key file looked at below may not exist until then.
        QVERIFY(!platform::protectForUser("x").isEmpty());
        const QString key = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + u"/merkan/user.key"_s;
        QCOMPARE(QFile::permissions(key) & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup
                                            | QFileDevice::WriteOther),
                 QFileDevice::Permissions());
    }
};

QTEST_GUILESS_MAIN(TestUserDataProtection)
#include "tst_userdataprotection.moc"
