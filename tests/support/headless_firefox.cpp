/*
 * Runs Firefox on a throwaway profile that is complete before the browser starts, since
 * preferences and certificate store are read at startup. start() calls writeProfile(), which
 * writes user.js and fills the store through certutil, and then launches the browser directly or
 * through the launcher. Nothing here controls the page afterwards: callers follow it through
 * output(). The text of certutil and of the browser both end up in output_, so a failure at either
 * stage can be read in one place.
 */
#include "support/headless_firefox.h"

#include "support/process_group.h"

#include <QFile>
#include <QStandardPaths>

namespace vorka::test {

namespace {

// Preferences of the test profile. The first group makes the page work without a person;
// the rest keeps the browser from calling out (updates, telemetry, safe browsing, remote
// settings, captive-portal checks, plugin downloads, speculative connections).
const char* const kPreferences = R"(user_pref("media.navigator.streams.fake", true);
user_pref("media.navigator.permission.disabled", true);
user_pref("media.peerconnection.ice.loopback", true);
user_pref("media.peerconnection.ice.obfuscate_host_addresses", false);
user_pref("media.autoplay.default", 0);
user_pref("devtools.console.stdout.content", true);
user_pref("browser.dom.window.dump.enabled", true);
user_pref("browser.shell.checkDefaultBrowser", false);
user_pref("browser.startup.homepage_override.mstone", "ignore");
user_pref("browser.aboutwelcome.enabled", false);
user_pref("browser.newtabpage.enabled", false);
user_pref("startup.homepage_welcome_url", "");
user_pref("datareporting.policy.dataSubmissionEnabled", false);
user_pref("datareporting.policy.firstRunURL", "");
user_pref("datareporting.healthreport.uploadEnabled", false);
user_pref("toolkit.telemetry.enabled", false);
user_pref("toolkit.telemetry.unified", false);
user_pref("toolkit.telemetry.server", "");
user_pref("app.update.auto", false);
user_pref("app.update.enabled", false);
user_pref("app.normandy.enabled", false);
user_pref("app.shield.optoutstudies.enabled", false);
user_pref("browser.safebrowsing.malware.enabled", false);
user_pref("browser.safebrowsing.phishing.enabled", false);
user_pref("browser.safebrowsing.downloads.enabled", false);
user_pref("browser.safebrowsing.blockedURIs.enabled", false);
user_pref("browser.safebrowsing.provider.mozilla.updateURL", "");
user_pref("browser.region.update.enabled", false);
user_pref("browser.region.network.url", "");
user_pref("browser.search.update", false);
user_pref("services.settings.server", "data:,");
user_pref("extensions.update.enabled", false);
user_pref("extensions.getAddons.cache.enabled", false);
user_pref("extensions.systemAddon.update.enabled", false);
user_pref("media.gmp-manager.updateEnabled", false);
user_pref("media.gmp-manager.url", "data:,");
user_pref("network.captive-portal-service.enabled", false);
user_pref("network.connectivity-service.enabled", false);
user_pref("network.trr.mode", 5);
user_pref("network.dns.disablePrefetch", true);
user_pref("network.prefetch-next", false);
user_pref("network.http.speculative-parallel-limit", 0);
user_pref("security.OCSP.enabled", 0);
user_pref("security.remote_settings.crlite_filters.enabled", false);
user_pref("security.remote_settings.intermediates.enabled", false);
user_pref("geo.enabled", false);
)";

// Blocks until the program ends and appends what it printed to output. -1 covers a program that
// did not start, ran longer than 20 seconds or crashed, so callers need only compare with 0. After
// a failed wait nothing is appended, and the QProcess destructor kills a program that still runs.
int runToEnd(const QString& program, const QStringList& arguments, QString& output)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForFinished(20000))
        return -1;
    output += QString::fromUtf8(process.readAll());
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

}  // namespace

HeadlessFirefox::HeadlessFirefox(QString url, QByteArray certificatePem, QString language)
    : url_(std::move(url))
    , certificatePem_(std::move(certificatePem))
    , language_(std::move(language))
{
}

HeadlessFirefox::~HeadlessFirefox()
{
    // Stops the browser while the profile folder still exists; the folder is removed with the
    // members afterwards.
    kill();
}

