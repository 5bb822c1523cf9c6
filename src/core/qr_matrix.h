#pragma once

#include <QByteArray>
#include <QList>

namespace vorka {

// The modules of a QR code for a text: a square grid where true is a dark module. The
// grid holds the symbol only; whoever draws it adds the quiet zone (kQuietZoneModules).
class QrMatrix {
public:
    // Modules of light border that readers need around the symbol.
    static constexpr int kQuietZoneModules = 4;

    QrMatrix() = default;

    // Encodes the bytes (UTF-8 text) with medium error correction in the smallest version
    // that holds them. Empty input, or input too long for any version, gives a null matrix.
    static QrMatrix encode(const QByteArray& text);

    bool isNull() const { return size_ == 0; }
    int size() const { return size_; }  // modules per side
    bool isDark(int x, int y) const { return modules_[y * size_ + x]; }

    bool operator==(const QrMatrix&) const = default;

private:
    int size_ = 0;
    QList<bool> modules_;  // row by row
};

}  // namespace vorka
