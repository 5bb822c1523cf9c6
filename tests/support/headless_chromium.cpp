/*
 * Launches a Chromium process and drives its tab over the DevTools websocket. start() runs the
 * browser, pageDebuggerUrl() finds the tab's websocket address, and devTools_ connects to it. From
 * then on evaluate(), screenshot(), navigate() and addScriptOnNewDocument() all go through call(),
 * which numbers a request and waits until the reply with that number turns up in replies_. These
 * waits spin the Qt event loop, so an application object must exist, and start() must have
 * succeeded before the page can be driven.
 */
#include "support/headless_chromium.h"

#include "support/process_group.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace vorka::test {

HeadlessChromium::HeadlessChromium(QString url, QStringList extraArguments)
    : url_(std::move(url))
    , extraArguments_(std::move(extraArguments))
{
    // Replies carry the id of their request. Events that the browser sends by itself have none and
    // are dropped here, so they do not pile up in replies_.
    QObject::connect(&devTools_, &QWebSocket::textMessageReceived, &devTools_, [this](const QString& text) {
        const QJsonObject message = QJsonDocument::fromJson(text.toUtf8()).object();
        if (message.contains(QStringLiteral("id")))
            replies_.append(message);
    });
}

HeadlessChromium::~HeadlessChromium()
{
    // Runs before the members are destroyed, so the browser is stopped before QTemporaryDir
    // removes its profile folder.
    kill();
}

QString HeadlessChromium::program()
{
    return findSystemProgram({QStringLiteral("chromium"), QStringLiteral("chromium-browser")});
}

bool HeadlessChromium::start(int timeoutMs)
{
    process_ = std::make_unique<QProcess>();
    // A group of its own: one signal to the group stops every helper process it forks.
    startInOwnGroup(*process_);
    process_->setProcessChannelMode(QProcess::MergedChannels);
    // Port 0 lets the system pick a free port, so browsers running side by side do not collide;
    // pageDebuggerUrl() reads the choice back. The address comes last, after all flags.
    const QStringList arguments = QStringList {
        QStringLiteral("--headless=new"),
        QStringLiteral("--no-sandbox"),  // containers rarely allow the sandbox's namespaces
        QStringLiteral("--user-data-dir=") + profile_.path(),
        QStringLiteral("--remote-debugging-port=0"),
        QStringLiteral("--no-first-run"),
        QStringLiteral("--no-default-browser-check"),
        QStringLiteral("--disable-gpu"),
        QStringLiteral("--disable-extensions"),
        QStringLiteral("--disable-background-networking"),
        QStringLiteral("--disable-component-update"),
        QStringLiteral("--disable-sync"),
        QStringLiteral("--metrics-recording-only"),
        QStringLiteral("--password-store=basic"),
    } + extraArguments_
        + QStringList {url_};
    process_->start(program(), arguments);
    if (!process_->waitForStarted(timeoutMs))
        return false;
    // Each stage gets the full timeoutMs: process start, finding the tab, and connecting. With the
    // default 20000 a failing start can therefore take about 60 seconds.
    const QString debuggerUrl = pageDebuggerUrl(timeoutMs);
    if (debuggerUrl.isEmpty())
        return false;
    devTools_.open(QUrl(debuggerUrl));
    return QTest::qWaitFor([this] { return devTools_.state() == QAbstractSocket::ConnectedState; }, timeoutMs);
}

QString HeadlessChromium::pageDebuggerUrl(int timeoutMs)
{
    // The browser writes the port it picked into its profile folder.
    QDeadlineTimer deadline(timeoutMs);
    int port = 0;
    // Port 0 stands for "not known yet": a missing file or a first line that is no number leaves
    // it at 0 and the loop tries again. isRunning() ends the wait early when the browser has died.
    while (port == 0 && !deadline.hasExpired() && isRunning()) {
        QFile file(profile_.filePath(QStringLiteral("DevToolsActivePort")));
        if (file.open(QIODevice::ReadOnly))
            port = file.readLine().trimmed().toInt();
        if (port == 0)
            QTest::qWait(100);
    }
    QNetworkAccessManager manager;
    // Shares the deadline with the loop above, so time spent on the port is taken off here.
    // Without a port the loop is skipped and the result is empty.
    while (port != 0 && !deadline.hasExpired()) {
        QNetworkReply* reply
            = manager.get(QNetworkRequest(QUrl(QStringLiteral("http://127.0.0.1:%1/json/list").arg(port))));
        QSignalSpy finished(reply, &QNetworkReply::finished);
        // The outcome of the wait is not checked: a late or failed reply parses to an empty array,
        // and the next round asks again.
        finished.wait(2000);
        const QJsonArray targets = QJsonDocument::fromJson(reply->readAll()).array();
        reply->deleteLater();
        // The list can also name targets that are not tabs, such as workers, so the first one of
        // type "page" is taken.
        for (const QJsonValue& target : targets) {
            if (target[QStringLiteral("type")].toString() == QLatin1String("page"))
                return target[QStringLiteral("webSocketDebuggerUrl")].toString();
        }
        QTest::qWait(100);
    }
    return {};
}

