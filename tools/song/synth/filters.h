// The filters the samples are shaped with: one-pole low and high passes and the usual biquads.
#pragma once

#include <cmath>

namespace synth {

inline constexpr double kPi = 3.14159265358979323846;

// Both methods advance the same state, so an object should filter one signal, with one call for
// each sample.
class OnePole {
 public:
  // The coefficient nears 1 as the cutoff falls: 12 Hz at a rate of 22050 gives about 0.9966, a
  // very slow follower.
  OnePole(double cutoffHz, double rate) : a_(std::exp(-2 * kPi * cutoffHz / rate)) {}
  double LowPass(double x) { return y_ = x + a_ * (y_ - x); }
  double HighPass(double x) { return x - LowPass(x); }

 private:
  double a_;
  double y_ = 0;
};

// Direct form I biquad with the cookbook coefficients.
class Biquad {
 public:
  enum class Kind { kLowPass, kHighPass, kBandPass };
  Biquad(Kind kind, double hz, double q, double rate) { Set(kind, hz, q, rate); }

  // Replaces the coefficients but keeps the past samples, so a running filter can be retuned. hz
  // must lie between 0 and half the rate, and q above 0, to keep alpha positive and the filter
  // stable.
  void Set(Kind kind, double hz, double q, double rate) {
    const double w = 2 * kPi * hz / rate;
    const double alpha = std::sin(w) / (2 * q);
    const double c = std::cos(w);
    double b0, b1, b2;
    switch (kind) {
      case Kind::kLowPass:
        b0 = (1 - c) / 2, b1 = 1 - c, b2 = (1 - c) / 2;
        break;
      case Kind::kHighPass:
        b0 = (1 + c) / 2, b1 = -(1 + c), b2 = (1 + c) / 2;
        break;
      default:
        // With this numerator the gain at the centre is 1 whatever q is.
        b0 = alpha, b1 = 0, b2 = -alpha;
        break;
    }
    const double a0 = 1 + alpha;
    b0_ = b0 / a0, b1_ = b1 / a0, b2_ = b2 / a0;
    a1_ = -2 * c / a0, a2_ = (1 - alpha) / a0;
  }
  double operator()(double x) {
    const double y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
    // The older value must be moved first, or x1_ and y1_ would be overwritten before x2_ and y2_
    // take them.
    x2_ = x1_, x1_ = x, y2_ = y1_, y1_ = y;
    return y;
  }

 private:
  double b0_ = 0, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
  double x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

}  // namespace synth
