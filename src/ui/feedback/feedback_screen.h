#pragma once

#include "core/feedback_body.h"
#include "core/language.h"
#include "core/settings.h"
#include "ui/feedback/feedback_post.h"

#include <QCoroTask>
#include <QList>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class QToolButton;

namespace vorka {

class AuroraBackground;
class SectionLabel;

// The full-window feedback form: stars, topic, comment and contact, sent to the feedback
// server as one JSON document. Its outcome is told by a toast at the bottom of the window;
// a failed send keeps everything the user entered. The back arrow closes (deletes) it.
class FeedbackScreen : public QWidget {
    Q_OBJECT
public:
    struct Options {
        QUrl url;
        int headLimitMs = kFeedbackHeadLimitMs;
        int connectLimitMs = kFeedbackConnectLimitMs;
        // How an https:// server's certificate is checked; empty: Qt's default configuration.
        std::optional<QSslConfiguration> tls;
    };
    // The feedback URL of the settings, its certificate check and the usual time limits.
    static Options optionsFor(const Settings& settings);

    FeedbackScreen(QString app, Options options, QWidget* parent = nullptr);

    int rating() const { return rating_; }
    QString category() const { return category_; }
    bool sending() const { return sending_; }

    QToolButton* backButton() const { return back_; }
    QToolButton* star(int k) const { return stars_.value(k - 1); }
    QComboBox* topicPicker() const { return topic_; }
    QPlainTextEdit* commentField() const { return comment_; }
    QLineEdit* contactField() const { return contact_; }
    QPushButton* sendButton() const { return send_; }

    // Validates the form, sends it and reports the outcome (the send button's action).
    void submit();

signals:
    void sendingChanged(bool sending);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    static QCoro::Task<> send(QPointer<FeedbackScreen> screen, Options options, QByteArray body);
    void finishSend(const QString& error);
    void setRating(int rating);
    void setSending(bool sending);
    void refreshSendIcon();
    void resetForm();

    QString app_;
    Options options_;
    int rating_ = 5;
    QString category_ = QStringLiteral("general");
    bool sending_ = false;
    int spinnerStep_ = 0;
    QTimer spinner_;

    AuroraBackground* background_;
    QScrollArea* scroll_;
    QToolButton* back_;
    QList<QToolButton*> stars_;
    QComboBox* topic_;
    QPlainTextEdit* comment_;
    QLineEdit* contact_;
    QPushButton* send_;
};

}  // namespace vorka