void HeadlessChromium::kill()
{
    devTools_.abort();
    killProcessGroup(process_.get());
}

bool HeadlessChromium::isRunning() const
{
    return process_ && process_->state() != QProcess::NotRunning;
}

QString HeadlessChromium::output() const
{
    // Reading empties the buffer, so each call returns only what was printed since the one before.
    return process_ ? QString::fromUtf8(process_->readAll()) : QString();
}

QJsonObject HeadlessChromium::call(const QString& method, const QJsonObject& params, int timeoutMs)
{
    // Ids count up from 1 and are not reused, so a reply that arrives after its call timed out
    // cannot be taken for the answer to a later one.
    const int id = nextId_++;
    const QJsonObject request {
        {QStringLiteral("id"), id}, {QStringLiteral("method"), method}, {QStringLiteral("params"), params}};
    devTools_.sendTextMessage(QString::fromUtf8(QJsonDocument(request).toJson(QJsonDocument::Compact)));
    QJsonObject reply;
    // No answer in time leaves the reply empty: the caller's comparison then fails and says so.
    (void)QTest::qWaitFor(
        [&] {
            for (qsizetype i = 0; i < replies_.size(); ++i) {
                if (replies_[i][QStringLiteral("id")].toInt() == id) {
                    reply = replies_.takeAt(i);
                    return true;
                }
            }
            return false;
        },
        timeoutMs);
    // A protocol error comes with "error" in place of "result", so it also ends as an empty
    // object, just like a timeout.
    return reply[QStringLiteral("result")].toObject();
}

QJsonValue HeadlessChromium::evaluate(const QString& expression, int timeoutMs)
{
    const QJsonObject result = call(QStringLiteral("Runtime.evaluate"),
        {{QStringLiteral("expression"), expression}, {QStringLiteral("returnByValue"), true},
            {QStringLiteral("awaitPromise"), true}},
        timeoutMs);
    // call() has already removed the outer "result"; the one here is the evaluated object. For 1 +
    // 1 it is {"type": "number", "value": 2}, which gives 2.
    return result[QStringLiteral("result")][QStringLiteral("value")];
}

QByteArray HeadlessChromium::screenshot(int timeoutMs)
{
    const QJsonObject result = call(
        QStringLiteral("Page.captureScreenshot"), {{QStringLiteral("format"), QStringLiteral("png")}}, timeoutMs);
    // The PNG travels as base64 inside the JSON. Without an answer "data" is missing and the byte
    // array is empty.
    return QByteArray::fromBase64(result[QStringLiteral("data")].toString().toLatin1());
}

bool HeadlessChromium::addScriptOnNewDocument(const QString& script, int timeoutMs)
{
    // Scripts for new documents are only run once the page domain is on.
    call(QStringLiteral("Page.enable"), {}, timeoutMs);
    const QJsonObject result = call(
        QStringLiteral("Page.addScriptToEvaluateOnNewDocument"), {{QStringLiteral("source"), script}}, timeoutMs);
    return result.contains(QStringLiteral("identifier"));
}

bool HeadlessChromium::navigate(const QString& url, int timeoutMs)
{
    const QJsonObject result = call(QStringLiteral("Page.navigate"), {{QStringLiteral("url"), url}}, timeoutMs);
    // A failed load can still report a frameId, with errorText beside it, so both are checked.
    // True means that the navigation began, not that the document has finished loading.
    return result.contains(QStringLiteral("frameId")) && !result.contains(QStringLiteral("errorText"));
}

}  // namespace vorka::test
