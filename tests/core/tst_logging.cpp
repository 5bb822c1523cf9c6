#include "core/redaction.h"
#include "core/rotating_log_file.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace vorka;

class TestLogging : public QObject {
    Q_OBJECT
private slots:
    void redactsSecrets_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("redacted");
        QTest::newRow("rtmp key") << "publishing to rtmp://live.twitch.tv/app/live_123_abcDEF now"
                                  << "publishing to rtmp://live.twitch.tv/app/**** now";
        QTest::newRow("rtmps key with port and deeper path") << "rtmps://h.example:443/live/sub/sk_9?x=1 -f flv"
                                                             << "rtmps://h.example:443/live/**** -f flv";
        QTest::newRow("key as the only segment") << "rtmp://h/sk_live_1"
                                                 << "rtmp://h/****";
        QTest::newRow("query on the host") << "rtmp://h?key=1"
                                           << "rtmp://h/****";
        QTest::newRow("upper-case scheme, quoted") << "'RTMP://h/app/k1'"
                                                   << "'RTMP://h/app/****'";
        QTest::newRow("user information") << "turn://vorka:s3cret@turn.example:3478?transport=tcp"
                                          << "turn://****@turn.example:3478?transport=tcp";
        QTest::newRow("rtmp user information") << "rtmp://u:p@h/app/k"
                                               << "rtmp://****@h/app/****";
        QTest::newRow("key field") << "url=rtmp://h key=abc123&x=1"
                                   << "url=rtmp://h key=****&x=1";
        QTest::newRow("stream_key field") << "stream_key: abc"
                                          << "stream_key: ****";
        QTest::newRow("json credential") << R"({"username":"vorka","credential":"c-123"})"
                                         << R"({"username":"vorka","credential":"****"})";
        QTest::newRow("password and token") << "password=a token=b"
                                            << "password=**** token=****";
        QTest::newRow("plain text stays") << "status: Canli (chroma_key on)"
                                          << "status: Canli (chroma_key on)";
        QTest::newRow("other urls stay") << "ws://127.0.0.1:8080/ws"
                                         << "ws://127.0.0.1:8080/ws";
    }
    void redactsSecrets()
    {
        QFETCH(QString, text);
        QFETCH(QString, redacted);
        QCOMPARE(redactSecrets(text), redacted);
    }

    void rotatesAtTheLimitKeepingOldFiles()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("logs/vorka.log"));
        RotatingLogFile log(path, 100, 2);
        const QString line(39, QLatin1Char('a'));  // 40 bytes with its newline
        for (int i = 0; i < 2; ++i)
            QVERIFY(log.append(line));
        QCOMPARE(QFileInfo(path).size(), 80);
        QVERIFY(!QFile::exists(path + ".1"));

        QVERIFY(log.append(line));  // 80 + 40 > 100: the file moves to .1 first
        QCOMPARE(QFileInfo(path + ".1").size(), 80);
        QCOMPARE(QFileInfo(path).size(), 40);

        for (int rotation = 0; rotation < 3; ++rotation) {
            for (int i = 0; i < 3; ++i)
                QVERIFY(log.append(line));
        }
        QVERIFY(QFile::exists(path + ".1"));
        QVERIFY(QFile::exists(path + ".2"));
        QVERIFY(!QFile::exists(path + ".3"));
        for (const QString& file : {path, path + ".1", path + ".2"})
            QVERIFY(QFileInfo(file).size() <= 100);
    }

    void reportsAFileItCannotWrite()
    {
        QTemporaryDir dir;
        QFile blocker(dir.filePath(QStringLiteral("not-a-folder")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        RotatingLogFile log(dir.filePath(QStringLiteral("not-a-folder/vorka.log")), 100, 1);
        QVERIFY(!log.append(QStringLiteral("line")));
    }
};

QTEST_GUILESS_MAIN(TestLogging)
#include "tst_logging.moc"
