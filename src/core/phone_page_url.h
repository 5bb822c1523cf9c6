#pragma once

#include <QString>
#include <QUrl>

namespace vorka {

// The phone page's address from its setting: an http:// or https:// URL with a host, with
// surrounding white space removed; anything else gives an empty URL.
QUrl phonePageUrl(const QString& setting);

// The address a phone opens to join with a code: the page with ?code=<code>, keeping the
// page's other query items and replacing a code it already carries.
QString phonePairingUrl(const QUrl& page, const QString& code);

}  // namespace vorka
