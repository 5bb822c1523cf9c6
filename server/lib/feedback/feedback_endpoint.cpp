#include "feedback/feedback_endpoint.h"

#include "feedback/feedback_validator.h"
#include "json/strict_json.h"

#include "core/log_categories.h"

namespace vorka::server {

FeedbackEndpoint::FeedbackEndpoint(FeedbackStore& store)
    : store_(store)
{
}

HttpResponse FeedbackEndpoint::handle(const HttpRequest& request)
{
    if (request.head.method != "POST") {
        HttpResponse response = HttpResponse::error(405, QStringLiteral("use POST"));
        response.extraHeaders.append(qMakePair(QByteArray("Allow"), QByteArray("POST")));
        return response;
    }
    if (!FeedbackValidator::isJsonContentType(request.head.header("content-type")))
        return HttpResponse::error(415, QStringLiteral("Content-Type must be application/json; charset=utf-8"));
    // Escapes JSON does not define and members given twice would be read differently by
    // different readers of the stored file: such text is not taken as JSON at all.
    if (const QString problem = strictJsonProblem(request.body); !problem.isEmpty())
        return HttpResponse::error(400, QStringLiteral("body is not JSON: %1").arg(problem));
    const FeedbackValidator::Result result = FeedbackValidator::validate(request.body);
    if (!result.isValid())
        return HttpResponse::error(400, result.error);
    QString error;
    if (!store_.append(result.line, &error)) {
        qCWarning(lcServer).noquote() << "cannot store feedback in" << store_.path() << ":" << error;
        return HttpResponse::error(500, QStringLiteral("feedback could not be stored"));
    }
    HttpResponse response;
    response.status = 201;
    response.body = R"({"ok":true})";
    return response;
}

}  // namespace vorka::server
