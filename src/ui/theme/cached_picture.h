#pragma once

#include <QSize>
#include <QtGlobal>

namespace vorka {

// Whether a cached image or pixmap can still be drawn as it is: it was made for this
// device pixel ratio (a window moved to another screen needs it made again).
template <typename Picture> bool cacheFits(const Picture& cached, qreal dpr)
{
    return !cached.isNull() && cached.devicePixelRatio() == dpr;
}

// The same, for a cache that must also have exactly this size in device pixels.
template <typename Picture> bool cacheFits(const Picture& cached, QSize deviceSize, qreal dpr)
{
    return cached.size() == deviceSize && cached.devicePixelRatio() == dpr;
}

}  // namespace vorka
