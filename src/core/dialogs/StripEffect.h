// The arithmetic of the about box's opening effect: the window is cut into horizontal bands about
// 20 rows high, and each band opens from the vertical centre line outward, one pixel column on
// each side per step. The top band starts first; each further band starts once the band above it
// has opened a fifth of the half width (plus one column). No pixels here: the window copies the
// columns each step names and paints the revealed rectangles.
#pragma once

#include <cstdint>
#include <vector>

namespace discmenu {

// Bands are about this many rows high; a window lower than this has none.
inline constexpr int32_t kStripRows = 20;

struct TStrip {
  int32_t top = 0;
  int32_t height = 0;
  int32_t left = 0;   // the next column to reveal on the left (-1 once the left edge is passed)
  int32_t right = 0;  // the next column to reveal on the right (width + 1 once passed)
  bool operator==(const TStrip&) const = default;
};

// A one-pixel column of one band: x, rows top .. top + height - 1.
struct TStripColumn {
  int32_t x = 0;
  int32_t top = 0;
  int32_t height = 0;
  bool operator==(const TStripColumn&) const = default;
};

// A revealed rectangle of one band.
struct TStripRect {
  int32_t left = 0;
  int32_t top = 0;
  int32_t width = 0;
  int32_t height = 0;
  bool operator==(const TStripRect&) const = default;
};

class TStripReveal {
 public:
  // Cuts a window of the given size into bands and puts every band's edges on the centre line.
  // False, with no bands, for a window lower than kStripRows: it has nothing to reveal.
  bool Start(int32_t width, int32_t height);

  // One step. Returns false, drawing nothing, at the first step that finds the newest band's
  // right edge past the width: the effect is complete. Otherwise fills `columns` with the
  // columns this step reveals (left then right, band by band; the first step of a band names its
  // centre column twice) and may start the next band.
  bool Step(std::vector<TStripColumn>& columns);

  // What a repaint shows of the final picture: per started band, the rectangle from its left
  // edge to its right edge.
  std::vector<TStripRect> Revealed() const;

  int32_t Width() const { return width_; }
  int32_t Height() const { return height_; }
  int32_t Threshold() const { return threshold_; }
  int32_t Active() const { return active_; }
  const std::vector<TStrip>& Strips() const { return strips_; }

 private:
  int32_t width_ = 0;
  int32_t height_ = 0;
  int32_t threshold_ = 0;
  int32_t active_ = 0;
  std::vector<TStrip> strips_;
};

// H / count rounded to the nearest integer, halves to even.
int32_t StripStep(int32_t height, int32_t count);

}  // namespace discmenu
