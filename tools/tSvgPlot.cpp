/*
 * Collects sample blocks into a bounded list of points and draws them as SVG text. add() keeps
 * every _step-th sample and, when the list grows too long, has _thin() halve it and double the
 * step. render() works out the extent of the kept points, maps time and value to image coordinates
 * and appends axes, curves and legend to one string. write() renders and stores that string, so
 * blocks must be added before it is called.
 */
#include "tSvgPlot.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

constexpr f64 kWidth = 960.0;
constexpr f64 kHeight = 540.0;
constexpr f64 kLeft = 80.0;
// The right margin is wide because the legend is drawn in it.
constexpr f64 kRight = 150.0;
constexpr f64 kTop = 30.0;
constexpr f64 kBottom = 60.0;
constexpr int kTicks = 5;
constexpr const char* kColours[] = {"#1f77b4", "#d62728", "#2ca02c", "#ff7f0e",
                                    "#9467bd", "#8c564b", "#e377c2", "#17becf"};

std::string format(const char* pattern, f64 a, f64 b = 0.0)
{
    // snprintf cuts longer text to 63 characters. The pattern may use one or two f64 conversions;
    // with one, b is ignored.
    char text[64];
    std::snprintf(text, sizeof text, pattern, a, b);
    return text;
}

// A span that is never empty, so that a constant signal is drawn through the middle.
void widen(f64& low, f64& high)
{
    if (high > low)
        return;
    // Render divides by high - low, so equal ends must be moved apart: 5 and 5 become 4.5 and 5.5,
    // while 0 and 0 become -1 and 1.
    const f64 pad = low == 0.0 ? 1.0 : std::fabs(low) * 0.1;
    low -= pad;
    high += pad;
}

} // namespace

tSvgPlot::tSvgPlot(u32 channelCount, std::string unit)
    : _channelCount(channelCount), _unit(std::move(unit))
{}

void tSvgPlot::add(const tSampleBlock& block)
{
    // _seen runs on across calls, so the spacing of kept samples does not restart with each block.
    for (u32 r = 0; r < block.count; ++r, ++_seen) {
        if (_seen % _step != 0)
            continue;
        tPoint point{block.timeOf(r), std::vector<f64>(_channelCount)};
        for (u32 c = 0; c < _channelCount; ++c)
            point.values[c] = block.value(r, c);
        _points.push_back(std::move(point));
        // Point i is always sample i * _step. The 4097th point triggers thinning, which leaves
        // 2049 points, from samples 0, 2, up to 4096; the next one kept is sample 4098, in line
        // with the doubled step.
        if (_points.size() > kMaximumPoints)
            _thin();
    }
}

void tSvgPlot::_thin()
{
    std::size_t kept = 0;
    for (std::size_t i = 0; i < _points.size(); i += 2, ++kept) {
        if (kept != i) // a vector moved onto itself is left empty
            _points[kept] = std::move(_points[i]);
    }
    // Drops the tail, whose points have been moved from or are no longer wanted.
    _points.resize(kept);
    _step *= 2;
}

