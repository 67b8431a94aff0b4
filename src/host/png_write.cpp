// PNG through Qt's encoder (zlib's normal compression), written through the
// replace-safe writer: an old picture of that name stays whole until the new
// one is complete.
#include "host/png_write.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>

#include "files/file_replace.h"

namespace quil {

int write_png(const char *path, const unsigned char *rgba, int width, int height) {
  if (!path || !path[0] || !rgba || width <= 0 || height <= 0) return -1;
  QImage image(rgba, width, height, width * 4, QImage::Format_RGBA8888);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  if (!image.save(&buffer, "PNG")) return -1;
  file_replace w;
  if (replace_open_host(&w, path) != 0) return -1;
  replace_write(&w, bytes.constData(), static_cast<std::size_t>(bytes.size()));
  return replace_commit(&w);
}

}  // namespace quil
