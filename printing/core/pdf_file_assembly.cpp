// PdfWriter: assembling the PDF file from the pages, fonts and images, and
// saving it.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <iterator>

#include "foundation/user_interface.h"
#include "platform/codepage.h"
#include "platform/file_io.h"
#include "platform/file_replace.h"
#include "platform/pdf_import.h"
#include "printing/core/ascii85.h"
#include "printing/core/jpeg_header.h"
#include "printing/core/pdf_writer.h"
#include "printing/core/print_document.h"

namespace printing {
namespace {

// Calls snprintf twice: the first call only measures, the second fills a string one byte longer
// than the text, because snprintf ends it with a NUL that the last resize cuts off again. Text of
// any length fits; a failed or empty result gives "".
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

// The bytes reach tolower as unsigned char because a negative value, which a signed char above 127
// would give, is undefined behaviour there.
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
  // Decides which colour field counts: `palette` when true, `colorSpace` when false. EndDocument
  // writes one extra object for each indexed image.
  bool indexed = false;
  std::string colorSpace;  // for non-indexed images
  std::string filter;
  std::string decode;  // a /Decode entry, or empty
  std::string data;
  std::string palette;  // the indexed colour space text
};

// The path text, not the content, chooses the route. A JPEG goes into the file byte for byte, and
// its header supplies the size and component count; other pictures are loaded as pixels and
// encoded as ASCII85. `image` may be partly filled when the result is false.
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
    // CMYK JPEGs with an Adobe marker usually hold inverted ink values, so each of the four
    // components is mapped from 1 down to 0.
    if (info.components == 4 && info.adobe) image.decode = "/Decode [1 0 1 0 1 0 1 0]\r\n";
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
    // Padding to 256 entries makes the highest index in the colour space text 255, so every 8-bit
    // pixel value finds an entry. A 16-colour palette gets 240 black entries.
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

// A PDF text string: UTF-16BE with byte-order mark, in hex.
std::string PdfTextString(const std::string& utf8) {
  std::string out = "<FEFF";
  size_t pos = 0;
  char32_t cp = 0;
  while (size_t n = platform::DecodeUtf8At(utf8, pos, cp)) {
    pos += n;
    // Characters beyond U+FFFF need a surrogate pair in UTF-16. U+1F600 leaves v = 0xF600, which
    // gives D83D and DE00.
    if (cp >= 0x10000) {
      const char32_t v = cp - 0x10000;
      out += Format("%04X%04X", 0xD800 + (v >> 10), 0xDC00 + (v & 0x3FF));
    } else {
      out += Format("%04X", static_cast<unsigned>(cp));
    }
  }
  return out + ">";
}

// A PDF literal string of ASCII bytes (web addresses).
std::string PdfAsciiString(const std::string& text) {
  std::string out = "(";
  for (char c : text) {
    // An unescaped parenthesis or backslash could end or change the literal string. Control bytes
    // become spaces; the unsigned cast keeps bytes above 127 from being taken for negative and
    // blanked too.
    if (c == '\\' || c == '(' || c == ')') out += '\\';
    out += static_cast<unsigned char>(c) < 32 ? ' ' : c;
  }
  return out + ")";
}

}  // namespace

