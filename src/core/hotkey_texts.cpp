/*
 * Supplies the built-in keys of the global hotkeys and the texts about them. The texts are
 * translated at each call, so after a language switch a caller has to ask again to get the new
 * wording; the key texts are not translated, as they are in Qt's portable form. In the switches
 * over the action, overlay breaks out to the return below, which gives a value on every path.
 */
#include "core/hotkey_texts.h"

#include <QCoreApplication>

namespace vorka {

QString defaultHotkey(HotkeyAction action)
{
    // Without a default label, a compiler can warn here when the enum gains a value; until it has
    // a case, a new action would get the overlay key.
    switch (action) {
    case HotkeyAction::record:
        return QStringLiteral("Ctrl+Shift+F9");
    case HotkeyAction::live:
        return QStringLiteral("Ctrl+Shift+F10");
    case HotkeyAction::overlay:
        break;
    }
    return QStringLiteral("Ctrl+Shift+F11");
}

QString hotkeyActionLabel(HotkeyAction action)
{
    switch (action) {
    case HotkeyAction::record:
        return QCoreApplication::translate("vorka::HotkeyTexts", "Kaydi baslat / durdur");
    case HotkeyAction::live:
        return QCoreApplication::translate("vorka::HotkeyTexts", "Canli yayini baslat / durdur");
    case HotkeyAction::overlay:
        break;
    }
    return QCoreApplication::translate("vorka::HotkeyTexts", "Overlay moduna gir / cik");
}

QString commandLabel(HotkeyAction action, bool running)
{
    switch (action) {
    case HotkeyAction::record:
        return running ? QCoreApplication::translate("vorka::HotkeyTexts", "Kaydi durdur")
                       : QCoreApplication::translate("vorka::HotkeyTexts", "Kaydi baslat");
    case HotkeyAction::live:
        return running ? QCoreApplication::translate("vorka::HotkeyTexts", "Canli yayini durdur")
                       : QCoreApplication::translate("vorka::HotkeyTexts", "Canli yayina basla");
    case HotkeyAction::overlay:
        break;
    }
    return running ? QCoreApplication::translate("vorka::HotkeyTexts", "Studyoya don")
                   : QCoreApplication::translate("vorka::HotkeyTexts", "Overlay modunu ac");
}

// Expects at least one key: an empty list takes the plural sentence with nothing in place of %1.
QString hotkeysTakenMessage(const QStringList& keys)
{
    const QString list = keys.join(QStringLiteral(", "));
    // Singular and plural are two whole sentences, so a translation can word each freely. Only the
    // singular one adds that the other hotkeys work.
    if (keys.size() == 1) {
        return QCoreApplication::translate("vorka::HotkeyTexts",
            "%1 kisayolu baska bir programda kayitli; Kisayollar'dan degistir. Digerleri calisiyor.")
            .arg(list);
    }
    return QCoreApplication::translate(
        "vorka::HotkeyTexts", "%1 kisayollari baska bir programda kayitli; Kisayollar'dan degistir.")
        .arg(list);
}

QString hotkeysUnavailableMessage()
{
    return QCoreApplication::translate("vorka::HotkeyTexts", "Bu oturumda genel kisayollar kullanilamiyor.");
}

QString hotkeyTakenNote()
{
    return QCoreApplication::translate("vorka::HotkeyTexts", "Baska bir programda");
}

QString hotkeyNeedsModifierNote()
{
    return QCoreApplication::translate(
        "vorka::HotkeyTexts", "Ctrl, Alt veya Win ile birlikte bas (F tuslari tek basina olur).");
}

QString hotkeyInUseNote(HotkeyAction owner)
{
    // The translated prefix ends in a colon and a space, which a translation has to keep, since
    // the label is appended directly.
    return QCoreApplication::translate("vorka::HotkeyTexts", "Bu tus zaten kullaniliyor: ") + hotkeyActionLabel(owner);
}

QString hotkeyUnusableKeyNote()
{
    return QCoreApplication::translate("vorka::HotkeyTexts", "Bu tus kisayol olamaz.");
}

}  // namespace vorka
