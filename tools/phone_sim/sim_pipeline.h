#pragma once

#include <QSize>
#include <QString>

#include <gst/gst.h>

namespace vorka::sim {

struct PipelineOptions {
    QString source = QStringLiteral("test");  // test, v4l2:/dev/videoN, file:PATH
    QString codec = QStringLiteral("vp8");    // vp8, h264
    bool audio = false;
    QSize size {1280, 720};
    int fps = 30;
    int keyframeInterval = 60;  // frames; the host may ask for one sooner
    bool timestamp = false;
};

// Builds the sending pipeline: source, scaling to the requested size and rate, the
// optional capture-time stamp, a valve for pausing, encoder, payloader and a webrtcbin named "webrtc".
// Returns nullptr and sets `error` when something is missing.
GstElement* buildSendPipeline(const PipelineOptions& options, QString& error);

// Stops the camera's frames before the encoder (nothing is encoded or sent), or lets them
// through again starting with a keyframe.
void setSending(GstElement* pipeline, bool on);

}  // namespace vorka::sim
