#pragma once

#include "link/gst/gst_handles.h"

#include <QString>

#include <coroutine>
#include <memory>
#include <stdexcept>

namespace vorka::gst {

// The outcome of a webrtcbin promise, filled on the UI thread. A coroutine awaits it
// with ReplyAwaiter; the owner fails every outstanding reply when it closes, so no
// awaiting coroutine is left hanging.
struct ReplyState {
    bool done = false;
    StructurePtr reply;
    QString error;
    std::coroutine_handle<> waiter;

    // UI thread.
    void complete(StructurePtr value, QString failure)
    {
        if (done)
            return;
        done = true;
        reply = std::move(value);
        error = std::move(failure);
        if (auto resume = std::exchange(waiter, nullptr))
            resume.resume();
    }
};

struct ReplyAwaiter {
    std::shared_ptr<ReplyState> state;
    bool await_ready() const noexcept { return state->done; }
    void await_suspend(std::coroutine_handle<> waiter) { state->waiter = waiter; }
    StructurePtr await_resume()
    {
        if (!state->error.isEmpty())
            throw std::runtime_error(state->error.toStdString());
        return std::move(state->reply);
    }
};

// The error a webrtcbin promise replied with, or an empty text.
inline QString replyError(const GstStructure* reply)
{
    if (!reply || !gst_structure_has_field(reply, "error"))
        return {};
    GError* error = nullptr;
    gst_structure_get(reply, "error", G_TYPE_ERROR, &error, nullptr);
    ErrorPtr owned = ErrorPtr::adopt(error);
    return owned ? QString::fromUtf8(owned.get()->message) : QStringLiteral("unknown WebRTC error");
}

}  // namespace vorka::gst
