/*
 * Supplies the encoder's program name on Windows, without a folder.
 */
#include "core/settings.h"

namespace vorka {

QString defaultEncoderProgram()
{
    return QStringLiteral("ffmpeg.exe");
}

}  // namespace vorka
