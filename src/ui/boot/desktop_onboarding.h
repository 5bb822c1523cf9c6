#pragma once

#include "core/language.h"
#include "ui/widgets/language_pills.h"

#include <QList>
#include <QWidget>

class QLabel;
class QPushButton;
class QToolButton;

namespace vorka {

class AuroraBackground;
class LangPill;
class PageMarks;
class Pager;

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
    LangPill* pill(const Language& language) const { return pills_->pill(language); }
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
    class Page;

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
    LanguagePills* pills_;
    Pager* pager_;
    QList<Page*> pages_;
    PageMarks* marks_;
    QPushButton* back_;
    QPushButton* next_;
    QToolButton* copy_;
};

}  // namespace vorka
