/*
 * Decodes a PNG through Qt into packed colours and a parallel alpha list, and can join the two
 * again as a byte string for comparison.
 */
#include "support/png_read.h"

#include <QImage>

namespace quil::test {

png_image read_png(const std::string &path) {
  png_image img;
  QImage q;
  if (!q.load(QString::fromStdString(path), "PNG")) return img;
  // Whatever the file's own pixel format, each dot is now four bytes in R, G, B, A order, which
  // the 4 * x offset relies on.
  q = q.convertToFormat(QImage::Format_RGBA8888);
  img.w = q.width();
  img.h = q.height();
  for (int y = 0; y < img.h; ++y) {
    const unsigned char *row = q.constScanLine(y);
    for (int x = 0; x < img.w; ++x) {
      const unsigned char *d = row + 4 * x;
      img.dots.push_back(static_cast<unsigned>(d[0]) << 16 | static_cast<unsigned>(d[1]) << 8 | d[2]);
      img.alpha.push_back(d[3]);
    }
  }
  return img;
}

std::string png_image::rgba() const {
  std::string s;
  s.reserve(dots.size() * 4);
  for (std::size_t i = 0; i < dots.size(); ++i) {
    // Each cast keeps the low 8 bits, so 0x112233 yields 11, 22, 33.
    s += static_cast<char>(dots[i] >> 16);
    s += static_cast<char>(dots[i] >> 8);
    s += static_cast<char>(dots[i]);
    s += static_cast<char>(alpha[i]);
  }
  return s;
}

}  // namespace quil::test
