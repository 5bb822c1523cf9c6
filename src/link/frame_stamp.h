#pragma once

#include "link/video_frame.h"

#include <cstdint>
#include <optional>

namespace vorka {

// A capture time carried inside the picture itself, so that it survives any codec: a
// band of black and white cells across the top rows of the frame (sync cells white,
// black; 40 bits of the capture time in microseconds, most significant first; 6 bits
// counting the set data bits). The phone simulator draws it; the host reads it back
// from the decoded frame to measure glass-to-glass latency on one machine.
namespace frame_stamp {

constexpr int kCells = 48;
constexpr int kDataBits = 40;
constexpr std::uint64_t kDataMask = (std::uint64_t(1) << kDataBits) - 1;

// Height in rows of the band for a frame of the given height.
int bandRows(int frameHeight);

// Draws the stamp into planar 8-bit YUV (I420) memory.
void drawI420(std::uint8_t* y, int yStride, std::uint8_t* u, int uStride, std::uint8_t* v, int vStride, int width,
    int height, std::uint64_t microseconds);

// Reads the stamp from a decoded frame (its luma, or the green of RGB pixels); nothing when
// the band is missing or damaged.
std::optional<std::uint64_t> read(const VideoFrame& frame);

// Microseconds between a stamp and `nowMicroseconds`, across the 40-bit wrap (about 12 days).
std::int64_t ageMicroseconds(std::uint64_t stamp, std::uint64_t nowMicroseconds);

// The clock both sides use: wall-clock microseconds (same machine).
std::uint64_t nowMicroseconds();

}  // namespace frame_stamp

}  // namespace vorka
