// The studio stage over its controls, wired the way the session controller wires them,
// with a moving test picture in place of the phone's camera.
#include "core/language.h"
#include "link/video_renderer.h"
#include "ui/studio/stage_panel.h"
#include "ui/studio/studio_controls.h"
#include "ui/studio/studio_stage.h"
#include "ui/theme/icons.h"
#include "ui/theme/palette.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLinearGradient>
#include <QPainter>
#include <QTimer>

#include <cmath>
#include <memory>
#include <optional>

using namespace vorka;

namespace {

// A 1280 x 720 picture at 30 frames a second: a room, a green screen, a grey card and a
// face that sways, so the key, the filters and the mirror can be judged.
class PatternSource : public VideoSource {
public:
    // With a layout, frames go out as a decoder's planes, as the phone's frames do.
    // Still: the same picture every frame (screenshots to compare).
    PatternSource(std::optional<YuvLayout> planes, bool still)
        : planes_(planes)
        , still_(still)
    {
        timer_.setInterval(33);
        QObject::connect(&timer_, &QTimer::timeout, [this] { push(); });
        clock_.start();
    }
    void attachVideoSink(std::shared_ptr<FrameSink> sink) override
    {
        sink_ = std::move(sink);
        timer_.start();
    }
    void detachVideoSink() override
    {
        timer_.stop();
        sink_.reset();
    }

private:
    void push()
    {
        const double t = still_ ? 0.0 : clock_.elapsed() / 1000.0;
        QImage frame(1280, 720, QImage::Format_RGB32);
        QPainter p(&frame);
        QLinearGradient room(QPointF(0, 0), QPointF(1280, 720));
        room.setColorAt(0, QColor(70, 60, 90));
        room.setColorAt(1, QColor(180, 140, 110));
        p.fillRect(frame.rect(), room);
        p.fillRect(QRect(0, 0, 512, 720), QColor(0, 200, 60));
        p.fillRect(QRect(640, 90, 256, 180), QColor(128, 128, 128));
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(224, 172, 140));
        p.drawEllipse(QPointF(790 + 120 * std::sin(t), 450), 160, 190);
        p.setBrush(QColor(40, 90, 230));
        p.drawRect(QRectF(std::fmod(t * 200, 1280), 650, 110, 36));
        p.end();
        if (sink_)
            sink_->push(planes_ ? VideoFrame::planarCopy(frame, *planes_) : VideoFrame(frame));
    }

    const std::optional<YuvLayout> planes_;
    const bool still_;
    QTimer timer_;
    QElapsedTimer clock_;
    std::shared_ptr<FrameSink> sink_;
};

// Stores each change of the controls and shows it again, as the session controller does.
class Preview : public QWidget, public StudioEditor {
public:
    Preview(const StudioSettings& start, std::optional<YuvLayout> planes, bool still)
        : studio_(start)
        , stage_(new StagePanel(&renderer_, this))
        , controls_(new StudioControls(*this, this))
    {
        setWindowTitle(QStringLiteral("VORKA studio preview"));
        QPalette pal = palette();
        pal.setColor(QPalette::Window, palette::color(palette::night));
        setPalette(pal);
        setAutoFillBackground(true);
        stage_->setStudio(studio_);
        controls_->setStudio(studio_);
        resize(1100, 860);
        if (still)
            stage_->stage()->freezePhase(0.25);
        renderer_.setSource(std::make_shared<PatternSource>(planes, still));
    }

    void setFilterId(const QString& id) override { change(&StudioSettings::filterId, id); }
    void setBgTreatment(BgTreatment treatment) override { change(&StudioSettings::bgTreatment, treatment); }
    void setBgRemove(bool on) override { change(&StudioSettings::bgRemove, on); }
    void setChromaHue(double hue) override { change(&StudioSettings::chromaHue, hue); }
    void setChromaStrength(double strength) override { change(&StudioSettings::chromaStrength, strength); }
    void setMirror(bool on) override { change(&StudioSettings::mirror, on); }
    void setCornerRadius(double radius) override { change(&StudioSettings::cornerRadius, radius); }
    void setRuleOfThirds(bool on) override { change(&StudioSettings::ruleOfThirds, on); }

protected:
    void resizeEvent(QResizeEvent*) override
    {
        const QRect inner = rect().adjusted(14, 14, -14, -14);
        const int controlsHeight = controls_->heightForWidth(inner.width()) > 0
            ? controls_->heightForWidth(inner.width())
            : controls_->sizeHint().height();
        controls_->setGeometry(inner.left(), inner.bottom() - controlsHeight, inner.width(), controlsHeight);
        stage_->setGeometry(inner.left(), inner.top(), inner.width(), inner.height() - controlsHeight - 10);
    }

private:
    template <typename T> void change(T StudioSettings::*field, T value)
    {
        studio_.*field = value;
        stage_->setStudio(studio_);
        controls_->setStudio(studio_);
    }

    VideoRenderer renderer_;
    StudioSettings studio_;
    StagePanel* stage_;
    StudioControls* controls_;
};

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    loadEmbeddedFonts();
    const QStringList args = app.arguments();
    // --key turns the green key on, --filter ID picks a filter: to look at a pass as it starts.
    // --planes i420|nv12 sends the pattern as a decoder's planes instead of RGB pixels.
    StudioSettings start;
    start.bgRemove = args.contains(QStringLiteral("--key"));
    const int filter = int(args.indexOf(QStringLiteral("--filter")));
    if (filter > 0 && filter + 1 < args.size())
        start.filterId = args.at(filter + 1);
    std::optional<YuvLayout> planes;
    const int planesAt = int(args.indexOf(QStringLiteral("--planes")));
    if (planesAt > 0 && planesAt + 1 < args.size())
        planes = args.at(planesAt + 1) == QLatin1String("nv12") ? YuvLayout::nv12 : YuvLayout::i420;
    const int shot = int(args.indexOf(QStringLiteral("--shot")));
    installInterfaceLanguage(args.contains(QStringLiteral("--en")) ? Language::en : Language::tr);
    Preview preview(start, planes, shot > 0);
    preview.show();
    if (shot > 0 && shot + 1 < args.size()) {
        const QString path = args.at(shot + 1);
        QTimer::singleShot(1200, &app, [&preview, path] { QApplication::exit(preview.grab().save(path) ? 0 : 1); });
    }
    return app.exec();
}
