// The ground's mottling repeats every tile without a seam and has contrast to show.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "platform/engine/render/GroundNoise.h"

using namespace dune;

TEST(GroundNoise, TileRepeatsWithoutASeamAndVaries) {
    const int n = GroundNoise::kSize;
    const auto px = GroundNoise::bake(n);
    ASSERT_EQ(px.size(), static_cast<size_t>(n) * n);
    auto at = [&](int x, int y) { return static_cast<int>(px[static_cast<size_t>((y + n) % n) * n + (x + n) % n]); };
    // Across the tile's edge the values step no more than they do between neighbours inside it.
    int inside = 0, edge = 0;
    for (int i = 0; i < n; ++i) {
        for (int k = 1; k < n - 1; ++k) inside = std::max({inside, std::abs(at(k, i) - at(k - 1, i)), std::abs(at(i, k) - at(i, k - 1))});
        edge = std::max({edge, std::abs(at(0, i) - at(n - 1, i)), std::abs(at(i, 0) - at(i, n - 1))});
    }
    EXPECT_LE(edge, inside + 2) << "the tile shows a seam where it repeats";
    const auto [lo, hi] = std::minmax_element(px.begin(), px.end());
    EXPECT_GT(*hi - *lo, 80) << "the mottling is flat";
}

TEST(GroundNoise, EachMipLevelIsTheMeanOfFourTexels) {
    const std::vector<uint8_t> level{0, 4, 10, 20,    //
                                     8, 12, 30, 40,   //
                                     255, 255, 1, 2,  //
                                     255, 253, 3, 5};
    EXPECT_EQ(GroundNoise::halve(level, 4), (std::vector<uint8_t>{6, 25, 255, 3}));
    EXPECT_EQ(GroundNoise::halve(GroundNoise::halve(level, 4), 2), (std::vector<uint8_t>{72}));
}