std::string tSvgPlot::render() const
{
    f64 t0 = 0.0;
    f64 t1 = 1.0;
    f64 low = 0.0;
    f64 high = 0.0;
    bool any = false;
    for (const tPoint& point : _points) {
        for (f64 value : point.values) {
            // One infinite or NaN value would spoil the scale for all channels, so only finite
            // ones set the limits. If there are none, low and high stay 0 and widen makes them -1
            // and 1.
            if (!std::isfinite(value))
                continue;
            low = any ? std::min(low, value) : value;
            high = any ? std::max(high, value) : value;
            any = true;
        }
    }
    // The first and last points are taken as the time limits, which holds only if blocks were
    // added in time order.
    if (!_points.empty()) {
        t0 = _points.front().time;
        t1 = _points.back().time;
    }
    widen(t0, t1);
    widen(low, high);
    const f64 plotWidth = kWidth - kLeft - kRight;
    const f64 plotHeight = kHeight - kTop - kBottom;
    auto x = [&](f64 t) { return kLeft + (t - t0) / (t1 - t0) * plotWidth; };
    // SVG's y grows downwards, so high maps to the top edge. With a plot 730 wide and 450 high,
    // high is drawn at y 30 and low at y 480, while t0 and t1 fall at x 80 and 810.
    auto y = [&](f64 v) { return kTop + (high - v) / (high - low) * plotHeight; };

    std::string svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    svg += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + format("%.0f", kWidth) +
           "\" height=\"" + format("%.0f", kHeight) + "\" viewBox=\"0 0 " +
           format("%.0f %.0f", kWidth, kHeight) +
           "\" font-family=\"sans-serif\" font-size=\"12\">\n";
    svg += "<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n";
    // Axes, ticks and labels.
    svg += "<g stroke=\"black\" fill=\"none\">\n";
    svg += "<line x1=\"" + format("%.1f", kLeft) + "\" y1=\"" + format("%.1f", kTop + plotHeight) +
           "\" x2=\"" + format("%.1f", kLeft + plotWidth) + "\" y2=\"" +
           format("%.1f", kTop + plotHeight) + "\"/>\n";
    svg += "<line x1=\"" + format("%.1f", kLeft) + "\" y1=\"" + format("%.1f", kTop) + "\" x2=\"" +
           format("%.1f", kLeft) + "\" y2=\"" + format("%.1f", kTop + plotHeight) + "\"/>\n";
    svg += "</g>\n<g fill=\"black\">\n";
    // Both ends are included, so kTicks intervals give six ticks on each axis.
    for (int i = 0; i <= kTicks; ++i) {
        const f64 t = t0 + (t1 - t0) * i / kTicks;
        const f64 v = low + (high - low) * i / kTicks;
        svg += "<line stroke=\"black\" x1=\"" + format("%.1f", x(t)) + "\" y1=\"" +
               format("%.1f", kTop + plotHeight) + "\" x2=\"" + format("%.1f", x(t)) + "\" y2=\"" +
               format("%.1f", kTop + plotHeight + 5) + "\"/>\n";
        svg += "<text x=\"" + format("%.1f", x(t)) + "\" y=\"" +
               format("%.1f", kTop + plotHeight + 20) + "\" text-anchor=\"middle\">" +
               format("%.4g", t) + "</text>\n";
        svg += "<line stroke=\"black\" x1=\"" + format("%.1f", kLeft - 5) + "\" y1=\"" +
               format("%.1f", y(v)) + "\" x2=\"" + format("%.1f", kLeft) + "\" y2=\"" +
               format("%.1f", y(v)) + "\"/>\n";
        // The 4 added to y lowers the text's baseline, so that the label sits level with its tick.
        svg += "<text x=\"" + format("%.1f", kLeft - 8) + "\" y=\"" + format("%.1f", y(v) + 4) +
               "\" text-anchor=\"end\">" + format("%.4g", v) + "</text>\n";
    }
    svg += "<text x=\"" + format("%.1f", kLeft + plotWidth / 2) + "\" y=\"" +
           format("%.1f", kHeight - 15) + "\" text-anchor=\"middle\">time (s)</text>\n";
    svg += "<text transform=\"translate(20 " + format("%.1f", kTop + plotHeight / 2) +
           ") rotate(-90)\" text-anchor=\"middle\">" +
           (_unit.empty() ? std::string("value") : "value (" + _unit + ")") + "</text>\n";
    svg += "</g>\n";
    // One line per channel, and its legend entry.
    const std::size_t colourCount = sizeof kColours / sizeof kColours[0];
    for (u32 c = 0; c < _channelCount; ++c) {
        // Colours repeat after eight channels: channel 8 is drawn like channel 0.
        const char* colour = kColours[c % colourCount];
        svg += std::string("<polyline fill=\"none\" stroke-width=\"1\" stroke=\"") + colour +
               "\" points=\"";
        bool first = true;
        for (const tPoint& point : _points) {
            // A value that is not finite is left out of the point list, so the line runs straight
            // from the point before it to the one after.
            if (!std::isfinite(point.values[c]))
                continue;
            if (!first)
                svg += ' ';
            first = false;
            svg += format("%.2f,%.2f", x(point.time), y(point.values[c]));
        }
        svg += "\"/>\n";
        // Legend rows are 18 apart: channel 0 sits at y 40 and channel 3 at y 94.
        const f64 legendY = kTop + 10 + 18.0 * c;
        svg += std::string("<line stroke-width=\"2\" stroke=\"") + colour + "\" x1=\"" +
               format("%.1f", kWidth - kRight + 15) + "\" y1=\"" + format("%.1f", legendY) +
               "\" x2=\"" + format("%.1f", kWidth - kRight + 40) + "\" y2=\"" +
               format("%.1f", legendY) + "\"/>\n";
        svg += "<text x=\"" + format("%.1f", kWidth - kRight + 45) + "\" y=\"" +
               format("%.1f", legendY + 4) + "\">ch" + std::to_string(c) + "</text>\n";
    }
    svg += "</svg>\n";
    return svg;
}

bool tSvgPlot::write(const std::string& path, std::string& why) const
{
    const std::string text = render();
    // Cleared so that an error left by an earlier call is not reported as this one's.
    errno = 0;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        why = path + ": " + std::strerror(errno);
        return false;
    }
    const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    // Buffered bytes may reach the disk only on closing, so a failed fclose counts as a failed
    // write. The file is closed even after a short write, and is not removed on failure.
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed) {
        why = path + ": " + (errno != 0 ? std::strerror(errno) : "could not be written");
        return false;
    }
    return true;
}
