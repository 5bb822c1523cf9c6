/*
 * Answers requests under /phone from files compiled into the program. handle() maps the path to a
 * bare file name, then checks the method, then reads the resource, and only a successful answer
 * gets the page's headers. A path outside /phone yields nothing, which leaves the request to the
 * caller.
 */
#include "phone/phone_page.h"

#include <QFile>
#include <QRegularExpression>

// Resources of a static library are only linked in when something names them.
static void initPhonePageResources()
{
    // Q_INIT_RESOURCE declares an external function, so it has to be expanded outside any
    // namespace.
    Q_INIT_RESOURCE(phone_page);
}

namespace vorka::server {

namespace {

const QByteArray pagePath = "/phone";

// The answer also carries nosniff, so the browser goes by this type and does not guess: a module
// script, for one, runs only under a JavaScript type. An ending that is not listed gives
// application/octet-stream.
QByteArray contentTypeOf(const QString& name)
{
    if (name.endsWith(QLatin1String(".html")))
        return "text/html; charset=utf-8";
    if (name.endsWith(QLatin1String(".css")))
        return "text/css; charset=utf-8";
    if (name.endsWith(QLatin1String(".mjs")))
        return "text/javascript; charset=utf-8";
    if (name.endsWith(QLatin1String(".svg")))
        return "image/svg+xml";
    if (name.endsWith(QLatin1String(".png")))
        return "image/png";
    if (name.endsWith(QLatin1String(".webmanifest")))
        return "application/manifest+json";
    return "application/octet-stream";
}

void addPageHeaders(HttpResponse& response)
{
    // no-cache lets a browser store the files but makes it check with the server before each
    // reuse.
    const QList<QPair<QByteArray, QByteArray>> headers {
        {"Cache-Control", "no-cache"},
        {"X-Content-Type-Options", "nosniff"},
        {"Referrer-Policy", "no-referrer"},
        {"Content-Security-Policy",
            "default-src 'self'; connect-src 'self'; manifest-src 'self'; media-src 'self' blob: mediastream:; "
            "img-src 'self' data:; "
            "object-src 'none'; base-uri 'none'; form-action 'self'; frame-ancestors 'none'"},
        {"Permissions-Policy", "camera=(self), microphone=(), geolocation=()"},
    };
    response.extraHeaders.append(headers);
}

}  // namespace

PhonePage::PhonePage()
{
    initPhonePageResources();
}

std::optional<HttpResponse> PhonePage::handle(const HttpRequest& request) const
{
    const QByteArray& path = request.head.path;
    QString name;
    // "/phone" and "/phone/" both mean index.html, "/phone/app.mjs" asks for app.mjs, and
    // "/phonebook" matches neither branch.
    if (path == pagePath || path == pagePath + '/') {
        name = QStringLiteral("index.html");
    } else if (path.startsWith(pagePath + '/')) {
        // Only plain file names: nothing in a request can reach outside the page's folder.
        static const QRegularExpression fileName(QStringLiteral("^[a-z][a-z0-9_]*\\.[a-z]+$"));
        name = QString::fromLatin1(path.mid(pagePath.size() + 1));
        if (!fileName.match(name).hasMatch())
            return HttpResponse::error(404, QStringLiteral("no such file"));
    } else {
        return std::nullopt;
    }
    // The name is checked first, so a POST to a malformed name gets 404, while a POST to a
    // well-formed one gets 405 whether or not the file exists.
    if (request.head.method != "GET") {
        HttpResponse response = HttpResponse::error(405, QStringLiteral("the page takes GET only"));
        response.extraHeaders.append(qMakePair(QByteArray("Allow"), QByteArray("GET")));
        return response;
    }
    QFile file(QStringLiteral(":/phone/") + name);
    if (!file.open(QIODevice::ReadOnly))
        return HttpResponse::error(404, QStringLiteral("no such file"));
    HttpResponse response;
    response.body = file.readAll();
    response.contentType = contentTypeOf(name);
    addPageHeaders(response);
    return response;
}

}  // namespace vorka::server
