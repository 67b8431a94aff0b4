// Reading a PNG that a program wrote, through Qt's decoder.
#pragma once
#include <string>
#include <vector>

namespace quil::test {

struct png_image {
  int w = 0, h = 0;
  std::vector<unsigned> dots;         // 0xRRGGBB, rows top first
  std::vector<unsigned char> alpha;  // each dot's alpha
  unsigned at(int x, int y) const {
    return dots[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)];
  }
  // The dots as R, G, B, A bytes.
  std::string rgba() const;
};

// The picture in path; empty (w 0) when it is no PNG file.
png_image read_png(const std::string &path);

}  // namespace quil::test
