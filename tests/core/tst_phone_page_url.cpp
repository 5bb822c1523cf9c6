/*
 * Tests how a configured phone page address becomes a URL, how a pairing code joins it, and how
 * the resulting text becomes a QR matrix. Each slot with a partner ending in _data runs once for
 * each row that the partner adds. The pairing rows pass through phonePageUrl first, so a parsing
 * error can surface there as well. The environment test changes a variable of the whole process
 * and has to restore it before anything can end the slot early.
 */
#include "core/phone_page_url.h"
#include "core/qr_matrix.h"
#include "core/settings.h"

#include <QTest>

using namespace vorka;

class TestPhonePageUrl : public QObject {
    Q_OBJECT
private slots:
    void acceptsWebAddressesWithAHost_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<QString>("page");
        QTest::newRow("https with port") << "https://192.168.1.20:8443/phone"
                                         << "https://192.168.1.20:8443/phone";
        QTest::newRow("http") << "http://studio.local/phone"
                              << "http://studio.local/phone";
        QTest::newRow("IPv6 host") << "https://[fd00::1a]:8443/phone"
                                   << "https://[fd00::1a]:8443/phone";
        QTest::newRow("with a query") << "https://host/phone?lang=en"
                                      << "https://host/phone?lang=en";
        QTest::newRow("white space around") << "  https://host/phone\n"
                                            << "https://host/phone";
        // The comparison is on text, and QUrl keeps schemes in lower case.
        QTest::newRow("upper-case scheme") << "HTTPS://host/phone"
                                           << "https://host/phone";
    }
    void acceptsWebAddressesWithAHost()
    {
        QFETCH(QString, setting);
        QFETCH(QString, page);
        QCOMPARE(phonePageUrl(setting).toString(), page);
    }

    void ignoresAnythingElse_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::newRow("empty") << "";
        QTest::newRow("blank") << "   ";
        QTest::newRow("no scheme") << "192.168.1.20:8443/phone";
        QTest::newRow("no host") << "https:///phone";
        QTest::newRow("port only") << "https://:8443/phone";
        QTest::newRow("other scheme") << "ftp://host/phone";
        QTest::newRow("file") << "file:///etc/passwd";
        QTest::newRow("script") << "javascript:alert(1)";
        // Ports are 16-bit numbers, so 99999 lies above the highest one, 65535.
        QTest::newRow("port out of range") << "https://host:99999/phone";
        QTest::newRow("space in host") << "https://ho st/phone";
        QTest::newRow("words") << "the phone page";
    }
    void ignoresAnythingElse()
    {
        QFETCH(QString, setting);
        QVERIFY(phonePageUrl(setting).isEmpty());
    }

    void settingIsReadFromTheEnvironment_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<QString>("page");
        QTest::addColumn<bool>("warned");
        QTest::newRow("unset") << QByteArray() << QString() << false;
        QTest::newRow("empty") << QByteArray("") << QString() << false;
        QTest::newRow("valid") << QByteArray("https://10.0.0.5:8443/phone") << "https://10.0.0.5:8443/phone" << false;
        QTest::newRow("no scheme") << QByteArray("10.0.0.5:8443/phone") << QString() << true;
        // Host and port are fine here, so only the scheme can cause the rejection.
        QTest::newRow("other scheme") << QByteArray("wss://10.0.0.5:8443/ws") << QString() << true;
    }
    void settingIsReadFromTheEnvironment()
    {
        QFETCH(QByteArray, value);
        QFETCH(QString, page);
        QFETCH(bool, warned);
        // QByteArray() is null but QByteArray("") is not, so the first row removes the variable
        // and the second sets it to an empty value.
        if (value.isNull())
            qunsetenv("VORKA_PHONE_URL");
        else
            qputenv("VORKA_PHONE_URL", value);
        if (warned) {
            // Announced before the call because the message is matched when it is logged; the row
            // fails if it never comes.
            QTest::ignoreMessage(
                QtWarningMsg, "VORKA_PHONE_URL is ignored: it is not an http:// or https:// address with a host");
        }
        const Settings s = Settings::fromEnvironment();
        // Has to precede the comparisons: a failing QCOMPARE returns at once and would leave the
        // variable set for later rows.
        qunsetenv("VORKA_PHONE_URL");
        QCOMPARE(s.phonePageUrl.toString(), page);
        QVERIFY(Settings::defaults().phonePageUrl.isEmpty());
    }

    void pairingAddressCarriesTheCode_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("address");
        QTest::newRow("plain") << "https://192.168.1.20:8443/phone"
                               << "https://192.168.1.20:8443/phone?code=482913";
        // The existing query must survive in its encoded form: a%20b may not turn into a bare
        // space.
        QTest::newRow("query kept") << "https://host/phone?lang=en&x=a%20b"
                                    << "https://host/phone?lang=en&x=a%20b&code=482913";
        // The old code is taken out and the new one goes to the end, so lang comes first in the
        // result.
        QTest::newRow("old code replaced") << "https://host/phone?code=111111&lang=en"
                                           << "https://host/phone?lang=en&code=482913";
        QTest::newRow("IPv6 host") << "https://[fd00::1a]:8443/phone"
                                   << "https://[fd00::1a]:8443/phone?code=482913";
        // The query belongs before the fragment. Text simply added at the end would become part of
        // #cam, which browsers do not send to the server.
        QTest::newRow("fragment kept") << "http://host/phone#cam"
                                       << "http://host/phone?code=482913#cam";
    }
    void pairingAddressCarriesTheCode()
    {
        QFETCH(QString, page);
        QFETCH(QString, address);
        QCOMPARE(phonePairingUrl(phonePageUrl(page), QStringLiteral("482913")), address);
    }

    void qrMatrixHoldsWhatFits()
    {
        QVERIFY(QrMatrix::encode(QByteArray()).isNull());
        QVERIFY(QrMatrix::encode(QByteArray(8000, 'a')).isNull());  // beyond the largest version
        const QrMatrix code = QrMatrix::encode("https://192.168.1.20:8443/phone?code=482913");
        // A QR code of version v has 17 + 4v modules a side, so 17 + 16 = 33. Version 3 holds 42
        // bytes at this level, one too few for this address.
        QCOMPARE(code.size(), 33);  // version 4: 43 bytes at medium error correction
        // The finder pattern in the top-left corner: a dark ring, a light ring, a dark core.
        QVERIFY(code.isDark(0, 0) && code.isDark(6, 6) && code.isDark(3, 3));
        // (1, 1) and (5, 5) lie on the light ring; (7, 7) is just outside the pattern, in the
        // light strip that separates it from the data.
        QVERIFY(!code.isDark(1, 1) && !code.isDark(5, 5) && !code.isDark(7, 7));
        QCOMPARE(QrMatrix::encode("https://192.168.1.20:8443/phone?code=482913"), code);
        QVERIFY(!(QrMatrix::encode("https://192.168.1.20:8443/phone?code=482914") == code));
    }
};

QTEST_GUILESS_MAIN(TestPhonePageUrl)
#include "tst_phone_page_url.moc"
