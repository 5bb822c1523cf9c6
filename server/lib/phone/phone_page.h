#pragma once

#include "http/http_message.h"

#include <optional>

namespace vorka::server {

// The camera page for phone browsers: /phone and its few static files, built into the server.
class PhonePage {
public:
    PhonePage();

    // The answer for a request under /phone, or nothing when the path is not the page's.
    std::optional<HttpResponse> handle(const HttpRequest& request) const;
};

}  // namespace vorka::server