QString HeadlessFirefox::program()
{
    return findSystemProgram({QStringLiteral("firefox-esr"), QStringLiteral("firefox")});
}

bool HeadlessFirefox::writeProfile()
{
    QFile prefs(profile_.filePath(QStringLiteral("user.js")));
    if (!prefs.open(QIODevice::WriteOnly))
        return false;
    prefs.write(kPreferences);
    // The language goes between the quotes unescaped, so it must hold no quote or backslash. The
    // default gives user_pref("intl.accept_languages", "tr-TR, tr").
    prefs.write(QStringLiteral("user_pref(\"intl.accept_languages\", \"%1\");\n").arg(language_).toUtf8());
    prefs.close();
    // Without a certificate the profile needs no store of its own making, and certutil need not be
    // installed.
    if (certificatePem_.isEmpty())
        return true;
    const QString certutil = QStandardPaths::findExecutable(QStringLiteral("certutil"));
    if (certutil.isEmpty()) {
        output_ += QStringLiteral("certutil is not installed (libnss3-tools)\n");
        return false;
    }
    QFile pem(profile_.filePath(QStringLiteral("server.pem")));
    if (!pem.open(QIODevice::WriteOnly))
        return false;
    pem.write(certificatePem_);
    // Closing writes out the buffered bytes; certutil is another process and reads the file by
    // name.
    pem.close();
    // The profile's own NSS store, with the server's self-signed certificate as the one trust
    // anchor ("C"; Firefox refuses it as a trusted peer, "P").
    const QString store = QStringLiteral("sql:") + profile_.path();
    // The store must exist before a certificate can be added, and && skips the second run when the
    // first fails. The empty password keeps certutil from prompting. In "C,," only the first
    // field, TLS, is set; the ones for mail and code signing stay empty.
    return runToEnd(certutil, {"-N", "-d", store, "--empty-password"}, output_) == 0
        && runToEnd(
               certutil, {"-A", "-d", store, "-n", "vorka-test-server", "-t", "C,,", "-i", pem.fileName()}, output_)
        == 0;
}

bool HeadlessFirefox::start()
{
    // The temporary folder itself may not have been created, so it is checked before anything is
    // written into it.
    if (!profile_.isValid() || !writeProfile())
        return false;
    process_ = std::make_unique<QProcess>();
    // A group of its own: one signal to the group stops its content processes too.
    startInOwnGroup(*process_);
    process_->setProcessChannelMode(QProcess::MergedChannels);
    // Starts from the test's own environment so that PATH and HOME still apply. Without DISPLAY
    // the browser has no X display to open a window on.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("MOZ_HEADLESS"), QStringLiteral("1"));
    environment.insert(QStringLiteral("MOZ_CRASHREPORTER_DISABLE"), QStringLiteral("1"));
    environment.remove(QStringLiteral("DISPLAY"));
    process_->setProcessEnvironment(environment);
    // --no-remote keeps the address from being handed to a Firefox that is already running.
    const QStringList arguments {QStringLiteral("--headless"), QStringLiteral("--no-remote"),
        QStringLiteral("--profile"), profile_.path(), QStringLiteral("--window-size=412,860"), url_};
    // A launcher replaces program() altogether, so its arguments must name the browser. Program
    // "ip" with "netns exec NAME firefox-esr" runs "ip netns exec NAME firefox-esr --headless ..."
    // and so on up to the address.
    if (launcher_.isEmpty())
        process_->start(program(), arguments);
    else
        process_->start(launcher_, launcherArguments_ + arguments);
    // True says only that the process, or the launcher, was started; the page may still be
    // loading.
    return process_->waitForStarted(20000);
}

void HeadlessFirefox::kill()
{
    // Also fine before start(), when process_ is null: killProcessGroup() returns at once.
    killProcessGroup(process_.get());
}

bool HeadlessFirefox::isRunning() const
{
    return process_ && process_->state() != QProcess::NotRunning;
}

QString HeadlessFirefox::output()
{
    // Reading empties the process's buffer, so the text is kept in output_ and each call returns
    // all of it from the beginning.
    if (process_)
        output_ += QString::fromUtf8(process_->readAll());
    return output_;
}

}  // namespace vorka::test
