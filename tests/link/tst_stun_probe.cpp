// Whether UDP reaches a STUN server, against a small responder on loopback.
#include "link/stun_probe.h"

#include <QSignalSpy>
#include <QTest>
#include <QUdpSocket>
#include <QtEndian>

using namespace vorka;

namespace {

// How the responder treats a request: a matching success, a matching error, a reply with an
// altered transaction ID, or no reply.
enum class Reply { success, error, otherTransaction, nothing };

// Answers each binding request as told.
class Responder {
public:
    explicit Responder(Reply reply)
    {
        // Port 0 lets the system choose a free port, which endpoint() reads back.
        socket_.bind(QHostAddress::LocalHost, 0);
        QObject::connect(&socket_, &QUdpSocket::readyRead, &socket_, [this, reply] {
            while (socket_.hasPendingDatagrams()) {
                QByteArray request(int(socket_.pendingDatagramSize()), '\0');
                QHostAddress from;
                quint16 port = 0;
                socket_.readDatagram(request.data(), request.size(), &from, &port);
                // Counted before the decision to reply, so repeated requests show up in the silent
                // case too.
                ++requests;
                if (reply == Reply::nothing || request.size() < 20)
                    continue;
                // A STUN header is 20 bytes long. Copying it keeps the request's cookie and
                // transaction ID, and the next statement overwrites the first two bytes with the
                // response type.
                QByteArray response = request.left(20);
                qToBigEndian(
                    quint16(reply == Reply::error ? 0x0111 : 0x0101), reinterpret_cast<uchar*>(response.data()));
                // Byte 19 is the last byte of the transaction ID. XOR with a nonzero value is sure
                // to change it, so the reply no longer matches the request.
                if (reply == Reply::otherTransaction)
                    response[19] = char(response[19] ^ 0x5a);
                socket_.writeDatagram(response, from, port);
            }
        });
    }
    QString endpoint() const { return QStringLiteral("127.0.0.1:%1").arg(socket_.localPort()); }
    int requests = 0;

private:
    QUdpSocket socket_;
};

}  // namespace

// Lets Reply travel through QVariant, which the test's data column needs.
Q_DECLARE_METATYPE(Reply)

class TestStunProbe : public QObject {
    Q_OBJECT
private slots:
    void anyResponseToOurRequestIsAnAnswer_data()
    {
        QTest::addColumn<Reply>("reply");
        QTest::addColumn<bool>("answered");
        QTest::newRow("binding success") << Reply::success << true;
        QTest::newRow("error response") << Reply::error << true;
        QTest::newRow("another transaction") << Reply::otherTransaction << false;
        QTest::newRow("silence") << Reply::nothing << false;
    }
    void anyResponseToOurRequestIsAnAnswer()
    {
        QFETCH(Reply, reply);
        QFETCH(bool, answered);
        Responder responder(reply);
        QHash<QString, bool> answers;
        bool done = false;
        probeStunOverUdp(
            {responder.endpoint(), QStringLiteral("not an endpoint")},
            [&](QHash<QString, bool> found) {
                answers = std::move(found);
                done = true;
            },
            600);
        QVERIFY(!done);  // never from inside the call
        QTRY_VERIFY_WITH_TIMEOUT(done, 5000);
        QCOMPARE(answers.value(responder.endpoint()), answered);
        // The default is true, so an endpoint missing from the result fails the check: a malformed
        // one has to be listed as unanswered.
        QCOMPARE(answers.value(QStringLiteral("not an endpoint"), true), false);
        // A lost request is sent again while no answer comes.
        QVERIFY(answered ? responder.requests >= 1 : responder.requests >= 2);
    }

    void nothingToProbeIsToldLater()
    {
        bool done = false;
        // done becomes true just when the callback runs with an empty result.
        probeStunOverUdp({}, [&](QHash<QString, bool> found) { done = found.isEmpty(); });
        QVERIFY(!done);
        QTRY_VERIFY(done);
    }
};

QTEST_GUILESS_MAIN(TestStunProbe)
#include "tst_stun_probe.moc"
