#include "link/frame_stamp.h"

#include <algorithm>
#include <array>
#include <bit>
#include <chrono>
#include <cstring>

namespace vorka::frame_stamp {

namespace {

constexpr int kChecksumBits = kCells - 2 - kDataBits;

// Cell values, sync cells first.
std::array<bool, kCells> encode(std::uint64_t microseconds)
{
    std::array<bool, kCells> cells {};
    cells[0] = true;
    cells[1] = false;
    const std::uint64_t data = microseconds & kDataMask;
    for (int bit = 0; bit < kDataBits; ++bit)
        cells[2 + bit] = (data >> (kDataBits - 1 - bit)) & 1;
    const int ones = std::popcount(data);
    for (int bit = 0; bit < kChecksumBits; ++bit)
        cells[2 + kDataBits + bit] = (ones >> (kChecksumBits - 1 - bit)) & 1;
    return cells;
}

int cellStart(int cell, int width)
{
    return cell * width / kCells;
}

// The stamp from a picture's brightness (0..255) at a pixel, `at(x, row)`.
template <class Brightness> std::optional<std::uint64_t> readBand(int width, int height, const Brightness& at)
{
    if (width < kCells * 4 || height < 16)
        return std::nullopt;
    const int rows = bandRows(height);
    std::array<bool, kCells> cells {};
    for (int cell = 0; cell < kCells; ++cell) {
        const int begin = cellStart(cell, width);
        const int end = cellStart(cell + 1, width);
        const int x = (begin + end) / 2;
        int sum = 0;
        int count = 0;
        for (int row = rows / 4; row < rows * 3 / 4; ++row) {
            for (int dx = -1; dx <= 1; ++dx) {
                sum += at(x + dx, row);
                ++count;
            }
        }
        cells[cell] = sum / count > 128;
    }
    if (!cells[0] || cells[1])
        return std::nullopt;
    std::uint64_t data = 0;
    for (int bit = 0; bit < kDataBits; ++bit)
        data = (data << 1) | (cells[2 + bit] ? 1 : 0);
    int checksum = 0;
    for (int bit = 0; bit < kChecksumBits; ++bit)
        checksum = (checksum << 1) | (cells[2 + kDataBits + bit] ? 1 : 0);
    if (checksum != std::popcount(data))
        return std::nullopt;
    return data;
}

}  // namespace

int bandRows(int frameHeight)
{
    // Even, so the chroma rows line up; tall enough to survive block-based coding.
    return std::max(16, (frameHeight / 24) & ~1);
}

void drawI420(std::uint8_t* y, int yStride, std::uint8_t* u, int uStride, std::uint8_t* v, int vStride, int width,
    int height, std::uint64_t microseconds)
{
    const auto cells = encode(microseconds);
    const int rows = std::min(bandRows(height), height & ~1);
    for (int row = 0; row < rows; ++row) {
        std::uint8_t* line = y + row * yStride;
        for (int cell = 0; cell < kCells; ++cell) {
            const int begin = cellStart(cell, width);
            const int end = cellStart(cell + 1, width);
            std::memset(line + begin, cells[cell] ? 235 : 16, end - begin);
        }
    }
    for (int row = 0; row < rows / 2; ++row) {
        std::memset(u + row * uStride, 128, (width + 1) / 2);
        std::memset(v + row * vStride, 128, (width + 1) / 2);
    }
}

std::optional<std::uint64_t> read(const VideoFrame& frame)
{
    if (frame.isPlanar()) {
        const YuvPlanes& planes = frame.planes();
        return readBand(
            planes.width, planes.height, [&planes](int x, int row) { return int(planes.y[row * planes.yStride + x]); });
    }
    const QImage& image = frame.image();
    if (image.depth() != 32)
        return std::nullopt;
    return readBand(image.width(), image.height(),
        [&image](int x, int row) { return qGreen(reinterpret_cast<const QRgb*>(image.constScanLine(row))[x]); });
}

std::int64_t ageMicroseconds(std::uint64_t stamp, std::uint64_t now)
{
    const std::uint64_t diff = (now - stamp) & kDataMask;
    // A stamp slightly in the future (clock jitter) reads as a small negative age.
    return diff > kDataMask / 2 ? std::int64_t(diff) - std::int64_t(kDataMask + 1) : std::int64_t(diff);
}

std::uint64_t nowMicroseconds()
{
    using namespace std::chrono;
    return std::uint64_t(duration_cast<microseconds>(system_clock::now().time_since_epoch()).count());
}

}  // namespace vorka::frame_stamp
