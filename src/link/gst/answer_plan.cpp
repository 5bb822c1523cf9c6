#include "link/gst/answer_plan.h"

#include "link/gst/gst_handles.h"
#include "link/gst/receive_branch.h"

#include <QRegularExpression>

#include <algorithm>
#include <stdexcept>

namespace vorka::gst {

namespace {

const char kTransportCcUri[] = "http://www.ietf.org/id/draft-holmer-rmcat-transport-wide-cc-extensions-01";

bool hasElement(const char* name)
{
    GstElementFactory* factory = gst_element_factory_find(name);
    if (!factory)
        return false;
    gst_object_unref(factory);
    return true;
}

// Payload types that carry no media of their own.
bool isAuxiliary(const QString& encoding)
{
    static const QStringList names {"RTX", "RED", "ULPFEC", "FLEXFEC-03", "CN", "TELEPHONE-EVENT"};
    return names.contains(encoding);
}

// The transport-cc header extension of the m-line as caps fields ("extmap-N").
QList<QPair<QString, QString>> transportCcExtmaps(const GstSDPMedia* media)
{
    QList<QPair<QString, QString>> found;
    static const QRegularExpression extmap(QStringLiteral(R"(^(\d+)(?:/\S+)?\s+(\S+))"));
    for (guint i = 0; i < gst_sdp_media_attributes_len(media); ++i) {
        const GstSDPAttribute* attribute = gst_sdp_media_get_attribute(media, i);
        if (g_strcmp0(attribute->key, "extmap") != 0 || !attribute->value)
            continue;
        const auto match = extmap.match(QString::fromUtf8(attribute->value));
        if (match.hasMatch() && match.captured(2) == QLatin1String(kTransportCcUri))
            found.append({QStringLiteral("extmap-") + match.captured(1), match.captured(2)});
    }
    return found;
}

// One caps structure per kept payload type, in the offer's order.
PlannedTransceiver planMedia(
    const GstSDPMedia* media, int mline, const QString& kind, const QStringList* decodable, QStringList& offered)
{
    PlannedTransceiver planned;
    planned.mline = mline;
    planned.kind = kind;
    CapsPtr caps = CapsPtr::adopt(gst_caps_new_empty());
    const auto extmaps = kind == QLatin1String("video") ? transportCcExtmaps(media) : QList<QPair<QString, QString>> {};
    for (guint i = 0; i < gst_sdp_media_formats_len(media); ++i) {
        const int pt = QByteArray(gst_sdp_media_get_format(media, i)).toInt();
        CapsPtr format = CapsPtr::adopt(gst_sdp_media_get_caps_from_media(media, pt));
        if (!format || gst_caps_is_empty(format.get()))
            continue;
        format = CapsPtr::adopt(gst_caps_make_writable(format.release()));
        GstStructure* structure = gst_caps_get_structure(format.get(), 0);
        const QString encoding = QString::fromUtf8(gst_structure_get_string(structure, "encoding-name")).toUpper();
        if (isAuxiliary(encoding))
            continue;
        if (!offered.contains(encoding))
            offered.append(encoding);
        if (decodable && !decodable->contains(encoding))
            continue;
        gst_structure_set_name(structure, "application/x-rtp");
        for (const auto& [field, uri] : extmaps)
            gst_structure_set(structure, field.toUtf8().constData(), G_TYPE_STRING, uri.toUtf8().constData(), nullptr);
        if (!planned.codecs.contains(encoding))
            planned.codecs.append(encoding);
        gst_caps_append(caps.get(), format.release());
    }
    TextPtr text = TextPtr::adopt(gst_caps_to_string(caps.get()));
    planned.caps = QString::fromUtf8(text.get());
    return planned;
}

}  // namespace

QStringList decodableVideoCodecs()
{
    QStringList codecs;
    for (const QString encoding : {QStringLiteral("VP8"), QStringLiteral("VP9"), QStringLiteral("H264")}) {
        const VideoCodecElements elements = videoCodecElements(encoding);
        if (std::all_of(elements.unpacking.begin(), elements.unpacking.end(), hasElement)
            && std::any_of(elements.decoders.begin(), elements.decoders.end(), hasElement))
            codecs << encoding;
    }
    return codecs;
}

AnswerPlan planAnswer(const QByteArray& offerSdp, const QStringList& decodable)
{
    SdpMessagePtr message = parseSdp(offerSdp);
    if (!message || gst_sdp_message_medias_len(message.get()) == 0)
        throw std::invalid_argument("The offer is not a valid SDP session description");
    AnswerPlan plan;
    QStringList offeredVideo;
    bool hasVideo = false;
    for (guint i = 0; i < gst_sdp_message_medias_len(message.get()); ++i) {
        const GstSDPMedia* media = gst_sdp_message_get_media(message.get(), i);
        plan.mids.append(QString::fromUtf8(gst_sdp_media_get_attribute_val(media, "mid")));
        if (gst_sdp_media_get_port(media) == 0)
            continue;  // rejected or stopped m-line
        const QString kind = QString::fromUtf8(gst_sdp_media_get_media(media));
        if (kind == QLatin1String("video")) {
            hasVideo = true;
            PlannedTransceiver video = planMedia(media, int(i), kind, &decodable, offeredVideo);
            if (!video.codecs.isEmpty())
                plan.transceivers.append(video);
        } else if (kind == QLatin1String("audio")) {
            QStringList offeredAudio;
            PlannedTransceiver audio = planMedia(media, int(i), kind, nullptr, offeredAudio);
            if (!audio.codecs.isEmpty())
                plan.transceivers.append(audio);
        }
    }
    if (!hasVideo)
        throw std::invalid_argument("The offer carries no video");
    const bool anyVideo = std::any_of(plan.transceivers.begin(), plan.transceivers.end(),
        [](const PlannedTransceiver& t) { return t.kind == QLatin1String("video"); });
    if (!anyVideo)
        throw std::invalid_argument(QStringLiteral("No video codec in the offer can be decoded here (offered: %1)")
                                        .arg(offeredVideo.isEmpty() ? QStringLiteral("none") : offeredVideo.join(", "))
                                        .toStdString());
    return plan;
}

}  // namespace vorka::gst
