// Multicast DNS for the phone's ".local" candidates: the messages (from a real responder's
// answer and from broken ones) and the resolver against a responder on loopback.
#include "link/mdns/local_names.h"
#include "link/mdns/mdns_message.h"
#include "link/mdns/mdns_resolver.h"
#include "support/mdns_responder_stub.h"
#include "support/test_paths.h"

#include <QFile>
#include <QTest>

using namespace vorka;
using namespace vorka::mdns;

namespace {

// Spelled in lower case on purpose: other tests look it up in upper case to show that names match
// regardless of case. With its 36-character first label it takes 44 bytes on the wire (1 + 36, 1 +
// 5, and the closing zero).
const QString kName = QStringLiteral("61ba1c99-984e-4707-8e54-1fccc490e704.local");

// A file that cannot be opened gives an empty array. parseMessage refuses that, so a test
// expecting a parsed message stops at its first QVERIFY.
QByteArray fixture(const QString& name)
{
    QFile file(test::testData(QStringLiteral("mdns/") + name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// QByteArray::fromHex skips characters that are not hex digits, so a mistyped digit shortens the
// packet instead of raising an error.
QByteArray fromHex(const char* hex)
{
    return QByteArray::fromHex(hex);
}

// Records what a lookup reports. The recorder keeps a pointer to this object, so an Outcome must
// stay where it is and live until its callback has run or the resolver is gone.
struct Outcome {
    bool called = false;
    int calls = 0;
    // Empty both before the callback and after a failed lookup; only the called flag tells the two
    // apart.
    std::optional<QHostAddress> address;
    MdnsResolver::Done recorder()
    {
        return [this](std::optional<QHostAddress> found) {
            called = true;
            ++calls;
            address = std::move(found);
        };
    }
};

}  // namespace

// Qt Test runs each private slot as a test, and a slot with a _data twin once per row. The parser
// and encoder tests work on bytes alone; the resolver tests exchange real packets with the stub
// and need the event loop.
class TestMdns : public QObject {
    Q_OBJECT
private slots:
    void readsARealResponderAnswer()
    {
        const auto message = parseMessage(fixture("chromium_answer_a.bin"));
        QVERIFY(message);
        QVERIFY(message->response);
        QVERIFY(message->questions.isEmpty());
        QCOMPARE(message->addresses.size(), 1);  // the NSEC record is read past
        QCOMPARE(message->addresses.first().name, kName);
        QCOMPARE(message->addresses.first().ttlSeconds, 120u);
        // The record holds the name in lower case, so this passes only if addressFor ignores case.
        QCOMPARE(addressFor(*message, kName.toUpper()), QHostAddress("10.9.9.1"));
        QCOMPARE(addressFor(*message, "other.local"), std::nullopt);
    }

    void anAnnouncedAnyAddressIsNotUsable()
    {
        const auto message = parseMessage(fixture("chromium_announce_aaaa_unspecified.bin"));
        QVERIFY(message);
        // The parser keeps the record with the address "::"; it is addressFor that declines to
        // hand it out. Moving that filter into the parser would break this count.
        QCOMPARE(message->addresses.size(), 1);
        QCOMPARE(message->addresses.first().address, QHostAddress(QHostAddress::AnyIPv6));
        QCOMPARE(addressFor(*message, message->addresses.first().name), std::nullopt);
    }

    void queryAndAnswerRoundTrip()
    {
        // One packet asks for both address families, so a phone with only IPv4 or only IPv6 can
        // answer the same query.
        const QByteArray query = encodeQuery(kName, 7);
        const auto asked = parseMessage(query);
        QVERIFY(asked);
        QVERIFY(!asked->response);
        QCOMPARE(asked->id, quint16(7));
        QCOMPARE(asked->questions.size(), 2);
        QCOMPARE(asked->questions[0].name, kName);
        QCOMPARE(asked->questions[0].type, kTypeA);
        QCOMPARE(asked->questions[1].name, kName);  // through the compression pointer
        QCOMPARE(asked->questions[1].type, kTypeAaaa);
        QVERIFY(!asked->questions[0].unicastResponse);
        // A query is no answer, even with records in it.
        QCOMPARE(addressFor(*asked, kName), std::nullopt);

        for (const QString& text : {QStringLiteral("192.168.1.20"), QStringLiteral("2001:db8::7")}) {
            const auto answered = parseMessage(encodeAnswer(kName, QHostAddress(text)));
            QVERIFY(answered);
            QCOMPARE(addressFor(*answered, kName), QHostAddress(text));
        }
        // A goodbye (TTL 0) withdraws the name rather than giving it.
        const auto goodbye = parseMessage(encodeAnswer(kName, QHostAddress("192.168.1.20"), 0));
        QVERIFY(goodbye);
        QCOMPARE(addressFor(*goodbye, kName), std::nullopt);
    }

    void onlyLocalNamesAreAskedFor_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("valid");
        QTest::newRow("browser name") << kName << true;
        QTest::newRow("upper case") << "PHONE.LOCAL" << true;
        QTest::newRow("two labels") << "a.b.local" << true;
        QTest::newRow("plain address") << "192.168.1.20" << false;
        QTest::newRow("other domain") << "phone.example" << false;
        QTest::newRow("bare local") << ".local" << false;
        QTest::newRow("empty label") << "a..local" << false;
        QTest::newRow("space") << "a b.local" << false;
        QTest::newRow("dot in label spoof") << "a\\.b.local" << false;
        QTest::newRow("non ascii") << QString::fromUtf8("telefon\xc3\xbc.local") << false;
        QTest::newRow("label of 64") << QString(64, 'a') + ".local" << false;
        QTest::newRow("label of 63") << QString(63, 'a') + ".local" << true;
        QTest::newRow("name of 254") << (QString(63, 'a') + ".").repeated(3) + QString(60, 'a') + ".local" << false;
    }
    void onlyLocalNamesAreAskedFor()
    {
        QFETCH(QString, name);
        QFETCH(bool, valid);
        QCOMPARE(isLocalName(name), valid);
        // An invalid name encodes to an empty array, so the encoder and isLocalName must accept
        // exactly the same names.
        QCOMPARE(encodeQuery(name).isEmpty(), !valid);
    }

    void malformedMessagesAreRefused_data()
    {
        QTest::addColumn<QByteArray>("packet");
        const QByteArray answer = fixture("chromium_answer_a.bin");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("header cut") << answer.left(11);
        // The header takes 12 bytes, which leaves 18 of the name: its length byte and 17 of the 36
        // letters.
        QTest::newRow("cut inside the name") << answer.left(30);
        // The name ends at 12 + 44 = 56 and the fixed record fields at 66 (0x42), so a cut at 0x44
        // leaves two of the four address bytes.
        QTest::newRow("cut inside the address") << answer.left(0x44);
        // 0x46 is the first byte after the complete A record. The address is readable, but the
        // header still promises an additional record, so the whole message is refused.
        QTest::newRow("cut before the additional record") << answer.left(0x46);
        QTest::newRow("a byte left over") << answer + '\0';
        QTest::newRow("too long") << answer + QByteArray(kMaxMessageBytes, '\0');
        // Header: response, 1 answer. Then the record's name, type A, class IN, TTL, length.
        const QByteArray head = fromHex("000084000000000100000000");
        // TTL 0x78 is 120 seconds, the length is 4 and the address is 192.168.1.20. The record is
        // valid, so the rows using it fail because of the name put before it.
        const QByteArray tail = fromHex("00010001000000780004c0a80114");
        // The name starts right after the header, at offset 12, which is 0x0c: the pointer's own
        // position.
        QTest::newRow("pointer to itself") << head + fromHex("c00c") + tail;
        QTest::newRow("pointer forward") << head + fromHex("c00e00") + tail;
        // The pointer sits at 14 and goes back to 12, where the label "a" leads to it again.
        // Requiring pointers to go backward is not enough to stop this; each round would add
        // another label.
        QTest::newRow("pointer loop") << head + fromHex("0161c00c") + tail;
        QTest::newRow("pointer cut") << head + fromHex("c0");
        // The top two bits of a length byte give its kind: 00 is a label, 11 a pointer. 0x41 has
        // 01 and 0x81 in the next row has 10, and neither may be read as a length.
        QTest::newRow("label type 0x40") << head + fromHex("4161") + tail;
        QTest::newRow("label type 0x80") << head + fromHex("8161") + tail;
        // 0x3f is a legal length of 63, but only one byte follows.
        QTest::newRow("label longer than the message") << head + fromHex("3f61");
        // The length field agrees with the five bytes present, so only the check of the size
        // against the record type can refuse it.
        QTest::newRow("A of 5 bytes") << head + fromHex("0170000001000100000078") + fromHex("0005c0a8011401");
        QTest::newRow("AAAA of 4 bytes") << head + fromHex("017000001c000100000078") + fromHex("0004c0a80114");
        QTest::newRow("rdlength past the end") << head + fromHex("017000000100010000007800ff01");
        // All four counts are 65535 with no bytes after the header; reading must stop at the end
        // of the data, not trust the counts.
        QTest::newRow("counts past the end") << fromHex("00008400ffffffffffffffff");
        // The flags 0x8403 carry response code 3. All counts are zero, so nothing else in the
        // message gives a reason to refuse it; the opcode row works the same way.
        QTest::newRow("error code") << fromHex("000084030000000000000000");
        QTest::newRow("other opcode") << fromHex("00008800"
                                                 "0000000000000000");
        // 128 labels of one letter: 256 bytes on the wire, one more than a name may have.
        QTest::newRow("name over 255 bytes") << head
                + QByteArray("\x01"
                             "a")
                      .repeated(128)
                + '\0' + tail;
        // 128 questions, each one label more than the one before through a pointer to it:
        // every pointer is legal, and the last names grow past 255 bytes.
        QByteArray chain = fromHex("00008400008000000000"
                                   "0000")
            + fromHex("016100"
                      "00010001");
        for (int i = 1; i < 128; ++i) {
            // Offset of the previous question. The first is at 12 and takes 7 bytes, later ones
            // take 8: for i = 2 this gives 19, for i = 3 it gives 27.
            const int previous = i == 1 ? 12 : 12 + 7 + (i - 2) * 8;
            // A pointer holds 14 bits of offset, so the high part goes beside the 0xc0 mark. For i
            // = 127 the offset is 1019 (0x3fb), written c3 fb; that name has 128 labels, 257 bytes
            // with the closing zero.
            chain += fromHex("0161") + char(0xc0 | (previous >> 8)) + char(previous & 0xff) + fromHex("00010001");
        }
        QTest::newRow("pointer chain past 255 bytes") << chain;
    }
    void malformedMessagesAreRefused()
    {
        QFETCH(QByteArray, packet);
        QCOMPARE(parseMessage(packet), std::nullopt);
    }

    void candidateAddressIsReplacedInPlace()
    {
        const QString line = "candidate:2 1 udp 2122260223 " + kName + " 54321 typ host generation 0";
        QCOMPARE(candidateAddress(line), kName);
        QCOMPARE(withCandidateAddress(line, "10.9.9.1"),
            "candidate:2 1 udp 2122260223 10.9.9.1 54321 typ host generation 0");
        // The address is the fifth field. A line with only three yields an empty string, and
        // replacing the address returns such a line unchanged.
        QCOMPARE(candidateAddress("candidate:2 1 udp"), QString());
        QCOMPARE(withCandidateAddress("candidate:2 1 udp", "10.9.9.1"), "candidate:2 1 udp");
    }

    void resolvesFromAnAnswerAmongNoise()
    {
        test::MdnsResponderStub responder({{kName, QHostAddress("192.168.1.20")}});
        // Ahead of the answer: garbage, a query, an answer for another name.
        responder.sendBefore = {
            QByteArray("noise"), encodeQuery(kName), encodeAnswer("someone-else.local", QHostAddress("192.168.1.99"))};
        MdnsResolver resolver(responder.options());
        Outcome first;
        Outcome second;
        resolver.lookUp(kName, first.recorder());
        // Asked while the first lookup is still open and in another case, so it has to join that
        // lookup instead of sending its own query.
        resolver.lookUp(kName.toUpper(), second.recorder());
        QTRY_VERIFY(first.called && second.called);
        QCOMPARE(first.address, QHostAddress("192.168.1.20"));
        QCOMPARE(second.address, QHostAddress("192.168.1.20"));
        QCOMPARE(responder.queries, 1);  // one query serves both lookups

        // Known now: answered without asking again, but never from inside lookUp.
        Outcome third;
        resolver.lookUp(kName, third.recorder());
        // Checked before the event loop runs again: a caller may rely on lookUp returning before
        // its callback, even for a known name.
        QVERIFY(!third.called);
        QTRY_VERIFY(third.called);
        QCOMPARE(third.address, QHostAddress("192.168.1.20"));
        QCOMPARE(responder.queries, 1);
        // Each lookup has been called at least once by now, so a total of 3 means none was called
        // twice.
        QCOMPARE(first.calls + second.calls + third.calls, 3);
    }

    void asksAgainWhenTheFirstQueryGoesUnanswered()
    {
        test::MdnsResponderStub responder({{kName, QHostAddress("10.0.0.5")}});
        responder.ignoreFirst = 1;
        MdnsResolver resolver(responder.options());
        Outcome outcome;
        resolver.lookUp(kName, outcome.recorder());
        QTRY_VERIFY(outcome.called);
        QCOMPARE(outcome.address, QHostAddress("10.0.0.5"));
        QCOMPARE(responder.queries, 2);
    }

    void anUnansweredNameEndsWithNothingAfterItsAttempts()
    {
        test::MdnsResponderStub responder({});
        MdnsResolver resolver(responder.options());
        Outcome outcome;
        resolver.lookUp(kName, outcome.recorder());
        QTRY_VERIFY_WITH_TIMEOUT(outcome.called, 5000);
        QCOMPARE(outcome.address, std::nullopt);
        QCOMPARE(outcome.calls, 1);
        QCOMPARE(resolver.queriesSent(), 3);
        // Leaves time for a fourth query or a second callback to show up before the counts are
        // checked again.
        QTest::qWait(300);
        QCOMPARE(responder.queries, 3);
        QCOMPARE(outcome.calls, 1);
    }

    void aNameThatIsNotLocalIsNeverSent()
    {
        test::MdnsResponderStub responder({});
        MdnsResolver resolver(responder.options());
        Outcome outcome;
        // The space makes the name invalid. The caller still gets its callback, with no address,
        // so it need not check the name first.
        resolver.lookUp("evil name.local", outcome.recorder());
        QTRY_VERIFY(outcome.called);
        QCOMPARE(outcome.address, std::nullopt);
        QCOMPARE(resolver.queriesSent(), 0);
    }

    void aResolverThatGoesAwayCallsNobody()
    {
        test::MdnsResponderStub responder({{kName, QHostAddress("10.0.0.5")}});
        // Declared outside the block so that it outlives the resolver; a late callback would then
        // be recorded here instead of writing to a dead object.
        Outcome outcome;
        {
            MdnsResolver resolver(responder.options());
            resolver.lookUp(kName, outcome.recorder());
        }
        QTest::qWait(300);
        QVERIFY(!outcome.called);
    }
};

// Creates a QCoreApplication without a GUI, which gives the resolver's tests their event loop and
// lets them run without a display.
QTEST_GUILESS_MAIN(TestMdns)
#include "tst_mdns.moc"
