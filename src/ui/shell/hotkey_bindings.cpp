/*
 * Keeps one key per command and carries it between the preferences, the platform's grabs and the
 * commands. Start-up loads and checks the stored keys, then asks the platform for each one; the
 * answers and later the presses come back as signals whose id is the action's number. The slots
 * are the shared state: a change writes the slot first, since storing and grabbing both read it,
 * and then emits changed().
 */
#include "ui/shell/hotkey_bindings.h"

#include "core/preferences.h"
#include "host/host_shell_state.h"

#include <QKeySequence>

#include <exception>

namespace vorka {

namespace {

// Keys taken at start arrive one by one; they are reported together.
constexpr int kReportGatherMs = 250;

}  // namespace

// A text with no key or with several is turned down: "Ctrl+K, Ctrl+C" has a count of 2 and gives
// none. The count is tested first, so sequence[0] is not read from an empty sequence.
std::optional<QKeyCombination> parseHotkey(const QString& portableText)
{
    const QKeySequence sequence = QKeySequence::fromString(portableText.trimmed(), QKeySequence::PortableText);
    if (sequence.count() != 1 || sequence[0].key() == Qt::Key_unknown)
        return std::nullopt;
    return sequence[0];
}

QString portableHotkeyText(std::optional<QKeyCombination> keys)
{
    return keys ? QKeySequence(*keys).toString(QKeySequence::PortableText) : QString();
}

HotkeyBindings::HotkeyBindings(HostShellState& state, std::unique_ptr<GlobalHotkeys> platform, QObject* parent)
    : QObject(parent)
    , state_(state)
    , platform_(std::move(platform))
{
    reportTimer_.setSingleShot(true);
    reportTimer_.setInterval(kReportGatherMs);
    // Each start() begins the wait anew, so keys found taken at 0 ms and 100 ms go out together at
    // 350 ms. The list is emptied before the receivers run.
    connect(&reportTimer_, &QTimer::timeout, this, [this] {
        if (!toReport_.isEmpty())
            emit keysTaken(std::exchange(toReport_, {}));
    });
    connect(platform_.get(), &GlobalHotkeys::activated, this, [this](int id) {
        if (id >= 0 && id < int(kHotkeyActions.size()))
            run(HotkeyAction(id));
    });
    // Connected before the first grabs below, so that an answer given inside grab() is not missed.
    connect(platform_.get(), &GlobalHotkeys::grabResult, this, &HotkeyBindings::onGrabResult);
    load();
    for (HotkeyAction action : kHotkeyActions)
        grab(action);
}

HotkeyBindings::~HotkeyBindings() = default;

void HotkeyBindings::load()
{
    Preferences::Values values;
    try {
        values = Preferences::load();
    } catch (const std::exception& e) {
        qCWarning(lcPreferences) << "hotkeys at their defaults:" << e.what();
    }
    for (HotkeyAction action : kHotkeyActions) {
        const QString stored = values.hotkeys[size_t(action)];
        std::optional<QKeyCombination> keys = parseHotkey(stored);
        // Empty text means switched off and stays none; only text that cannot be used falls back
        // to the default. The loop below may still take that default away when an earlier command
        // holds it.
        if (!stored.isEmpty() && (!keys || !isAcceptableHotkey(*keys))) {
            qCWarning(lcPreferences) << "unusable hotkey" << stored << "replaced by its default";
            keys = parseHotkey(defaultHotkey(action));
        }
        // Two commands never share a key: the later one goes without.
        for (HotkeyAction earlier : kHotkeyActions) {
            if (earlier == action)
                break;
            if (keys && slot(earlier).keys == keys)
                keys.reset();
        }
        slot(action).keys = keys;
    }
}

QString HotkeyBindings::keysText(QKeyCombination keys)
{
    return QKeySequence(keys).toString(QKeySequence::NativeText);
}

QString HotkeyBindings::keysText(HotkeyAction action) const
{
    const std::optional<QKeyCombination>& keys = slot(action).keys;
    return keys ? keysText(*keys) : QString();
}

QString HotkeyBindings::refusal(HotkeyAction action, QKeyCombination keys) const
{
    if (!isHotkeyKey(keys.key()))
        return hotkeyUnusableKeyNote();
    if (!isAcceptableHotkey(keys))
        return hotkeyNeedsModifierNote();
    // The command's own slot is skipped, so its present key is accepted again.
    for (HotkeyAction other : kHotkeyActions) {
        if (other != action && slot(other).keys == keys)
            return hotkeyInUseNote(other);
    }
    return QString();
}

bool HotkeyBindings::setKeys(HotkeyAction action, std::optional<QKeyCombination> keys)
{
    if (keys && !refusal(action, *keys).isEmpty())
        return false;
    // The same key again succeeds without a store, a grab or changed().
    if (slot(action).keys == keys)
        return true;
    slot(action).keys = keys;
    store(action);
    grab(action);
    emit changed();
    return true;
}

void HotkeyBindings::restoreDefaults()
{
    // All let go first, so that a default another command holds now is free when its
    // turn comes.
    for (HotkeyAction action : kHotkeyActions)
        platform_->release(int(action));
    for (HotkeyAction action : kHotkeyActions) {
        slot(action).keys = parseHotkey(defaultHotkey(action));
        store(action);
        grab(action);
    }
    emit changed();
}

// A command without a key is stored as empty text, which load() reads back as switched off.
void HotkeyBindings::store(HotkeyAction action)
{
    try {
        Preferences::storeHotkey(action, portableHotkeyText(slot(action).keys));
    } catch (const std::exception& e) {
        // The key holds for this run.
        qCWarning(lcPreferences) << "hotkey not stored:" << e.what();
    }
}

void HotkeyBindings::grab(HotkeyAction action)
{
    Slot& s = slot(action);
    // Released in every case, so a command switched off or suspended lets its old key go.
    platform_->release(int(action));
    if (!s.keys || suspended_) {
        s.grab = HotkeyGrab::pending;
        return;
    }
    // Set before the call, or it would overwrite an answer that arrives inside grab().
    s.grab = HotkeyGrab::pending;
    platform_->grab(int(action), *s.keys);
}

void HotkeyBindings::setSuspended(bool suspended)
{
    if (suspended == suspended_)
        return;
    // The flag must change before the loop, because grab() reads it: suspended, it only releases;
    // resumed, it asks again for whatever the slots hold by then.
    suspended_ = suspended;
    for (HotkeyAction action : kHotkeyActions)
        grab(action);
    emit changed();
}

void HotkeyBindings::onGrabResult(int id, QKeyCombination keys, HotkeyGrab result)
{
    if (id < 0 || id >= int(kHotkeyActions.size()))
        return;
    Slot& s = slot(HotkeyAction(id));
    // An answer for a key given up meanwhile is not news.
    if (s.keys != keys || suspended_)
        return;
    s.grab = result;
    // reported_ is not emptied, so a key found taken again after a suspension marks its slot but
    // is not announced twice.
    if (result == HotkeyGrab::taken && !reported_.contains(*s.keys)) {
        reported_ << *s.keys;
        toReport_ << keysText(*s.keys);
        reportTimer_.start();
    }
    emit changed();
}

void HotkeyBindings::run(HotkeyAction action)
{
    switch (action) {
    case HotkeyAction::record:
        state_.broadcast().toggleRecord();
        return;
    case HotkeyAction::live:
        state_.broadcast().toggleLive();
        return;
    case HotkeyAction::overlay: {
        OverlaySwitch& overlay = state_.overlay();
        // A press while the window is still moving would queue behind it the wrong way.
        if (!overlay.idle())
            return;
        if (overlay.active())
            overlay.exit();
        else
            overlay.enter();
        return;
    }
    }
}

}  // namespace vorka
