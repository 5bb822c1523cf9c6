#pragma once

#include <QWidget>

namespace vorka {

// The small upper-case caption with an icon at the head of a card.
class SectionLabel : public QWidget {
    Q_OBJECT
public:
    SectionLabel(QString label, QString icon, QWidget* parent = nullptr);

    void setLabel(const QString& label);
    QString shownText() const { return label_.toUpper(); }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    static QFont labelFont();

    QString label_;
    QString icon_;
};

}  // namespace vorka
