#include "colour/posterise.h"

#include <algorithm>
#include <array>

#include "platform/rounding.h"

namespace vm::colour {

namespace {

using Byte = std::uint8_t;

using platform::RoundQuotient;

Byte ToByte(int value) { return static_cast<Byte>(std::clamp(value, 0, 255)); }

// A fixed grey for pixels whose inks are nearly balanced, chosen by their ink sum.
struct GreyStep {
  int largestSum;  // inclusive
  Byte cyan, magenta, yellow;
};

constexpr std::array<GreyStep, 7> kGreySteps{{
    {99, 20, 12, 12},
    {200, 54, 36, 36},
    {300, 83, 60, 60},
    {400, 111, 86, 84},
    {500, 155, 133, 130},
    {600, 200, 185, 184},
    {765, 240, 236, 235},
}};

// Partner value levels by the number of colours: upper end of each ratio band (inclusive) and the
// fraction of the dominant value, in fifths, thirds, quarters or whole.
struct Band {
  int largestRatio;
  int numerator, denominator;  // partner = dominant x numerator / denominator
  bool shift;                  // dominant / 4 rounded down instead of rounded
};

constexpr std::array<Band, 2> kTwoBands{{{50, 0, 1, false}, {100, 1, 1, false}}};
constexpr std::array<Band, 3> kFourBands{{{25, 0, 1, false}, {74, 1, 4, true}, {100, 1, 1, false}}};
constexpr std::array<Band, 4> kSixBands{
    {{17, 0, 1, false}, {50, 1, 3, false}, {82, 2, 3, false}, {100, 1, 1, false}}};
constexpr std::array<Band, 6> kEightBands{{{10, 0, 1, false},
                                           {30, 1, 5, false},
                                           {50, 2, 5, false},
                                           {70, 3, 5, false},
                                           {90, 4, 5, false},
                                           {100, 1, 1, false}}};

template <std::size_t N>
Byte PartnerLevel(const std::array<Band, N>& bands, int ratio, int dominant) {
  for (const Band& band : bands) {
    if (ratio > band.largestRatio) continue;
    if (band.shift) return ToByte(dominant >> 2);
    return ToByte(RoundQuotient(dominant * band.numerator, band.denominator));
  }
  return ToByte(dominant);
}

constexpr int kLargestRatio = 100;
constexpr int kLevelTables = 4;  // one per number of colours

// Every ratio and partner level worked out once per process, so quantising a pixel is two
// lookups: ratio [partner * 256 + dominant], level [((colours - 1) * 101 + ratio) * 256 + d].
struct QuantisationTables {
  std::array<Byte, 256 * 256> ratio{};
  std::array<Byte, kLevelTables * (kLargestRatio + 1) * 256> level{};

  QuantisationTables() {
    for (int partner = 0; partner < 256; ++partner) {
      for (int dominant = std::max(partner, 1); dominant < 256; ++dominant) {
        ratio[static_cast<std::size_t>(partner * 256 + dominant)] =
            static_cast<Byte>(RoundQuotient(100 * partner, dominant));
      }
    }
    for (int r = 0; r <= kLargestRatio; ++r) {
      for (int d = 0; d < 256; ++d) {
        level[Index(1, r, d)] = PartnerLevel(kTwoBands, r, d);
        level[Index(2, r, d)] = PartnerLevel(kFourBands, r, d);
        level[Index(3, r, d)] = PartnerLevel(kSixBands, r, d);
        level[Index(4, r, d)] = PartnerLevel(kEightBands, r, d);
      }
    }
  }

  static std::size_t Index(int colours, int r, int d) {
    return static_cast<std::size_t>(((colours - 1) * (kLargestRatio + 1) + r) * 256 + d);
  }
};

const QuantisationTables& Tables() {
  static const QuantisationTables tables;
  return tables;
}

// The dominant ink goes to full strength (or the two-level low value); its partner to a level of
// the table for the number of colours. Other numbers of colours leave the pixel alone.
void Quantise(Byte& c, Byte& m, Byte& y, const PosteriseOptions& options) {
  if (options.colours < 1 || options.colours > kLevelTables) return;
  const Byte largest = std::max({c, m, y});
  if (largest == 0) return;
  Byte* dominant;
  Byte* partner;
  if (c == largest) {
    dominant = &c;
    partner = m == 0 ? &y : (y == 0 ? &m : &y);
  } else if (m == largest) {
    dominant = &m;
    partner = c == 0 ? &y : (y == 0 ? &c : &y);
  } else {
    dominant = &y;
    partner = m == 0 ? &c : (c == 0 ? &m : &c);
  }
  const QuantisationTables& tables = Tables();
  const int ratio = tables.ratio[static_cast<std::size_t>(*partner * 256 + *dominant)];
  *dominant = ToByte(*dominant > options.boundary ? options.full : options.low);
  *partner = tables.level[QuantisationTables::Index(options.colours, ratio, *dominant)];
}

void DropBelowCrop(Byte& c, Byte& m, Byte& y, int crop) {
  if (c < crop) c = 0;
  if (m < crop) m = 0;
  if (y < crop) y = 0;
}

// Every ink equal to the smallest is dropped, so at most two remain.
void DropSmallest(Byte& c, Byte& m, Byte& y) {
  const Byte smallest = std::min({c, m, y});
  if (c == smallest) c = 0;
  if (m == smallest) m = 0;
  if (y == smallest) y = 0;
}

// The channel's share of the ink sum, 100 x channel / sum rounded down, lies in low..high:
// compared without dividing, since floor(100 c / s) >= low is 100 c >= low x s.
bool ShareWithin(Byte channel, int sum, int low, int high) {
  const int hundredfold = 100 * channel;
  return hundredfold >= low * sum && hundredfold < (high + 1) * sum;
}

bool NearGrey(Byte c, Byte m, Byte y) {
  const int sum = c + m + y;
  if (sum == 0) return false;
  return ShareWithin(c, sum, 33, 46) && ShareWithin(y, sum, 27, 33) &&
         ShareWithin(m, sum, 25, 33);
}

}  // namespace

void PosteriseBlackMode(Byte& c, Byte& m, Byte& y, Byte& k, const PosteriseOptions& options) {
  if (c > options.blackCrop && y > options.blackCrop && m > options.blackCrop) {
    c = m = y = 255;  // the caller's black substitution turns it black
    return;
  }
  DropBelowCrop(c, m, y, options.crop);
  if (c == m && m == y) y = 0;
  if (c + m + y == 0) {
    k = 254;
    return;
  }
  DropSmallest(c, m, y);
  Quantise(c, m, y, options);
}

void PosteriseWhiteMode(Byte& c, Byte& m, Byte& y, const PosteriseOptions& options) {
  if (NearGrey(c, m, y)) {
    if (c < options.crop || m < options.crop || y < options.crop) {
      c = m = y = 0;
      return;
    }
    const int sum = c + m + y;
    for (const GreyStep& step : kGreySteps) {
      if (sum > step.largestSum) continue;
      c = step.cyan;
      m = step.magenta;
      y = step.yellow;
      return;
    }
    return;
  }
  DropBelowCrop(c, m, y, options.crop);
  if (c + m + y == 0) return;
  DropSmallest(c, m, y);
  Quantise(c, m, y, options);
}

}  // namespace vm::colour