bool PdfWriter::EndDocument() {
  // NewPage does nothing while a finished page is selected, so without this reset the page being
  // built would be missing from the file.
  m_nSelected = 0;
  NewPage();
  m_output.clear();
  std::vector<size_t> offsets(1, 0);  // offsets[n] = byte offset of object n
  // Notes the current end of the output as the start of object `number`, so it must run right
  // before that object's text is appended. The cross-reference table is written from these
  // offsets.
  auto begin = [&](int number) {
    if (static_cast<size_t>(number) >= offsets.size())
      offsets.resize(static_cast<size_t>(number) + 1);
    offsets[static_cast<size_t>(number)] = m_output.size();
  };
  const int n = static_cast<int>(m_pages.size());
  const int k = static_cast<int>(m_imageFiles.size());
  // Object numbers are fixed before anything is written, so objects can refer to later ones. Page
  // i (from 0) is 4 + 2i and its content 5 + 2i; r holds the resources, r + 1 and r + 2 the fonts,
  // then come k images, and from e on the palettes. With 2 pages and 1 image: pages 4 and 6,
  // contents 5 and 7, resources 8, fonts 9 and 10, image 11, e = 12.
  const int r = 2 * n + 4;
  const int e = r + 3 + k;

  // Bookmarks to pages that exist, as (title, page object).
  std::vector<std::pair<std::string, int>> outlines;
  for (size_t i = 0; i < m_outlineTitles.size(); ++i) {
    const int page = static_cast<int>(m_outlinePages[i]);
    // Page 3 becomes object 8. Page 0, which AddOutlines fills in for a title without a page
    // number, is dropped here.
    if (page >= 1 && page <= n) outlines.emplace_back(m_outlineTitles[i], 4 + 2 * (page - 1));
  }
  const int outlineCount = static_cast<int>(outlines.size());

  m_output += "%PDF-1.4\r\n";
  begin(1);
  m_output += "1 0 obj\r\n<< /Type /Catalog\r\n/Outlines 2 0 R\r\n/Pages 3 0 R\r\n";
  if (outlineCount > 0) m_output += "/PageMode /UseOutlines\r\n";
  m_output += ">>\r\nendobj\r\n";
  // The bookmark items follow every other object, from object `o` on.
  int o = 0;
  begin(2);
  // The number of the first bookmark object depends on how many images are indexed, which is not
  // known yet. An empty root is written now, and its position is kept for replacing it later.
  const size_t outlineRoot = m_output.size();
  m_output += "2 0 obj\r\n<< /Type /Outlines\r\n/Count 0\r\n>>\r\nendobj\r\n";
  begin(3);
  m_output += "3 0 obj\r\n<< /Type /Pages\r\n/Kids [";
  for (int i = 0; i < n; ++i) m_output += Format("%d 0 R\r\n", 4 + 2 * i);
  m_output += Format("]\r\n/Count %d\r\n>>\r\nendobj\r\n", n);

  std::vector<platform::PdfPageImport> imports;
  for (int i = 0; i < n; ++i) {
    const Page& sheet = m_pages[static_cast<size_t>(i)];
    // An imported page still gets its own page and content objects here, the content holding
    // whatever was drawn over it. The list tells ImportPdfPages which page object belongs to which
    // external page.
    if (!sheet.importFile.empty())
      imports.push_back({4 + 2 * i, sheet.importFile, sheet.importPage});
    begin(4 + 2 * i);
    m_output += Format(
        "%d 0 obj\r\n<< /Type /Page\r\n/Parent 3 0 R\r\n/MediaBox [0 0 %d %d]\r\n/Contents %d 0 "
        "R\r\n/Resources %d 0 R\r\n",
        4 + 2 * i, m_nPageWidth, m_nPageHeight, 5 + 2 * i, r);
    std::string annotations;
    for (const Link& link : sheet.links) {
      // Links to pages can be checked only now, when the number of pages is final. A web link is
      // kept whatever its page number.
      if (link.uri.empty() && (link.page < 1 || link.page > n)) continue;
      annotations += Format("<< /Type /Annot /Subtype /Link /Border [0 0 0] /Rect [%d %d %d %d] ",
                            link.left, link.bottom, link.right, link.top);
      if (link.uri.empty()) {
        // The destination is the top edge of the page; the last 0 leaves the reader's zoom
        // unchanged.
        annotations +=
            Format("/Dest [%d 0 R /XYZ 0 %d 0] >>\r\n", 4 + 2 * (link.page - 1), m_nPageHeight);
      } else {
        annotations += "/A << /S /URI /URI " + PdfAsciiString(link.uri) + " >> >>\r\n";
      }
    }
    if (!annotations.empty()) m_output += "/Annots [" + annotations + "]\r\n";
    m_output += ">>\r\nendobj\r\n";
    begin(5 + 2 * i);
    const std::string& page = sheet.content;
    if (m_bAscii85) {
      // /Length must count the bytes as stored, so the encoding is done before the dictionary is
      // written.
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

  // All images are loaded before the resources object is written, because that object lists one
  // colour space for each indexed image.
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
  // The slots match the values SetFont puts in m_nFont: /F0 is Helvetica and /F1 Helvetica-Bold,
  // the names DrawTextLine writes into the content.
  for (int slot = 0; slot < 2; ++slot) {
    begin(r + 1 + slot);
    m_output += Format(
        "%d 0 obj\r\n<< /Type /Font\r\n/Subtype /Type1\r\n/Name /F%d\r\n/BaseFont /%s\r\n/Encoding "
        "/WinAnsiEncoding\r\n>>\r\nendobj\r\n",
        r + 1 + slot, slot, kBaseFonts[slot]);
  }

  // Palette objects are numbered in image order here and again in the loop that writes them. Both
  // loops must count the same images in the same order, or a picture would refer to another one's
  // palette.
  int nextColorSpace = e;
  for (int j = 1; j <= k; ++j) {
    const PdfImage& image = images[static_cast<size_t>(j - 1)];
    const std::string colorSpace =
        image.indexed ? Format("%d 0 R", nextColorSpace++) : image.colorSpace;
    begin(r + 2 + j);
    m_output += Format(
        "%d 0 obj\r\n<< /Type /XObject\r\n/Subtype /Image\r\n/Name /Im%d\r\n/Width %d\r\n/Height "
        "%d\r\n/ColorSpace %s\r\n/BitsPerComponent 8\r\n%s/Filter %s\r\n/Length "
        "%lu\r\n>>\r\nstream\r\n",
        r + 2 + j, j, image.width, image.height, colorSpace.c_str(), image.decode.c_str(),
        image.filter.c_str(), static_cast<unsigned long>(image.data.size()));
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

  if (outlineCount > 0) {
    // The root is rewritten in place with its first and last item; the
    // items follow every other object.
    o = colorSpaceObject;
    const std::string root = Format(
        "2 0 obj\r\n<< /Type /Outlines\r\n/First %d 0 R\r\n/Last %d 0 R\r\n/Count "
        "%d\r\n>>\r\nendobj\r\n",
        o, o + outlineCount - 1, outlineCount);
    const std::string before = m_output.substr(0, outlineRoot);
    // The 8 is the length of "endobj\r\n", so oldEnd lies just behind the old root.
    const size_t oldEnd = m_output.find("endobj\r\n", outlineRoot) + 8;
    const long shift = static_cast<long>(root.size()) - static_cast<long>(oldEnd - outlineRoot);
    m_output = before + root + m_output.substr(oldEnd);
    // Objects behind the root move by the change in its length; objects 1 and 2 stay. With two
    // bookmarks from object 20 on, the root grows from 51 to 80 bytes and later offsets rise by
    // 29. The bookmark items are written after this step, so their offsets are already final.
    for (size_t& offset : offsets) {
      if (offset > outlineRoot) offset = static_cast<size_t>(static_cast<long>(offset) + shift);
    }
    for (int i = 0; i < outlineCount; ++i) {
      begin(o + i);
      m_output += Format("%d 0 obj\r\n<< /Title ", o + i) + PdfTextString(outlines[i].first) +
                  Format("\r\n/Parent 2 0 R\r\n/Dest [%d 0 R /XYZ 0 %d 0]\r\n", outlines[i].second,
                         m_nPageHeight);
      // The items form a chain in both directions: the first has no /Prev and the last no /Next.
      if (i > 0) m_output += Format("/Prev %d 0 R\r\n", o + i - 1);
      if (i + 1 < outlineCount) m_output += Format("/Next %d 0 R\r\n", o + i + 1);
      m_output += ">>\r\nendobj\r\n";
    }
  }

  const int entries = static_cast<int>(offsets.size());
  const size_t xref = m_output.size();
  m_output += Format("xref\r\n0 %d\r\n", entries);
  m_output += "0000000000 65535 f\r\n";
  for (int i = 1; i < entries; ++i) {
    // Each entry must be exactly 20 bytes, line end included, since readers find entry n by
    // multiplying.
    m_output +=
        Format("%010lu 00000 n\r\n", static_cast<unsigned long>(offsets[static_cast<size_t>(i)]));
  }
  m_output +=
      Format("trailer\r\n<< /Size %d\r\n/Root 1 0 R\r\n>>\r\nstartxref\r\n%d\r\n%%%%EOF\r\n",
             entries, static_cast<int>(xref));
  // The import works on the finished file text, after the page objects it refers to have been
  // written. On failure the reason is shown and also stays in LastError.
  if (!imports.empty() && !platform::ImportPdfPages(m_output, imports, m_strError)) {
    foundation::UserInterface().ShowMessage(m_strError, 0);
    return false;
  }
  return true;
}

// Needs a successful EndDocument first, as it writes m_output as it stands. The new file takes the
// place of `path` only at Commit; a failed write is abandoned before that.
bool PdfWriter::SaveToFile(const std::string& path) const {
  platform::ReplacingFile file;
  if (!file.Begin(path, platform::FileRights::kAsCreated)) return false;
  if (!platform::WriteAll(file.Descriptor(), m_output.data(), m_output.size())) {
    file.Abandon();
    return false;
  }
  return file.Commit();
}

}  // namespace printing
