# Headers nearly every translation unit reads, compiled once per kind of
# target: the core libraries share the kernel's precompiled header, the test
# programs the test support's (those on widgets build their own, since Qt's
# test headers read the widgets switch).
set(MERKAN_PCH_HEADERS
  <QByteArray> <QDateTime> <QDir> <QFile> <QFileInfo> <QHash> <QList> <QLocale> <QMutex> <QObject>
  <QPointer> <QRegularExpression> <QSqlError> <QSqlQuery> <QString> <QStringList> <QVariant>
  <algorithm> <array> <functional> <memory> <optional> <vector>)
set(MERKAN_TEST_PCH_HEADERS ${MERKAN_PCH_HEADERS} <QSignalSpy> <QTemporaryDir> <QTest>)
