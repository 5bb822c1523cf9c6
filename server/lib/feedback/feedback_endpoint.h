#pragma once

#include "feedback/feedback_store.h"
#include "http/http_message.h"

namespace vorka::server {

// Answers POST /feedback: a JSON feedback document is checked and appended to the store.
class FeedbackEndpoint {
public:
    explicit FeedbackEndpoint(FeedbackStore& store);

    HttpResponse handle(const HttpRequest& request);

private:
    FeedbackStore& store_;
};

}  // namespace vorka::server
