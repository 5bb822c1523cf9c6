#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

namespace vorka::test {

// Firefox ESR without a window, on a fresh profile of its own: a fake camera that needs no
// permission prompt, ICE on loopback with real addresses (no ".local" names), the given
// certificate trusted, the page's console on standard output, and every service that would
// call out to the internet switched off. Runs in a process group of its own, stopped by pid.
class HeadlessFirefox {
public:
    // certificatePem: the one server certificate the profile trusts (empty: none).
    HeadlessFirefox(QString url, QByteArray certificatePem, QString language = QStringLiteral("tr-TR, tr"));
    ~HeadlessFirefox();
    HeadlessFirefox(const HeadlessFirefox&) = delete;
    HeadlessFirefox& operator=(const HeadlessFirefox&) = delete;

    // The browser program from the system, or empty when it is not installed.
    static QString program();

    // Starts the browser through another program (such as `ip netns exec NAME firefox-esr`):
    // the browser's own arguments are added to these.
    void setLauncher(QString program, QStringList arguments)
    {
        launcher_ = std::move(program);
        launcherArguments_ = std::move(arguments);
    }

    // Writes the profile (certutil makes its certificate store) and starts the browser;
    // false, with output() telling why, when either fails.
    bool start();
    // SIGKILL to the whole process group.
    void kill();
    bool isRunning() const;
    // What the browser printed so far (the page's console lines among it).
    QString output();

private:
    bool writeProfile();

    QString url_;
    QString launcher_;
    QStringList launcherArguments_;
    QByteArray certificatePem_;
    QString language_;
    QTemporaryDir profile_;
    std::unique_ptr<QProcess> process_;
    QString output_;
};

}  // namespace vorka::test
