#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace vorka::gst {

// A receive-only transceiver to create before the offer is applied, so that webrtcbin
// answers with a codec this machine can depayload and decode.
struct PlannedTransceiver {
    int mline = 0;
    QString kind;        // "video" or "audio"
    QString caps;        // codec preferences, in the offer's order
    QStringList codecs;  // encoding names kept
};

struct AnswerPlan {
    QList<PlannedTransceiver> transceivers;
    QStringList mids;  // "mid" of each m-line, by index (empty when absent)
};

// Video codecs this machine can depayload and decode (upper case encoding names).
QStringList decodableVideoCodecs();

// Reads the phone's offer. Throws std::invalid_argument with a readable text when the
// offer cannot be used: not SDP, no video, or no video codec in `decodable`.
AnswerPlan planAnswer(const QByteArray& offerSdp, const QStringList& decodable);

}  // namespace vorka::gst
