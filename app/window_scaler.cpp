#include "app/window_scaler.h"

#include <algorithm>
#include <cstring>

namespace app {

WindowScaler::WindowScaler(int width, int height)
    : width_(std::max(1, width)),
      height_(std::max(1, height)),
      own_(size_t(width_) * size_t(height_), 0xFF000000u),
      out_(own_.data()),
      stride_(size_t(width_)) {}

void WindowScaler::DrawInto(uint32_t* pixels, size_t stride) {
  out_ = pixels ? pixels : own_.data();
  stride_ = pixels ? stride : size_t(width_);
}

// For each source pixel along axis, the output pixels [first, end) whose average takes it in.
void WindowScaler::Reach(const AreaAxis& axis, int outputs, std::vector<int>* first,
                         std::vector<int>* end) {
  first->assign(size_t(axis.in), outputs);
  end->assign(size_t(axis.in), 0);
  for (int o = 0; o < outputs; ++o) {
    const auto s = axis.spans[size_t(o)];
    for (uint32_t t = s.first; t < s.first + s.count; ++t) {
      const size_t source = axis.taps[t].source;
      (*first)[source] = std::min((*first)[source], o);
      (*end)[source] = std::max((*end)[source], o + 1);
    }
  }
}

void WindowScaler::Prepare(const FrameChanges& frame) {
  if (across_.in != frame.width() || down_.in != frame.height()) {
    across_.Build(frame.width(), width_);
    down_.Build(frame.height(), height_);
    // Which output pixels each column and each row of the source reaches.
    Reach(across_, width_, &columnFirst_, &columnEnd_);
    Reach(down_, height_, &rowFirst_, &rowEnd_);
    widened_.resize(size_t(width_) * 3 * 4);
    sum_.resize(size_t(width_) * 3);
    // Enlarged both ways: each output pixel's first source pixel and its weight.
    auto enlarged = [](const AreaAxis& axis) {
      for (const auto& s : axis.spans) {
        if (s.count > 2 ||
            (s.count == 2 && axis.taps[s.first + 1].source != axis.taps[s.first].source + 1)) {
          return false;
        }
      }
      return true;
    };
    enlarged_ = enlarged(across_) && enlarged(down_);
    firstSource_.resize(size_t(width_));
    firstWeight_.resize(size_t(width_));
    for (int x = 0; x < width_; ++x) {
      const auto s = across_.spans[size_t(x)];
      firstSource_[size_t(x)] = across_.taps[s.first].source;
      firstWeight_[size_t(x)] = uint16_t(s.count == 1 ? 256 : across_.taps[s.first].weight);
    }
  }
  for (int i = 0; i < 256; ++i) {
    uint32_t colour = 0xFF000000u;
    for (int c = 0; c < 3; ++c) {
      const uint8_t v = frame.dac()[size_t(i) * 3 + size_t(c)] & 0x3F;
      const auto wide = uint8_t((v << 2) | (v >> 4));
      palette_[size_t(i) * 3 + size_t(c)] = uint16_t(wide << 8);
      colour |= uint32_t(wide) << (16 - 8 * c);
    }
    colours_[size_t(i)] = colour;
  }
  dac_ = frame.dac();
}

void WindowScaler::Widen(const uint8_t* row, int x0, int x1, uint16_t* out) const {
  for (int x = x0; x < x1; ++x, out += 3) {
    const auto s = across_.spans[size_t(x)];
    const AreaAxis::Tap* tap = &across_.taps[s.first];
    if (s.count == 1) {
      const uint16_t* p = &palette_[size_t(row[tap->source]) * 3];
      out[0] = p[0];
      out[1] = p[1];
      out[2] = p[2];
      continue;
    }
    uint32_t acc[3] = {0, 0, 0};
    for (uint32_t t = 0; t < s.count; ++t, ++tap) {
      const uint16_t* p = &palette_[size_t(row[tap->source]) * 3];
      for (int c = 0; c < 3; ++c) acc[c] += p[c] * tap->weight;
    }
    for (int c = 0; c < 3; ++c) out[c] = uint16_t((acc[c] + 128) >> 8);
  }
}

namespace {

// Component c (0 red, 1 green, 2 blue) of 0xFFRRGGBB.
inline uint32_t Part(uint32_t colour, int c) {
  return (colour >> (16 - 8 * c)) & 0xFF;
}

}  // namespace

// An enlarged picture: every output pixel is at most two neighbouring source pixels across, and
// at most two neighbouring rows down. The weighted sums are FrameScaler's, without their
// rounding steps that change nothing (a single pixel's 8 fraction bits are zero).
void WindowScaler::DrawEnlarged(int y, int x0, int x1, int rows) {
  const auto down = down_.spans[size_t(y)];
  const int source = frame_->width();
  const uint8_t* a = frame_->pixels() + size_t(down_.taps[down.first].source) * size_t(source);
  uint32_t* out = out_ + size_t(y) * stride_;
  if (down.count == 1) {
    // Each pixel into every row made of this source row at once: a second pass over rows that
    // the display shares costs more than the drawing.
    for (int x = x0; x < x1; ++x) {
      const uint32_t w = firstWeight_[size_t(x)];
      const uint8_t* p = a + firstSource_[size_t(x)];
      uint32_t colour;
      if (w == 256) {
        colour = colours_[p[0]];
      } else {
        const uint32_t c0 = colours_[p[0]], c1 = colours_[p[1]];
        colour = 0xFF000000u;
        for (int c = 0; c < 3; ++c) {
          colour |= ((Part(c0, c) * w + Part(c1, c) * (256 - w) + 128) >> 8) << (16 - 8 * c);
        }
      }
      for (int k = 0; k < rows; ++k) out[size_t(k) * stride_ + size_t(x)] = colour;
    }
    return;
  }
  const uint8_t* b = a + source;
  const uint32_t wa = down_.taps[down.first].weight, wb = 256 - wa;
  for (int x = x0; x < x1; ++x) {
    const uint32_t w = firstWeight_[size_t(x)];
    const size_t s = firstSource_[size_t(x)];
    const uint32_t a0 = colours_[a[s]], b0 = colours_[b[s]];
    const uint32_t a1 = w == 256 ? a0 : colours_[a[s + 1]], b1 = w == 256 ? b0 : colours_[b[s + 1]];
    uint32_t colour = 0xFF000000u;
    for (int c = 0; c < 3; ++c) {
      const uint32_t top = Part(a0, c) * w + Part(a1, c) * (256 - w);
      const uint32_t bottom = Part(b0, c) * w + Part(b1, c) * (256 - w);
      colour |= ((top * wa + bottom * wb + 32768) >> 16) << (16 - 8 * c);
    }
    out[x] = colour;
  }
}

void WindowScaler::DrawRows(int y0, int y1, int x0, int x1) {
  for (int y = y0; y < y1;) {
    // The rows below made of the same one source row as this one are its copies.
    const auto s = down_.spans[size_t(y)];
    int same = 1;
    while (s.count == 1 && y + same < y1 && down_.spans[size_t(y + same)].count == 1 &&
           down_.taps[down_.spans[size_t(y + same)].first].source == down_.taps[s.first].source) {
      ++same;
    }
    if (enlarged_) {
      DrawEnlarged(y, x0, x1, same);
    } else {
      Draw(y, x0, x1);
      for (int k = 1; k < same; ++k) {
        std::memcpy(out_ + size_t(y + k) * stride_ + size_t(x0),
                    out_ + size_t(y) * stride_ + size_t(x0), size_t(x1 - x0) * 4);
      }
    }
    y += same;
  }
}

void WindowScaler::Draw(int y, int x0, int x1) {
  const auto down = down_.spans[size_t(y)];
  const AreaAxis::Tap* rows = &down_.taps[down.first];
  const int source = frame_->width();
  uint32_t* out = out_ + size_t(y) * stride_;
  if (down.count == 1) {
    // One source row: its pixels' colours, blended only at the columns' seams.
    const uint8_t* row = frame_->pixels() + size_t(rows[0].source) * size_t(source);
    for (int x = x0; x < x1; ++x) {
      const auto s = across_.spans[size_t(x)];
      if (s.count == 1) {
        out[x] = colours_[row[across_.taps[s.first].source]];
        continue;
      }
      uint16_t w[3];
      Widen(row, x, x + 1, w);
      out[x] = 0xFF000000u | uint32_t((w[0] + 128) >> 8) << 16 | uint32_t((w[1] + 128) >> 8) << 8 |
               uint32_t((w[2] + 128) >> 8);
    }
    return;
  }
  // A seam between rows: each row scaled across, then weighted down, as FrameScaler does.
  const size_t n = size_t(x1 - x0) * 3;
  if (widened_.size() < n * down.count) widened_.resize(n * down.count);
  for (uint32_t t = 0; t < down.count; ++t) {
    Widen(frame_->pixels() + size_t(rows[t].source) * size_t(source), x0, x1,
          widened_.data() + n * t);
  }
  uint8_t rgb[3];
  for (size_t i = 0, x = size_t(x0); i < n; i += 3, ++x) {
    for (int c = 0; c < 3; ++c) {
      const uint16_t* a = widened_.data() + i + size_t(c);
      if (down.count == 2) {
        rgb[c] = uint8_t((a[0] * rows[0].weight + a[n] * rows[1].weight + 32768) >> 16);
      } else {
        uint32_t total = 0;
        for (uint32_t t = 0; t < down.count; ++t) total += a[n * t] * rows[t].weight;
        rgb[c] = uint8_t((total + 32768) >> 16);
      }
    }
    out[x] = 0xFF000000u | uint32_t(rgb[0]) << 16 | uint32_t(rgb[1]) << 8 | rgb[2];
  }
}

const std::vector<WindowScaler::Rect>& WindowScaler::Scale(const FrameChanges& frame, bool whole) {
  drawn_.clear();
  if (frame.width() <= 0) return drawn_;
  frame_ = &frame;
  whole = whole || !drawnOnce_ || frame.everything() || across_.in != frame.width() ||
          down_.in != frame.height() || frame.dac() != dac_;
  if (whole) {
    Prepare(frame);
    drawnOnce_ = true;
    DrawRows(0, height_, 0, width_);
    drawn_.push_back({0, 0, width_, height_});
    return drawn_;
  }
  // Each changed span of a source row: the output pixels it reaches. A rectangle that continues
  // one of the row above (the same columns) grows it.
  above_.clear();
  for (int r = 0; r < frame.height(); ++r) {
    here_.clear();
    for (const auto* span = frame.SpansBegin(r); span != frame.SpansEnd(r); ++span) {
      const Rect rect{columnFirst_[size_t(span->first)], rowFirst_[size_t(r)],
                      columnEnd_[size_t(span->end) - 1] - columnFirst_[size_t(span->first)],
                      rowEnd_[size_t(r)] - rowFirst_[size_t(r)]};
      DrawRows(rect.y, rect.y + rect.h, rect.x, rect.x + rect.w);
      size_t into = drawn_.size();
      for (const size_t i : above_) {
        const Rect& up = drawn_[i];
        if (up.x == rect.x && up.w == rect.w && up.y + up.h >= rect.y) into = i;
      }
      if (into == drawn_.size()) {
        drawn_.push_back(rect);
      } else {
        Rect& grown = drawn_[into];
        grown.h = std::max(grown.y + grown.h, rect.y + rect.h) - grown.y;
      }
      here_.push_back(into);
    }
    std::swap(above_, here_);
  }
  return drawn_;
}

}  // namespace app
