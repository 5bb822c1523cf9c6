#pragma once

#include <QPushButton>

class QLabel;

namespace vorka {

// A compact button of the action bar: an icon, a short label and, beside it, the key of
// its global hotkey as a keycap. Its look follows the "active" property (a job running).
class ActionChip : public QPushButton {
    Q_OBJECT
public:
    explicit ActionChip(const QString& icon, QWidget* parent = nullptr);

    void setIcon(const QString& icon);
    void setLabel(const QString& label);
    // Empty hides the keycap.
    void setKeys(const QString& keys);
    void setKeycapShown(bool shown);
    void setActive(bool active);
    QString label() const;
    QString keysText() const;
    bool keycapShown() const;
    QLabel* iconLabel() const { return icon_; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

private:
    QLabel* icon_;
    QLabel* label_;
    QLabel* keycap_;
    bool keycapWanted_ = true;
};

}  // namespace vorka
