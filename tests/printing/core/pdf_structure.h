/*
 * Helpers shared by the PDF tests: a check of the cross-reference table, a whole-file reader and
 * the folder for test files. CheckPdfStructure walks from startxref at the end back to the table,
 * through its entries to the objects, and stops at the first mismatch with a message in error. The
 * functions are inline because several test files include this header.
 */
#pragma once
// Reads the cross-reference table of a PDF produced by the writer and checks
// that every entry points at its object.

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

namespace printing::test {

struct PdfStructure {
  bool ok = false;
  std::string error;
  int objects = 0;  // entries without the free entry 0
};

inline PdfStructure CheckPdfStructure(const std::string& pdf) {
  PdfStructure result;
  const size_t startxref = pdf.rfind("startxref\r\n");
  if (startxref == std::string::npos) {
    result.error = "no startxref";
    return result;
  }
  // 11 is the length of the keyword with its line end; the decimal number after it is the byte
  // offset of the table.
  const size_t xref = std::strtoul(pdf.c_str() + startxref + 11, nullptr, 10);
  if (pdf.compare(xref, 6, "xref\r\n") != 0) {
    result.error = "startxref does not point at xref";
    return result;
  }
  size_t pos = xref + 6;
  if (pdf.compare(pos, 2, "0 ") != 0) {
    result.error = "xref does not start at object 0";
    return result;
  }
  // The count includes the free entry 0, so "0 7" announces six objects.
  const int entries = std::atoi(pdf.c_str() + pos + 2);
  pos = pdf.find("\r\n", pos) + 2;
  if (pdf.compare(pos, 20, "0000000000 65535 f\r\n") != 0) {
    result.error = "bad free entry";
    return result;
  }
  pos += 20;
  // Entries are exactly 20 bytes long, which lets pos step without searching.
  for (int n = 1; n < entries; ++n, pos += 20) {
    const size_t offset = std::strtoul(pdf.c_str() + pos, nullptr, 10);
    const std::string expected = std::to_string(n) + " 0 obj\r\n";
    if (pdf.compare(offset, expected.size(), expected) != 0) {
      result.error = "entry " + std::to_string(n) + " does not point at its object";
      return result;
    }
  }
  // Reached only if the announced count matches the entries present.
  if (pdf.compare(pos, 9, "trailer\r\n") != 0) {
    result.error = "no trailer after the entries";
    return result;
  }
  if (pdf.size() < 7 || pdf.compare(pdf.size() - 7, 7, "%%EOF\r\n") != 0) {
    result.error = "no end marker";
    return result;
  }
  result.objects = entries - 1;
  result.ok = true;
  return result;
}

inline std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline std::string TestHome() {
  const char* home = std::getenv("TALDOR_HOME");
  return home ? std::string(home) : std::string("/tmp");
}

}  // namespace printing::test
