#pragma once

#include <QWidget>

namespace vorka {

// A file path in small text over at most a given number of lines, broken anywhere
// (paths have few spaces) and cut with an ellipsis when it does not fit.
class PathLabel : public QWidget {
    Q_OBJECT
public:
    explicit PathLabel(QWidget* parent = nullptr, int maxLines = 2);
    void setPath(const QString& path);
    QString path() const { return path_; }
    // The lines as drawn at a given width.
    QStringList linesFor(int width) const;

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString path_;
    int maxLines_;
};

}  // namespace vorka
