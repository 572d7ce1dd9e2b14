/*
 * Redraws one terminal line in place from the counts the caller passes in, with a bar and
 * percentage when the total is known. Updates are throttled by time, while finishing draws
 * regardless and moves to a new line. The rate is the average since construction, not a recent
 * one.
 */
#include "tProgressBar.h"

#include <algorithm>

namespace {

constexpr int kBarWidth = 30;
constexpr auto kRedrawInterval = std::chrono::milliseconds(100);

} // namespace

// Only the pointer events is kept, so its text must outlive the bar.
tProgressBar::tProgressBar(std::FILE* out, u64 total, const char* events)
    : _out(out), _total(total), _events(events), _start(std::chrono::steady_clock::now()),
      _lastDraw(_start)
{}

void tProgressBar::update(u64 samples, u64 overwrites)
{
    const auto now = std::chrono::steady_clock::now();
    // The first update draws at once; later ones within the interval are dropped.
    if (_drawn && now - _lastDraw < kRedrawInterval)
        return;
    _lastDraw = now;
    _draw(samples, overwrites);
}

void tProgressBar::finish(u64 samples, u64 overwrites)
{
    _draw(samples, overwrites);
    std::fputc('\n', _out);
    std::fflush(_out);
}

void tProgressBar::_draw(u64 samples, u64 overwrites)
{
    _drawn = true;
    const f64 seconds =
        std::chrono::duration<f64>(std::chrono::steady_clock::now() - _start).count();
    const f64 rate = seconds > 0.0 ? static_cast<f64>(samples) / seconds : 0.0;
    std::fputs("\r\033[K", _out); // back to the line's start, and clear it
    if (_total > 0) {
        // Capped at 1 so that extra samples can't overfill the bar. 50 of 200 gives 0.25: 7 of 30
        // cells, rounded down, and 25%.
        const f64 done = std::min(1.0, static_cast<f64>(samples) / static_cast<f64>(_total));
        const int filled = static_cast<int>(done * kBarWidth);
        std::fputc('[', _out);
        for (int i = 0; i < kBarWidth; ++i)
            std::fputc(i < filled ? '#' : '.', _out);
        std::fprintf(_out, "] %3d%% %llu/%llu samples", static_cast<int>(done * 100.0),
                     static_cast<unsigned long long>(samples),
                     static_cast<unsigned long long>(_total));
    } else {
        std::fprintf(_out, "%llu samples", static_cast<unsigned long long>(samples));
    }
    std::fprintf(_out, ", %.0f S/s, %llu %s", rate, static_cast<unsigned long long>(overwrites),
                 _events);
    std::fflush(_out);
}
