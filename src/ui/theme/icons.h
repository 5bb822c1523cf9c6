#pragma once

#include <QFont>
#include <QString>

namespace vorka {

// The Material icon font embedded in the app. Icons are named as in the Material set
// ("content_copy_rounded", "key_rounded"); the embedded font draws them by ligature.
QFont iconFont(int pixelSize);
// The ligature text that draws the named icon with iconFont().
QString iconText(const QString& name);
// Registers the resources compiled into the app (fonts, images); safe to call repeatedly.
void registerResources();
// Registers the embedded fonts once; safe to call repeatedly.
void loadEmbeddedFonts();

}  // namespace vorka
