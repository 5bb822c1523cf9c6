/*
 * Breaks a path into lines with QTextLayout and draws them from the top. linesFor() serves both
 * heightForWidth() and paintEvent(), so the height asked for matches the lines drawn.
 */
#include "ui/widgets/path_label.h"

#include "ui/theme/palette.h"

#include <QFontMetrics>
#include <QPainter>
#include <QTextLayout>

namespace vorka {

PathLabel::PathLabel(QWidget* parent, int maxLines)
    : QWidget(parent)
    , maxLines_(maxLines)
{
    QFont small = font();
    small.setPixelSize(12);
    setFont(small);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void PathLabel::setPath(const QString& path)
{
    if (path == path_)
        return;
    path_ = path;
    updateGeometry();
    update();
}

QStringList PathLabel::linesFor(int width) const
{
    QStringList lines;
    if (path_.isEmpty() || width <= 0)
        return lines;
    QTextLayout layout(path_, font());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    for (int i = 0; i < maxLines_; ++i) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        // The width decides how much text the line takes, so it must be set before textLength() is
        // read.
        line.setLineWidth(width);
        const bool last = i == maxLines_ - 1;
        // The last permitted line takes all the remaining text, not just what fits, so that
        // elidedText() can see the overflow and add the ellipsis. With two lines, the second holds
        // everything after the first break.
        QString text = path_.mid(line.textStart(), last ? -1 : line.textLength());
        if (last)
            text = QFontMetrics(font()).elidedText(text, Qt::ElideRight, width);
        lines << text;
    }
    layout.endLayout();
    return lines;
}

int PathLabel::heightForWidth(int width) const
{
    // An empty path has no lines but still takes the height of one.
    return qMax<qsizetype>(1, linesFor(width).size()) * QFontMetrics(font()).lineSpacing();
}

QSize PathLabel::sizeHint() const
{
    return {200, heightForWidth(200)};
}

void PathLabel::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setPen(palette::color(palette::white60));
    const QFontMetrics fm(font());
    // drawText() places the baseline, so the first line sits one ascent down.
    int y = fm.ascent();
    for (const QString& line : linesFor(width())) {
        p.drawText(0, y, line);
        y += fm.lineSpacing();
    }
}

}  // namespace vorka
