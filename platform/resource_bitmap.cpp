// The built-in pictures: found by name in the program's compiled-in resources and decoded by Qt
// into our pixel buffers. Also the desktop colours that only the running style knows.
#include "resource_bitmap.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPalette>
#include <cstring>
#include <future>
#include <vector>

#include "qt_peer.h"

namespace {

// Where the build puts the pictures (platform/CMakeLists.txt).
const QString kPictureDir = QStringLiteral(":/images");

// Resource names ignore letter case and leave out the file's extension.
QString FindPicture(const std::string& name) {
  const QString wanted = QString::fromStdString(name);
  const QFileInfoList entries = QDir(kPictureDir).entryInfoList(QDir::Files);
  for (const QFileInfo& entry : entries)
    if (entry.completeBaseName().compare(wanted, Qt::CaseInsensitive) == 0) return entry.filePath();
  return {};
}

QImage Decode(const QString& path) {
  QImage image(path);
  return image.isNull() ? image : image.convertToFormat(QImage::Format_RGB32);
}

struct TDecoded {
  QString path;
  QImage image;
};

std::future<std::vector<TDecoded>>& Predecoded() {
  static std::future<std::vector<TDecoded>> pictures;
  return pictures;
}

// The picture at `path`, decoded ahead if it was; each decoded one is handed out once.
QImage Picture(const QString& path) {
  static std::vector<TDecoded> ready;
  if (Predecoded().valid()) ready = Predecoded().get();
  for (TDecoded& d : ready)
    if (d.path == path) {
      d.path.clear();
      return std::move(d.image);
    }
  return Decode(path);
}

}  // namespace

void DecodePicturesAhead() {
  Predecoded() = std::async(std::launch::async, [] {
    std::vector<TDecoded> pictures;
    for (const QFileInfo& entry : QDir(kPictureDir).entryInfoList(QDir::Files))
      pictures.push_back({entry.filePath(), Decode(entry.filePath())});
    return pictures;
  });
}

void LoadFromResourceName(TBitmap& bitmap, const std::string& name) {
  const QString path = FindPicture(name);
  if (path.isEmpty()) throw EResNotFound("Resource " + name + " not found");
  const QImage image = Picture(path);
  if (image.isNull()) throw std::runtime_error("Resource " + name + " is not a readable picture");

  const int w = image.width(), h = image.height();
  std::vector<uint32_t> pixels(static_cast<size_t>(w) * h);
  for (int y = 0; y < h; ++y)
    std::memcpy(pixels.data() + static_cast<size_t>(y) * w, image.constScanLine(y),
                static_cast<size_t>(w) * sizeof(uint32_t));
  bitmap.SetPixels(w, h, std::move(pixels));
}

TColor clBtnFace() {
  if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
    const QColor c = QGuiApplication::palette().color(QPalette::Button);
    return RGBColor(static_cast<uint8_t>(c.red()), static_cast<uint8_t>(c.green()), static_cast<uint8_t>(c.blue()));
  }
  // Qt's own standard palette, the grey of the classic desktop.
  return RGBColor(212, 208, 200);
}
