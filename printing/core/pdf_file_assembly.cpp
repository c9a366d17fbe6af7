// PdfWriter: assembling the PDF file from the pages, fonts and images, and
// saving it.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <iterator>

#include "foundation/user_interface.h"
#include "platform/file_io.h"
#include "platform/file_replace.h"
#include "printing/core/ascii85.h"
#include "printing/core/jpeg_header.h"
#include "printing/core/pdf_writer.h"
#include "printing/core/print_document.h"

namespace printing {
namespace {

std::string Format(const char* format, auto... args) {
  const int n = std::snprintf(nullptr, 0, format, args...);
  if (n <= 0) return {};
  std::string out(static_cast<size_t>(n) + 1, '\0');
  std::snprintf(out.data(), out.size(), format, args...);
  out.resize(static_cast<size_t>(n));
  return out;
}

bool ReadWholeFile(const std::string& path, std::string& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

std::string Lower(const std::string& text) {
  std::string out = text;
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

// One image as the file will hold it.
struct PdfImage {
  int width = 0;
  int height = 0;
  bool indexed = false;
  std::string colorSpace;  // for non-indexed images
  std::string filter;
  std::string data;
  std::string palette;  // the indexed colour space text
};

bool LoadPdfImage(const std::string& path, PdfImage& image) {
  const std::string lower = Lower(path);
  if (lower.find(".jpg") != std::string::npos || lower.find("jpeg") != std::string::npos) {
    JpegInfo info;
    if (!ReadWholeFile(path, image.data) || !ReadJpegInfo(image.data, info)) return false;
    image.width = info.width;
    image.height = info.height;
    image.colorSpace = info.components == 1   ? "/DeviceGray"
                       : info.components == 4 ? "/DeviceCMYK"
                                              : "/DeviceRGB";
    image.filter = "/DCTDecode";
    return true;
  }
  PrintImage loaded;
  if (!LoadImageFile(path, loaded) || !loaded.IsLoaded()) return false;
  image.width = loaded.width;
  image.height = loaded.height;
  image.filter = "/ASCII85Decode";
  const std::string_view pixels(reinterpret_cast<const char*>(loaded.pixels.data()),
                                loaded.pixels.size());
  if (loaded.bitsPerPixel == 8) {
    image.indexed = true;
    std::vector<uint32_t> palette = loaded.palette;
    palette.resize(256, 0);
    image.palette = Format("[ /Indexed /DeviceRGB %d <", static_cast<int>(palette.size()) - 1);
    for (size_t i = 0; i < palette.size(); ++i) {
      if (i > 0) image.palette += ' ';
      const uint32_t rgb = palette[i];
      image.palette += Format("%02X%02X%02X", (rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
    }
    image.palette += ">]";
  } else {
    image.colorSpace = "/DeviceRGB";
  }
  image.data = EncodeAscii85(pixels);
  return true;
}

}  // namespace

bool PdfWriter::EndDocument() {
  NewPage();
  m_output.clear();
  std::vector<size_t> offsets(1, 0);  // offsets[n] = byte offset of object n
  auto begin = [&](int number) {
    if (static_cast<size_t>(number) >= offsets.size())
      offsets.resize(static_cast<size_t>(number) + 1);
    offsets[static_cast<size_t>(number)] = m_output.size();
  };
  const int n = static_cast<int>(m_pages.size());
  const int k = static_cast<int>(m_imageFiles.size());
  const int r = 2 * n + 4;
  const int e = r + 3 + k;

  m_output += "%PDF-1.4\r\n";
  begin(1);
  m_output += "1 0 obj\r\n<< /Type /Catalog\r\n/Outlines 2 0 R\r\n/Pages 3 0 R\r\n>>\r\nendobj\r\n";
  begin(2);
  m_output += "2 0 obj\r\n<< /Type /Outlines\r\n/Count 0\r\n>>\r\nendobj\r\n";
  begin(3);
  m_output += "3 0 obj\r\n<< /Type /Pages\r\n/Kids [";
  for (int i = 0; i < n; ++i) m_output += Format("%d 0 R\r\n", 4 + 2 * i);
  m_output += Format("]\r\n/Count %d\r\n>>\r\nendobj\r\n", n);

  for (int i = 0; i < n; ++i) {
    begin(4 + 2 * i);
    m_output += Format(
        "%d 0 obj\r\n<< /Type /Page\r\n/Parent 3 0 R\r\n/MediaBox [0 0 %d %d]\r\n/Contents %d 0 "
        "R\r\n/Resources %d 0 R\r\n>>\r\nendobj\r\n",
        4 + 2 * i, m_nPageWidth, m_nPageHeight, 5 + 2 * i, r);
    begin(5 + 2 * i);
    const std::string& page = m_pages[static_cast<size_t>(i)];
    if (m_bAscii85) {
      const std::string encoded = EncodeAscii85(page);
      m_output += Format("%d 0 obj\r\n<< /Length %d\r\n/Filter /ASCII85Decode >>\r\nstream\r\n",
                         5 + 2 * i, static_cast<int>(encoded.size()));
      m_output += encoded;
    } else {
      m_output += Format("%d 0 obj\r\n<< /Length %d >>\r\nstream\r\n", 5 + 2 * i,
                         static_cast<int>(page.size()));
      m_output += page;
    }
    m_output += "endstream\r\nendobj\r\n";
  }

  std::vector<PdfImage> images(static_cast<size_t>(k));
  for (int j = 0; j < k; ++j) {
    const std::string& path = m_imageFiles[static_cast<size_t>(j)];
    if (!LoadPdfImage(path, images[static_cast<size_t>(j)])) {
      foundation::UserInterface().ShowMessage(
          "Die Grafikdatei:\n" + path + "\nkonnte nicht geladen werden", 0);
      return false;
    }
  }
  const int indexedCount = static_cast<int>(
      std::count_if(images.begin(), images.end(), [](const PdfImage& i) { return i.indexed; }));

  begin(r);
  m_output += Format("%d 0 obj\r\n<< /ProcSet [/PDF /Text /ImageB]\r\n/Font <<\r\n", r);
  m_output += Format("/F%d %d 0 R\r\n", 0, r + 1);
  m_output += Format("/F%d %d 0 R\r\n", 1, r + 2);
  m_output += ">>\r\n";
  if (k > 0) {
    m_output += "/XObject <<\r\n";
    for (int j = 1; j <= k; ++j) m_output += Format("/Im%d %d 0 R\r\n", j, r + 2 + j);
    m_output += ">>\r\n";
    if (indexedCount > 0) {
      m_output += "/ColorSpace <<\r\n";
      for (int c = 0; c < indexedCount; ++c) m_output += Format("/Cs%d %d 0 R\r\n", e + c, e + c);
      m_output += ">>\r\n";
    }
  }
  m_output += ">>\r\nendobj\r\n";

  static const char* const kBaseFonts[] = {"Helvetica", "Helvetica-Bold", "Helvetica-Oblique",
                                           "Helvetica-BoldOblique"};
  for (int slot = 0; slot < 2; ++slot) {
    begin(r + 1 + slot);
    m_output += Format(
        "%d 0 obj\r\n<< /Type /Font\r\n/Subtype /Type1\r\n/Name /F%d\r\n/BaseFont /%s\r\n/Encoding "
        "/WinAnsiEncoding\r\n>>\r\nendobj\r\n",
        r + 1 + slot, slot, kBaseFonts[slot]);
  }

  int nextColorSpace = e;
  for (int j = 1; j <= k; ++j) {
    const PdfImage& image = images[static_cast<size_t>(j - 1)];
    const std::string colorSpace =
        image.indexed ? Format("%d 0 R", nextColorSpace++) : image.colorSpace;
    begin(r + 2 + j);
    m_output += Format(
        "%d 0 obj\r\n<< /Type /XObject\r\n/Subtype /Image\r\n/Name /Im%d\r\n/Width %d\r\n/Height "
        "%d\r\n/ColorSpace %s\r\n/BitsPerComponent 8\r\n/Filter %s\r\n/Length "
        "%lu\r\n>>\r\nstream\r\n",
        r + 2 + j, j, image.width, image.height, colorSpace.c_str(), image.filter.c_str(),
        static_cast<unsigned long>(image.data.size()));
    m_output += image.data;
    m_output += "\r\nendstream\r\nendobj\r\n";
  }
  int colorSpaceObject = e;
  for (const PdfImage& image : images) {
    if (!image.indexed) continue;
    begin(colorSpaceObject);
    m_output += Format("%d 0 obj\r\n%s\r\nendobj\r\n", colorSpaceObject, image.palette.c_str());
    ++colorSpaceObject;
  }

  const int entries = static_cast<int>(offsets.size());
  const size_t xref = m_output.size();
  m_output += Format("xref\r\n0 %d\r\n", entries);
  m_output += "0000000000 65535 f\r\n";
  for (int i = 1; i < entries; ++i) {
    m_output +=
        Format("%010lu 00000 n\r\n", static_cast<unsigned long>(offsets[static_cast<size_t>(i)]));
  }
  m_output +=
      Format("trailer\r\n<< /Size %d\r\n/Root 1 0 R\r\n>>\r\nstartxref\r\n%d\r\n%%%%EOF\r\n",
             entries, static_cast<int>(xref));
  return true;
}

bool PdfWriter::SaveToFile(const std::string& path) const {
  platform::ReplacingFile file;
  if (!file.Begin(path)) return false;
  if (!platform::WriteAll(file.Descriptor(), m_output.data(), m_output.size())) {
    file.Abandon();
    return false;
  }
  return file.Commit();
}

}  // namespace printing
