// vorka-screen-stamp: glass to glass at the screen. The simulated phone (--timestamp) draws
// its capture time into the top rows of every picture; this reads it back from the X
// server's own pixels, where the app's window put the camera, so the figure holds
// everything after the capture: encoding, the network, decoding, the app's conversion, its
// repaint and the flush to the screen. It polls a band of the screen every --interval-ms and
// counts each new stamp once, at the first poll that sees it (so it reads up to one interval
// late: half of one on average, printed beside the figures).
//
//   vorka-screen-stamp --rect X,Y,W,H --seconds 10 [--interval-ms 2]
//
// X,Y,W,H is the camera picture on the screen (the app's "camera-rect" timing mark). Prints
// one line: "samples=N median_ms=M p95_ms=P interval_ms=I"; exit status 1 when no stamp was
// seen.
#include "link/frame_stamp.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QRegularExpression>
#include <QThread>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

using namespace vorka;

namespace {

struct ScreenBand {
    xcb_connection_t* connection = nullptr;
    xcb_window_t root = 0;
    QRect rect;
};

// The camera picture's top rows as the screen shows them, the rest of its height black:
// enough for the stamp reader, which looks only at the band.
std::optional<QImage> grabBand(const ScreenBand& screen, int bandRows)
{
    const QRect& r = screen.rect;
    xcb_get_image_cookie_t cookie = xcb_get_image(screen.connection, XCB_IMAGE_FORMAT_Z_PIXMAP, screen.root,
        std::int16_t(r.x()), std::int16_t(r.y()), std::uint16_t(r.width()), std::uint16_t(bandRows), ~0u);
    std::unique_ptr<xcb_get_image_reply_t, decltype(&std::free)> reply(
        xcb_get_image_reply(screen.connection, cookie, nullptr), &std::free);
    if (!reply)
        return std::nullopt;
    const int length = xcb_get_image_data_length(reply.get());
    // 24-bit visuals come as 32 bits a pixel (BGRX), which is QImage's RGB32.
    if (length < r.width() * bandRows * 4)
        return std::nullopt;
    QImage picture(r.size(), QImage::Format_RGB32);
    picture.fill(Qt::black);
    const std::uint8_t* data = xcb_get_image_data(reply.get());
    const int stride = length / bandRows;
    for (int row = 0; row < bandRows; ++row)
        std::memcpy(picture.scanLine(row), data + row * stride, size_t(r.width()) * 4);
    return picture;
}

double percentile(std::vector<double> values, double p)
{
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, size_t(p * double(values.size() - 1) + 0.5))];
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addOption({"rect", "The camera picture on the screen, X,Y,W,H.", "rect"});
    parser.addOption({"seconds", "How long to watch.", "seconds", "10"});
    parser.addOption({"interval-ms", "Time between two looks at the screen.", "ms", "2"});
    parser.process(app);
    const auto match
        = QRegularExpression(QStringLiteral("^(-?\\d+),(-?\\d+),(\\d+),(\\d+)$")).match(parser.value("rect"));
    if (!match.hasMatch()) {
        std::fprintf(stderr, "vorka-screen-stamp: --rect must look like 100,80,900,506\n");
        return 64;
    }
    ScreenBand screen;
    screen.rect = QRect(
        match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt(), match.captured(4).toInt());
    int screenNumber = 0;
    screen.connection = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(screen.connection)) {
        std::fprintf(stderr, "vorka-screen-stamp: cannot reach the X display\n");
        return 69;
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(screen.connection));
    for (int i = 0; i < screenNumber && screens.rem; ++i)
        xcb_screen_next(&screens);
    screen.root = screens.data->root;

    // A little more than the band, so that scaling cannot cut its lower rows off.
    const int bandRows = std::min(screen.rect.height(), frame_stamp::bandRows(screen.rect.height()) + 4);
    const int intervalMs = std::max(0, parser.value("interval-ms").toInt());
    const qint64 watchMs = qint64(parser.value("seconds").toDouble() * 1000);
    std::vector<double> ages;
    std::optional<std::uint64_t> last;
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < watchMs) {
        if (const auto band = grabBand(screen, bandRows)) {
            const auto stamp = frame_stamp::read(*band);
            const std::uint64_t now = frame_stamp::nowMicroseconds();
            if (stamp && stamp != last) {
                ages.push_back(double(frame_stamp::ageMicroseconds(*stamp, now)) / 1000.0);
                last = stamp;
            }
        }
        QThread::msleep(intervalMs);
    }
    xcb_disconnect(screen.connection);
    if (ages.empty()) {
        std::printf("samples=0\n");
        return 1;
    }
    std::printf("samples=%zu median_ms=%.1f p95_ms=%.1f interval_ms=%d\n", ages.size(), percentile(ages, 0.5),
        percentile(ages, 0.95), intervalMs);
    return 0;
}
