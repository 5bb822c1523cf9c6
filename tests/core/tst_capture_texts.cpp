/*
 * Checks the small text functions around recording and streaming: joining a publish address,
 * hiding the stream key, naming files, formatting clocks and reading what the encoder prints. Most
 * checks pass a string straight in and compare the returned text. Those on encoder output and
 * device listings mostly load test data through fixture(), and the check on new recording paths
 * needs a real folder. A slot ending in _data fills a table, and the slot of the same name then
 * runs once per row. The error line scanner keeps state between calls, so its tests feed it,
 * finish it and read it in that order.
 */
#include "core/audio_device_list.h"
#include "core/clock_text.h"
#include "core/error_line_scan.h"
#include "core/publish_url.h"
#include "core/recording_name.h"
#include "core/stream_platform.h"
#include "support/interface_language.h"
#include "support/test_paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace vorka;

namespace {

// Reads the whole file in binary mode, so Windows line ends reach the parsers unchanged, and
// decodes it as UTF-8. A file that cannot be opened ends the whole test run through qFatal,
// because an empty text could pass as a valid "nothing found" case.
QString fixture(const QString& relative)
{
    QFile file(test::testData(relative));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", qPrintable(relative));
    return QString::fromUtf8(file.readAll());
}

}  // namespace

