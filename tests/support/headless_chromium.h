#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <QWebSocket>

#include <memory>

namespace vorka::test {

// Chromium without a window, in a process group of its own so that stopping it (by pid)
// takes its renderer and GPU processes along. Its one tab is reachable over the DevTools
// protocol, to read and drive the page the way a user would.
class HeadlessChromium {
public:
    // extraArguments come before the page's address (flags such as the certificate pin).
    HeadlessChromium(QString url, QStringList extraArguments);
    ~HeadlessChromium();
    HeadlessChromium(const HeadlessChromium&) = delete;
    HeadlessChromium& operator=(const HeadlessChromium&) = delete;

    // The browser program from the system, or empty when it is not installed.
    static QString program();

    // Starts the browser and attaches to its tab; false (with output() telling why) on failure.
    bool start(int timeoutMs = 20000);
    // SIGKILL to the whole process group: the page disappears as when a phone loses power.
    void kill();
    bool isRunning() const;
    QString output() const;

    // Runs JavaScript in the page and returns its value (awaiting promises); an undefined
    // value when the browser does not answer in time.
    QJsonValue evaluate(const QString& expression, int timeoutMs = 5000);
    // A PNG of the tab as it is drawn now.
    QByteArray screenshot(int timeoutMs = 10000);
    // Runs the script in every document the tab loads from now on, before the page's own
    // scripts; false when the browser did not take it.
    bool addScriptOnNewDocument(const QString& script, int timeoutMs = 5000);
    // Loads another address in the tab; false when the browser did not start loading it.
    bool navigate(const QString& url, int timeoutMs = 5000);

private:
    QJsonObject call(const QString& method, const QJsonObject& params, int timeoutMs);
    QString pageDebuggerUrl(int timeoutMs);

    QString url_;
    QStringList extraArguments_;
    QTemporaryDir profile_;
    std::unique_ptr<QProcess> process_;
    QWebSocket devTools_;
    QList<QJsonObject> replies_;
    int nextId_ = 1;
};

}  // namespace vorka::test
