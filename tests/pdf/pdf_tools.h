// The tests' readers of a PDF: poppler's pdftotext, pdffonts and pdfinfo, and a page drawn by
// pdftoppm and read back as pixels. A tool that is missing skips the test that needs it.
#pragma once

#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "pdf/pen.h"

namespace pdftools {

inline bool Have(const std::string& tool) {
  return std::system(("command -v " + tool + " >/dev/null 2>&1").c_str()) == 0;
}

#define SKIP_WITHOUT(tool)   \
  if (!pdftools::Have(tool)) \
  GTEST_SKIP() << "no " tool " (poppler-utils): the PDF cannot be read back"

// What a command writes to its standard output; the paths are the tests' own.
inline std::string Output(const std::string& command) {
  std::string out;
  std::FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return out;
  char buffer[4096];
  std::size_t got = 0;
  while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, got);
  pclose(pipe);
  return out;
}

inline void Save(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

inline std::string Text(const std::string& pdf) {
  return Output("pdftotext -enc UTF-8 -layout '" + pdf + "' -");
}

inline int Pages(const std::string& pdf) {
  const std::string info = Output("pdfinfo '" + pdf + "'");
  const std::size_t at = info.find("Pages:");
  return at == std::string::npos ? -1 : std::stoi(info.substr(at + 6));
}

inline constexpr double kDpi = 50;

// A page drawn at 50 dots an inch, read back; the colour at a point of the page in points.
struct Picture {
  cairo_surface_t* image = nullptr;
  Picture(const std::string& pdf, int page, const std::string& prefix) {
    const std::string n = std::to_string(page);
    std::system(
        ("pdftoppm -r 50 -png -singlefile -f " + n + " -l " + n + " '" + pdf + "' '" + prefix + "'")
            .c_str());
    image = cairo_image_surface_create_from_png((prefix + ".png").c_str());
  }
  ~Picture() { cairo_surface_destroy(image); }
  Picture(const Picture&) = delete;
  Picture& operator=(const Picture&) = delete;
  bool Read() const { return cairo_surface_status(image) == CAIRO_STATUS_SUCCESS; }
  pdf::Colour At(double x, double y) const {
    cairo_surface_flush(image);
    const int px = static_cast<int>(x * kDpi / 72);
    const int py = static_cast<int>(y * kDpi / 72);
    const unsigned char* data = cairo_image_surface_get_data(image);
    const int stride = cairo_image_surface_get_stride(image);
    const auto* pixel = reinterpret_cast<const std::uint32_t*>(data + py * stride) + px;
    return {((*pixel >> 16) & 0xFF) / 255.0, ((*pixel >> 8) & 0xFF) / 255.0,
            (*pixel & 0xFF) / 255.0};
  }
};

// Whether two colours are alike, as a page drawn at a low resolution gives them.
inline bool Near(pdf::Colour a, pdf::Colour b) {
  return std::abs(a.r - b.r) < 0.08 && std::abs(a.g - b.g) < 0.08 && std::abs(a.b - b.b) < 0.08;
}

inline std::string Show(pdf::Colour c) {
  return "rgb(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) +
         ")";
}

}  // namespace pdftools
