/*
 * Packs frames by trying combinations of gap, placement rule and sort order until one fits. For
 * each, packPage sorts the item indices, pads the sizes by the gap and hands them to maxRects,
 * which places them one by one and gives up at the first that has no room. Larger gaps are tried
 * first, so spacing is given up only when no rule and order can keep it. Ties are broken by fixed
 * rules throughout, which keeps the layout repeatable.
 */
#include "tools/assetgen/art/packer.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <tuple>

namespace assetgen {
namespace {

struct Rect {
  int x, y, w, h;
  // Shared edges count as inside, so a rectangle contains itself; the pruning in maxRects has to
  // allow for that.
  bool contains(const Rect& o) const {
    return o.x >= x && o.y >= y && o.x + o.w <= x + w && o.y + o.h <= y + h;
  }
  bool operator==(const Rect&) const = default;
};

enum class Rule { BestShortSide, BestArea, BottomLeft };
enum class Order { Area, MaxSide, Height, Width };

using Score = std::pair<std::int64_t, std::int64_t>;

// Lower is better, compared by the first number and then the second. For a 4x5 frame in a 10x8
// space at (0, 0), the leftovers are 6 and 3: BestShortSide gives {3, 6}, BestArea {60, 3} and
// BottomLeft {5, 0}. The frame must already fit, or the leftovers turn negative and would win.
Score score(Rule rule, const Rect& f, int w, int h) {
  const std::int64_t dw = f.w - w, dh = f.h - h;
  switch (rule) {
    case Rule::BestShortSide: return {std::min(dw, dh), std::max(dw, dh)};
    case Rule::BestArea: return {std::int64_t{f.w} * f.h - std::int64_t{w} * h, std::min(dw, dh)};
    case Rule::BottomLeft: return {f.y + h, f.x};
  }
  return {};
}

// Maximal-rectangles packing: the free space is kept as the set of largest empty rectangles.
std::optional<std::vector<Rect>> maxRects(int binW, int binH, const std::vector<std::pair<int, int>>& sizes,
                                          Rule rule) {
  std::vector<Rect> free{{0, 0, binW, binH}};
  std::vector<Rect> placed;
  placed.reserve(sizes.size());
  for (auto [w, h] : sizes) {
    bool found = false;
    Score best{};
    Rect at{};
    for (const Rect& f : free) {
      if (w > f.w || h > f.h) continue;
      const Score s = score(rule, f, w, h);
      // Strictly less, so that on a tie the earlier free rectangle wins.
      if (!found || s < best) {
        found = true;
        best = s;
        at = {f.x, f.y, w, h};
      }
    }
    if (!found) return std::nullopt;
    placed.push_back(at);

    std::vector<Rect> split;
    for (const Rect& f : free) {
      // Rectangles that only touch the placed frame do not overlap it and stay whole.
      if (at.x >= f.x + f.w || at.x + at.w <= f.x || at.y >= f.y + f.h || at.y + at.h <= f.y) {
        split.push_back(f);
        continue;
      }
      // Cuts the overlapped space into up to four strips, each running the full height or width of
      // f, so they overlap one another. Placing 4x3 at the corner of a 10x10 space leaves 6x10 on
      // the right and 10x7 below, both covering the 6x7 corner. This is why each placement must be
      // cut out of every free rectangle, not just the one chosen.
      if (at.x > f.x) split.push_back({f.x, f.y, at.x - f.x, f.h});
      if (at.x + at.w < f.x + f.w) split.push_back({at.x + at.w, f.y, f.x + f.w - at.x - at.w, f.h});
      if (at.y > f.y) split.push_back({f.x, f.y, f.w, at.y - f.y});
      if (at.y + at.h < f.y + f.h) split.push_back({f.x, at.y + at.h, f.w, f.y + f.h - at.y - at.h});
    }
    free.clear();
    // Drops rectangles lying inside another, which offer no room of their own and would otherwise
    // pile up with each placement.
    for (std::size_t i = 0; i < split.size(); ++i) {
      bool redundant = false;
      for (std::size_t j = 0; j < split.size() && !redundant; ++j) {
        if (i == j || !split[j].contains(split[i])) continue;
        // Of two equal rectangles keep the first.
        redundant = !(split[i] == split[j]) || i > j;
      }
      if (!redundant) free.push_back(split[i]);
    }
  }
  return placed;
}

// Values are negated so that an ascending sort puts the largest frames first, while the free space
// is least broken up.
auto sortKey(Order order, const PackItem& it) {
  const std::int64_t area = std::int64_t{it.width} * it.height;
  const std::int64_t longSide = std::max(it.width, it.height);
  switch (order) {
    case Order::Area: return std::tuple{-area, -longSide};
    case Order::MaxSide: return std::tuple{-longSide, -area};
    case Order::Height: return std::tuple{std::int64_t{-it.height}, std::int64_t{-it.width}};
    case Order::Width: return std::tuple{std::int64_t{-it.width}, std::int64_t{-it.height}};
  }
  return std::tuple{std::int64_t{0}, std::int64_t{0}};
}

}  // namespace

std::optional<PackResult> packPage(int pageWidth, int pageHeight, const std::vector<PackItem>& items) {
  constexpr std::array kRules{Rule::BestShortSide, Rule::BestArea, Rule::BottomLeft};
  constexpr std::array kOrders{Order::Area, Order::MaxSide, Order::Height, Order::Width};
  for (int gap : {2, 1, 0}) {
    for (Rule rule : kRules) {
      for (Order order : kOrders) {
        std::vector<std::size_t> idx(items.size());
        for (std::size_t i = 0; i < idx.size(); ++i) idx[i] = i;
        std::stable_sort(idx.begin(), idx.end(), [&](std::size_t a, std::size_t b) {
          const auto ka = sortKey(order, items[a]), kb = sortKey(order, items[b]);
          if (ka != kb) return ka < kb;
          // Equal sizes are ordered by name, so their order in the input matters only when the
          // names are equal too.
          return items[a].name < items[b].name;
        });
        // Each frame carries the gap on its right and bottom; the bin grows by the same so that frames may
        // touch the page's far edges.
        std::vector<std::pair<int, int>> sizes;
        for (std::size_t i : idx) sizes.emplace_back(items[i].width + gap, items[i].height + gap);
        // With gap 2 on a page 100 wide, two frames of 49 need 51 + 51 = 102, exactly the enlarged
        // bin.
        auto rects = maxRects(pageWidth + gap, pageHeight + gap, sizes, rule);
        if (!rects) continue;
        PackResult out;
        out.gap = gap;
        out.placements.resize(items.size());
        for (std::size_t k = 0; k < idx.size(); ++k) {
          const PackItem& it = items[idx[k]];
          // idx[k] leads from sorted order back to the item's place in the input, and the item's
          // own size is stored, without the gap.
          out.placements[idx[k]] = {it.name, (*rects)[k].x, (*rects)[k].y, it.width, it.height};
        }
        return out;
      }
    }
  }
  return std::nullopt;
}

}  // namespace assetgen
