// The stored hotkeys, which keys a hotkey may use, and the tray's tool tip and badge.
#include "core/preferences.h"
#include "core/tray_texts.h"
#include "platform/global_hotkeys.h"
#include "support/interface_language.h"

#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

using namespace vorka;
using namespace std::chrono_literals;

class TestHotkeyPreferences : public QObject {
    Q_OBJECT
private:
    QTemporaryDir dir_;

private slots:
    void init() { Preferences::useFile(dir_.filePath(QStringLiteral("%1.ini").arg(QTest::currentTestFunction()))); }
    void cleanupTestCase() { Preferences::useFile(QString()); }

    // Never stored: the default; stored empty: off; stored: as stored.
    void storedHotkeysReadBack()
    {
        Preferences::Values values = Preferences::load();
        QCOMPARE(values.hotkeys[size_t(HotkeyAction::record)], QStringLiteral("Ctrl+Shift+F9"));
        QCOMPARE(values.hotkeys[size_t(HotkeyAction::live)], QStringLiteral("Ctrl+Shift+F10"));
        QCOMPARE(values.hotkeys[size_t(HotkeyAction::overlay)], QStringLiteral("Ctrl+Shift+F11"));
        Preferences::storeHotkey(HotkeyAction::live, QString());
        Preferences::storeHotkey(HotkeyAction::overlay, QStringLiteral("Alt+F7"));
        Preferences::storeLanguage(Language::en);
        values = Preferences::load();
        QCOMPARE(values.hotkeys[size_t(HotkeyAction::record)], QStringLiteral("Ctrl+Shift+F9"));
        QCOMPARE(values.hotkeys[size_t(HotkeyAction::live)], QString());
        QCOMPARE(values.hotkeys[size_t(HotkeyAction::overlay)], QStringLiteral("Alt+F7"));
        QCOMPARE(values.language, Language::en);
    }

    void acceptableHotkeys_data()
    {
        QTest::addColumn<QKeyCombination>("keys");
        QTest::addColumn<bool>("acceptable");
        QTest::newRow("function key alone") << QKeyCombination(Qt::Key_F9) << true;
        QTest::newRow("F24 with shift") << QKeyCombination(Qt::ShiftModifier, Qt::Key_F24) << true;
        QTest::newRow("pause alone") << QKeyCombination(Qt::Key_Pause) << true;
        QTest::newRow("letter alone") << QKeyCombination(Qt::Key_R) << false;
        QTest::newRow("shift and letter") << QKeyCombination(Qt::ShiftModifier, Qt::Key_R) << false;
        QTest::newRow("ctrl and letter") << QKeyCombination(Qt::ControlModifier, Qt::Key_R) << true;
        QTest::newRow("win and digit") << QKeyCombination(Qt::MetaModifier, Qt::Key_5) << true;
        QTest::newRow("alt and page down") << QKeyCombination(Qt::AltModifier, Qt::Key_PageDown) << true;
        QTest::newRow("ctrl and a symbol") << QKeyCombination(Qt::ControlModifier, Qt::Key_ParenLeft) << false;
        QTest::newRow("ctrl and escape") << QKeyCombination(Qt::ControlModifier, Qt::Key_Escape) << false;
    }
    void acceptableHotkeys()
    {
        QFETCH(QKeyCombination, keys);
        QFETCH(bool, acceptable);
        QCOMPARE(isAcceptableHotkey(keys), acceptable);
    }

    void trayToolTipAndBadge_data()
    {
        QTest::addColumn<TrayStatus>("status");
        QTest::addColumn<Language>("language");
        QTest::addColumn<QString>("toolTip");
        QTest::addColumn<TrayLook>("look");
        QTest::newRow("idle") << TrayStatus {} << Language::tr << "VORKA\nBeklemede" << TrayLook::idle;
        QTest::newRow("phone live") << TrayStatus {true} << Language::en << "VORKA\nPhone live" << TrayLook::phoneLive;
        QTest::newRow("recording an hour")
            << TrayStatus {false, true, 3725s} << Language::en << "VORKA\nRecording 62:05" << TrayLook::recording;
        QTest::newRow("live with the phone") << TrayStatus {true, false, 0s, true, 7s} << Language::tr
                                             << "VORKA\nCanli yayin 00:00:07\nTelefon canli" << TrayLook::live;
        QTest::newRow("both") << TrayStatus {false, true, 75s, true, 75s} << Language::en
                              << "VORKA\nRecording 01:15\nLive 00:01:15" << TrayLook::recordingAndLive;
    }
    void trayToolTipAndBadge()
    {
        QFETCH(TrayStatus, status);
        QFETCH(Language, language);
        QFETCH(QString, toolTip);
        QFETCH(TrayLook, look);
        const test::InterfaceLanguage shown(language);
        QCOMPARE(trayToolTip(status), toolTip);
        QCOMPARE(trayLook(status), look);
    }
};

QTEST_GUILESS_MAIN(TestHotkeyPreferences)
#include "tst_hotkey_preferences.moc"
