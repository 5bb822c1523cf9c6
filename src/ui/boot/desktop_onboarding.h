#pragma once

#include "core/language.h"

#include <QList>
#include <QVariantAnimation>
#include <QWidget>

class QLabel;
class QPushButton;
class QToolButton;

namespace vorka {

class AuroraBackground;
class DesktopPage;
class LangPill;
class LookAnimation;

// Three thin pill-shaped bars: bar k is cyan up to the current page and white 24 %
// after it, each change of colour eased over 150 ms.
class PageMarks : public QWidget {
    Q_OBJECT
public:
    explicit PageMarks(QWidget* parent = nullptr);

    void setCurrent(int index);
    QColor barColor(int bar) const;
    QSize sizeHint() const override;

    static constexpr int kFadeMs = 150;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QList<LookAnimation*> bars_;
};

// A horizontal pager: one page fills the view at a time, moved by an eased slide. It
// reports the current page when the slide passes the half-way point, as a swipe would.
class Pager : public QWidget {
    Q_OBJECT
public:
    explicit Pager(QWidget* parent = nullptr);

    void addPage(QWidget* page);
    int current() const { return current_; }
    double offset() const { return offset_; }
    bool moving() const { return slide_.state() == QAbstractAnimation::Running; }
    // The length of the last eased slide, and its curve.
    int lastMoveMs() const { return slide_.duration(); }
    QEasingCurve moveCurve() const { return slide_.easingCurve(); }
    // Slides to a page over the time, with the ease-out cubic curve.
    void moveTo(int page, int durationMs);

signals:
    void currentChanged(int page);
    void moveFinished();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void setOffset(double offset);

    QList<QWidget*> pages_;
    double offset_ = 0;
    int current_ = 0;
    QVariantAnimation slide_;
};

// The first-run guide: three pages (quick start, connection steps, the download address)
// with the language switch, page marks and back/next buttons. The language chosen here
// shows at once and is handed back through `finished`, each time the last page's button
// is pressed.
class DesktopOnboarding : public QWidget {
    Q_OBJECT
public:
    // downloadUrl: where the phone app is downloaded, shown and copied on the third page.
    DesktopOnboarding(Language language, QString downloadUrl, QWidget* parent = nullptr);

    static constexpr int kNextMs = 260;
    static constexpr int kBackMs = 200;

    Language language() const { return lang_; }
    int index() const { return index_; }
    Pager* pager() const { return pager_; }
    PageMarks* marks() const { return marks_; }
    QPushButton* backButton() const { return back_; }
    QPushButton* nextButton() const { return next_; }
    QToolButton* copyButton() const { return copy_; }
    LangPill* pill(Language language) const { return language == Language::tr ? trPill_ : enPill_; }
    QString pageTitle(int page) const;
    QString downloadUrl() const { return url_; }

    void next();
    void back();

signals:
    void finished(Language language);

protected:
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void choose(Language language);
    void retranslate();
    void setIndex(int index);
    void copyUrl();

    Language lang_;
    int index_ = 0;
    QString url_;
    AuroraBackground* background_;
    QWidget* column_;
    QLabel* caption_;
    LangPill* trPill_;
    LangPill* enPill_;
    Pager* pager_;
    QList<DesktopPage*> pages_;
    PageMarks* marks_;
    QPushButton* back_;
    QPushButton* next_;
    QToolButton* copy_;
};

}  // namespace vorka
