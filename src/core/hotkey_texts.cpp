#include "core/hotkey_texts.h"

namespace vorka {

QString defaultHotkey(HotkeyAction action)
{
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

QString hotkeyActionLabel(HotkeyAction action, Language language)
{
    switch (action) {
    case HotkeyAction::record:
        return t(language, QStringLiteral("Kaydi baslat / durdur"), QStringLiteral("Start / stop recording"));
    case HotkeyAction::live:
        return t(language, QStringLiteral("Canli yayini baslat / durdur"), QStringLiteral("Start / stop live"));
    case HotkeyAction::overlay:
        break;
    }
    return t(language, QStringLiteral("Overlay moduna gir / cik"), QStringLiteral("Enter / leave overlay mode"));
}

QString commandLabel(HotkeyAction action, bool running, Language language)
{
    switch (action) {
    case HotkeyAction::record:
        return running ? t(language, QStringLiteral("Kaydi durdur"), QStringLiteral("Stop recording"))
                       : t(language, QStringLiteral("Kaydi baslat"), QStringLiteral("Start recording"));
    case HotkeyAction::live:
        return running ? t(language, QStringLiteral("Canli yayini durdur"), QStringLiteral("Stop Live"))
                       : t(language, QStringLiteral("Canli yayina basla"), QStringLiteral("Start Live"));
    case HotkeyAction::overlay:
        break;
    }
    return running ? t(language, QStringLiteral("Studyoya don"), QStringLiteral("Back to studio"))
                   : t(language, QStringLiteral("Overlay modunu ac"), QStringLiteral("Open overlay mode"));
}

QString hotkeysTakenMessage(Language language, const QStringList& keys)
{
    const QString list = keys.join(QStringLiteral(", "));
    if (keys.size() == 1) {
        return t(language,
            list
                + QStringLiteral(
                    " kisayolu baska bir programda kayitli; Kisayollar'dan degistir. Digerleri calisiyor."),
            list + QStringLiteral(" is already taken by another program; change it under Hotkeys. The others work."));
    }
    return t(language, list + QStringLiteral(" kisayollari baska bir programda kayitli; Kisayollar'dan degistir."),
        list + QStringLiteral(" are already taken by another program; change them under Hotkeys."));
}

QString hotkeysUnavailableMessage(Language language)
{
    return t(language, QStringLiteral("Bu oturumda genel kisayollar kullanilamiyor."),
        QStringLiteral("Global hotkeys are not available in this session."));
}

QString hotkeyTakenNote(Language language)
{
    return t(language, QStringLiteral("Baska bir programda"), QStringLiteral("Taken by another program"));
}

QString hotkeyNeedsModifierNote(Language language)
{
    return t(language, QStringLiteral("Ctrl, Alt veya Win ile birlikte bas (F tuslari tek basina olur)."),
        QStringLiteral("Press it with Ctrl, Alt or Win (function keys work alone)."));
}

QString hotkeyInUseNote(Language language, HotkeyAction owner)
{
    return t(language, QStringLiteral("Bu tus zaten kullaniliyor: "), QStringLiteral("Already used for: "))
        + hotkeyActionLabel(owner, language);
}

QString hotkeyUnusableKeyNote(Language language)
{
    return t(language, QStringLiteral("Bu tus kisayol olamaz."), QStringLiteral("This key cannot be a hotkey."));
}

}  // namespace vorka