// Qt Test finds the tests through the meta-object. A function moved out of the private slots
// section would still compile but would no longer run.
class TestCaptureTexts : public QObject {
    Q_OBJECT
private slots:
    void buildsPublishUrl_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("expected");
        QTest::newRow("joined with a slash") << "rtmp://h/app"
                                             << "abc"
                                             << "rtmp://h/app/abc";
        QTest::newRow("rtmps") << "rtmps://h/app"
                               << "abc"
                               << "rtmps://h/app/abc";
        // Both parts are trimmed before they are joined, tabs and line ends included, as text
        // pasted into a field often carries them.
        QTest::newRow("blanks trimmed") << "  rtmp://h/app \t"
                                        << " abc\n"
                                        << "rtmp://h/app/abc";
        QTest::newRow("url ends with slash") << "rtmp://h/app/"
                                             << "abc"
                                             << "rtmp://h/app/abc";
        QTest::newRow("key starts with slash") << "rtmp://h/app"
                                               << "/abc"
                                               << "rtmp://h/app/abc";
        // Just one leading slash is taken off the key. "//abc" becomes "/abc", and the joining
        // slash in front of it gives "//abc" again in the result.
        QTest::newRow("key with two slashes keeps one") << "rtmp://h/app/"
                                                        << "//abc"
                                                        << "rtmp://h/app//abc";
        // With a key that is empty after trimming, the trimmed address comes back as it is: its
        // final slash stays and none is added.
        QTest::newRow("empty key gives url") << " rtmp://h/app/ "
                                             << "  "
                                             << "rtmp://h/app/";
        // An address that is blank after trimming gives an empty result even though a key is
        // present, so the key never stands alone as an address.
        QTest::newRow("blank url") << "   "
                                   << "abc"
                                   << "";
        // The scheme is compared with case, so capitals are refused. A refused address gives an
        // empty string, the same answer as a blank one.
        QTest::newRow("capital scheme") << "RTMP://h/app"
                                        << "abc"
                                        << "";
        QTest::newRow("other scheme") << "http://h/app"
                                      << "abc"
                                      << "";
        // The test for the scheme includes both slashes. "rtmp:/h" has one and is refused.
        QTest::newRow("scheme alone is not enough") << "rtmp:/h"
                                                    << "abc"
                                                    << "";
    }
    void buildsPublishUrl()
    {
        QFETCH(QString, url);
        QFETCH(QString, key);
        QFETCH(QString, expected);
        QCOMPARE(buildPublishUrl(url, key), expected);
    }

    void masksStreamKeyInMessages()
    {
        const QString line = "Error closing file rtmp://h/app/live_123456_abcdef: Broken pipe";
        // The key is trimmed before the search, since the encoder prints it without the blanks the
        // user may have typed.
        QCOMPARE(maskStreamKey(line, " live_123456_abcdef "),
            QStringLiteral("Error closing file rtmp://h/app/****: Broken pipe"));
        // A leading slash on the key is not part of what gets masked: the slash before the
        // asterisks must survive, as it does when the address is joined.
        QCOMPARE(maskStreamKey(line, "/live_123456_abcdef"),
            QStringLiteral("Error closing file rtmp://h/app/****: Broken pipe"));
        // The line does contain "abc", inside "abcdef", so an unchanged result proves the length
        // rule and not merely a missing match.
        QCOMPARE(maskStreamKey(line, "abc"), line);  // too short to tell from ordinary text
        // An empty key has to be handled apart, because an empty search text would match at every
        // position of the message.
        QCOMPARE(maskStreamKey(line, ""), line);
    }

    void platformPresetsHaveLabelsAndDefaultUrls()
    {
        Settings s = Settings::defaults();
        // Made-up hosts show that the addresses are built from the settings passed in and not from
        // fixed text.
        s.twitchIngestHost = "tw.example";
        s.dliveIngestHost = "dl.example";
        s.tiktokIngestHost = "tt.example";
        QCOMPARE(streamPlatformPresets().size(), 4);
        QCOMPARE(streamPlatformPresets().first(), StreamPlatformPreset::twitch);
        // The path after the host depends on the platform: "app" for the first preset, "live" for
        // the next two.
        QCOMPARE(defaultIngestUrl(StreamPlatformPreset::twitch, s), QStringLiteral("rtmp://tw.example/app"));
        QCOMPARE(defaultIngestUrl(StreamPlatformPreset::dlive, s), QStringLiteral("rtmp://dl.example/live"));
        QCOMPARE(defaultIngestUrl(StreamPlatformPreset::tiktok, s), QStringLiteral("rtmp://tt.example/live"));
        // The custom preset has no address to offer, which is reported as an empty string.
        QCOMPARE(defaultIngestUrl(StreamPlatformPreset::custom, s), QString());
        QCOMPARE(streamPlatformLabel(StreamPlatformPreset::custom), QStringLiteral("Ozel RTMP"));
        QCOMPARE(streamPlatformLabel(StreamPlatformPreset::tiktok), QStringLiteral("TikTok"));
        // The Turkish label must be checked before this object exists, because from here on the
        // labels are read in English.
        const test::InterfaceLanguage english(Language::en);
        QCOMPARE(streamPlatformLabel(StreamPlatformPreset::custom), QStringLiteral("Custom RTMP"));
    }

    void namesRecordingsByLocalStartTime()
    {
        // Each part of the time is padded with zeros to a fixed width: 7 March, 9:05:03 becomes
        // 20250307_090503. Names of this form sort by time.
        QCOMPARE(recordingFileName(QDateTime(QDate(2025, 3, 7), QTime(9, 5, 3))),
            QStringLiteral("vorka_20250307_090503.mp4"));
        QCOMPARE(recordingFileName(QDateTime(QDate(2026, 12, 31), QTime(23, 59, 59))),
            QStringLiteral("vorka_20261231_235959.mp4"));
        QCOMPARE(recordingsFolderIn("/home/u/Documents"), QStringLiteral("/home/u/Documents/VORKA/Recordings"));
    }

    void newRecordingsNeverOverwriteEachOther()
    {
        // A fresh folder guarantees that the first name is free. Files left from an earlier run
        // would shift the numbers expected below.
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QDateTime start(QDate(2025, 3, 7), QTime(9, 5, 3));
        const QString folder = dir.path();
        const QString first = newRecordingPath(folder, start);
        // The path is joined with the platform's own separator, so the expected text is built with
        // it too.
        QCOMPARE(first, folder + QDir::separator() + QStringLiteral("vorka_20250307_090503.mp4"));
        // Two more recordings within the same second, each after the previous one's file exists.
        QStringList taken {first};
        for (const char* expected : {"vorka_20250307_090503_2.mp4", "vorka_20250307_090503_3.mp4"}) {
            QFile file(taken.last());
            // Opening for writing creates the empty file, and that makes the name count as taken.
            // The first pass creates the plain name and expects "_2"; the second creates "_2" and
            // expects "_3".
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.close();
            const QString next = newRecordingPath(folder, start);
            QCOMPARE(QFileInfo(next).fileName(), QString::fromLatin1(expected));
            taken << next;
        }
        // The next second starts from the plain name again.
        QCOMPARE(QFileInfo(newRecordingPath(folder, start.addSecs(1))).fileName(),
            QStringLiteral("vorka_20250307_090504.mp4"));
    }

    void formatsClocks()
    {
        using std::chrono::seconds;
        QCOMPARE(recordClockText(seconds(7)), QStringLiteral("00:07"));
        // The recording clock has no hours: 4503 seconds is 75:03, and 100 minutes simply widens
        // the first field to three digits.
        QCOMPARE(recordClockText(seconds(75 * 60 + 3)), QStringLiteral("75:03"));
        QCOMPARE(recordClockText(seconds(3600 + 2 * 60 + 5)), QStringLiteral("62:05"));
        QCOMPARE(recordClockText(seconds(100 * 60)), QStringLiteral("100:00"));
        // The live clock shows hours even when they are zero. 3725 seconds reads 01:02:05 here but
        // 62:05 on the recording clock.
        QCOMPARE(liveClockText(seconds(7)), QStringLiteral("00:00:07"));
        QCOMPARE(liveClockText(seconds(3600 + 2 * 60 + 5)), QStringLiteral("01:02:05"));
        QCOMPARE(liveClockText(seconds(3600 + 15 * 60 + 3)), QStringLiteral("01:15:03"));
    }

    // The last line the live card would show, for real encoder output.
    void keepsLastErrorLineOfRealOutput_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("expected");
        // The bracketed prefix with the component's name belongs to the expected line; the scanner
        // keeps it and does not cut the message down.
        QTest::newRow("refused rtmp") << "live_refused_rtmp.err"
                                      << "[tcp @ 0x561f5f113300] Connection to tcp://127.0.0.1:19399?tcp_nodelay=0 "
                                         "failed: Connection refused";
        QTest::newRow("server stopped") << "live_server_stop_rtmp.err"
                                        << "Error closing file rtmp://127.0.0.1:19350/live/key: Broken pipe";
        QTest::newRow("tls server stopped")
            << "live_server_stop_rtmps.err"
            << "Error closing file rtmps://127.0.0.1:19351/live/key: Input/output error";
        QTest::newRow("duplicate key") << "live_duplicate_key.err"
                                       << "[rtmp @ 0x559cf06723c0] Server error: Already publishing";
        QTest::newRow("unknown app") << "live_unknown_app.err"
                                     << "rtmp://127.0.0.1:19350/nosuchapp/key: Input/output error";
        // Output without a matching line gives an empty optional, which the test turns into the
        // empty string of this row.
        QTest::newRow("no matching line") << "unknown_encoder.err"
                                          << "";
    }
    void keepsLastErrorLineOfRealOutput()
    {
        QFETCH(QString, file);
        QFETCH(QString, expected);
        const QString text = fixture("ffmpeg-stderr/" + file);
        ErrorLineScanner whole;
        whole.feed(text);
        whole.finish();
        QCOMPARE(whole.lastErrorLine().value_or(QString()), expected);

        // Delivered a few bytes at a time, as a pipe may do, the result is the same.
        ErrorLineScanner pieces;
        // Steps of seven characters cut through words and line ends, so the scanner must carry an
        // unfinished line from one feed() to the next. mid() shortens the last piece by itself.
        for (qsizetype i = 0; i < text.size(); i += 7)
            pieces.feed(text.mid(i, 7));
        // Without finish(), a last line that has no line end would stay pending and not be judged.
        pieces.finish();
        QCOMPARE(pieces.lastErrorLine().value_or(QString()), expected);
    }

    void errorScanTrimsAndIgnoresProgressLines()
    {
        ErrorLineScanner scanner;
        // The encoder rewrites its progress with a bare carriage return, which therefore ends a
        // line just as a newline does. Neither line reports an error, so the optional stays empty.
        scanner.feed("frame=  10 fps= 60 q=-1.0 size=  1kB\rframe=  20 fps= 60\r");
        QVERIFY(!scanner.lastErrorLine());
        // Blanks around the message are removed. The empty line between the carriage return and
        // the newline must not replace the result.
        scanner.feed("   Something failed badly  \r\n");
        QCOMPARE(*scanner.lastErrorLine(), QStringLiteral("Something failed badly"));
        // Matching respects case, and a line that does not match leaves the earlier result in
        // place.
        scanner.feed("an ERROR in capitals does not count\n");
        QCOMPARE(*scanner.lastErrorLine(), QStringLiteral("Something failed badly"));
        scanner.feed("Invalid data found");  // unterminated until the encoder ends
        scanner.finish();
        QCOMPARE(*scanner.lastErrorLine(), QStringLiteral("Invalid data found"));
        // reset() forgets the line found so far, so one scanner can serve another encoder run
        // without showing an old error.
        scanner.reset();
        QVERIFY(!scanner.lastErrorLine());
    }

    void parsesDshowListings_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QStringList>("expected");
        // The first name has no closing bracket. The parser has to return a name as it was listed,
        // without completing it.
        QTest::newRow("old format, no alternative names")
            << "old_2012_N-45279_no_altnames.txt"
            << QStringList {"Internal Microphone (Conexant 2", "virtual-audio-capturer"};
        // The name is written as UTF-8 bytes so that the test does not depend on how the compiler
        // reads this source file.
        QTest::newRow("old format, utf-8 name")
            << "old_3.2.4_altnames_utf8.txt"
            << QStringList {QString::fromUtf8("\xe9\xba\xa6\xe5\x85\x8b\xe9\xa3\x8e (High Definition Audio "
                                              "\xe8\xae\xbe\xe5\xa4\x87)"),
                   "virtual-audio-capturer"};
        QTest::newRow("old format, indented")
            << "old_indented_altnames.txt"
            << QStringList {"Internal Microphone Array (IDT High Definition Audio CODEC)",
                   "Stereo Mix (IDT High Definition Audio CODEC)"};
        QTest::newRow("new format") << "new_suffix_dshow_prefix.txt" << QStringList {"virtual-audio-capturer"};
        QTest::newRow("new format, in#0 prefix")
            << "new_suffix_in0_prefix_2026.txt" << QStringList {"virtual-audio-capturer"};
        // A device that offers video as well as audio still counts as an audio device, unlike the
        // video-only one in dshowParserEdgeCases().
        QTest::newRow("new format, video and audio pins")
            << "CONSTRUCTED_new_multitype_none.txt" << QStringList {"HD Webcam C920", "Microphone (Realtek(R) Audio)"};
    }
    void parsesDshowListings()
    {
        QFETCH(QString, file);
        QFETCH(QStringList, expected);
        QCOMPARE(parseDshowAudioDevices(fixture("dshow/" + file)), expected);
    }

    void dshowParserEdgeCases()
    {
        // Windows line ends, duplicates kept in order, video devices skipped.
        const QString text = "[dshow @ 01] \"Cam\" (video)\r\n"
                             "[dshow @ 01] \"Mic\" (audio)\r\n"
                             "[dshow @ 01] \"Mic\" (audio)\r\n";
        // The extra parentheses keep the commas of the braced list from being taken as separate
        // macro arguments.
        QCOMPARE(parseDshowAudioDevices(text), (QStringList {"Mic", "Mic"}));
        QCOMPARE(parseDshowAudioDevices(QString()), QStringList());
        // Ordinary encoder messages must not be mistaken for devices, so a listing without any
        // gives an empty list.
        QCOMPARE(parseDshowAudioDevices("dummy: Immediate exit requested\n"), QStringList());
    }

    void parsesPulseSources()
    {
        QCOMPARE(parsePulseSources(fixture("pulse/ffmpeg_sources_pulse.stdout")),
            (QStringList {"vorka_null.monitor", "vorka_sine"}));
        // With no sound server to ask, the result is an empty list, the same as for a system
        // without sources.
        QCOMPARE(parsePulseSources(fixture("pulse/pulse_sources_no_server.out")), QStringList());
    }
};

QTEST_GUILESS_MAIN(TestCaptureTexts)
#include "tst_capture_texts.moc"
