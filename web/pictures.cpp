// The built-in pictures of the page: the browser decodes the BMP files and hands their pixels over
// by name before start-up, as Qt does for the window.
#include <cctype>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "graphics.h"
#include "pictures.h"
#include "web_export.h"

namespace {

struct TPicture {
  int Width = 0;
  int Height = 0;
  std::vector<uint32_t> Pixels;
};

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::map<std::string, TPicture>& Pictures() {
  static std::map<std::string, TPicture> pictures;
  return pictures;
}

}  // namespace

// `rgba` holds width x height pixels of four bytes, as a canvas gives them.
extern "C" WEB_EXPORT void web_add_picture(const char* name, int width, int height, const uint8_t* rgba) {
  TPicture& p = Pictures()[Lower(name)];
  p.Width = width;
  p.Height = height;
  p.Pixels.resize(static_cast<size_t>(width) * height);
  for (size_t i = 0; i < p.Pixels.size(); ++i) p.Pixels[i] = RGBColor(rgba[4 * i], rgba[4 * i + 1], rgba[4 * i + 2]);
}

void LoadPagePicture(TBitmap& bitmap, const std::string& name) {
  const auto found = Pictures().find(Lower(name));
  if (found == Pictures().end()) throw std::runtime_error("Resource " + name + " not found");
  bitmap.SetPixels(found->second.Width, found->second.Height, found->second.Pixels);
}
