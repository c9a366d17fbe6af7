/*
 * Tests PdfWriter below the print document: text widths, line splitting, drawing operators,
 * images, links and the object structure of the finished file. A test opens a document, draws, and
 * calls EndDocument before looking at Output; PageContent does the last two steps for tests that
 * compare operators. Those tests first switch off the ASCII85 encoding, since the stream could not
 * be searched as text otherwise. Drawing coordinates count from the top of the page, while the
 * written ones count from the bottom, so expected values are mostly 842 minus a position.
 */
#include "printing/core/pdf_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "printing/core/ascii85.h"
#include "printing/core/print_document.h"
#include "printing/core/qr_modules.h"
#include "printing/core/text_metrics.h"
#include "tests/printing/core/pdf_structure.h"

namespace printing {
namespace {

using test::CheckPdfStructure;

// The content stream of the first page, after ending the document.
std::string PageContent(PdfWriter& writer);

// Four zero bytes shorten to "z", but only as a full group: a tail of one byte always gives two
// characters. In "sure." the last byte 46, padded with zeros to four bytes, starts with the
// base-85 digits 14 and 66, written as "/" and "c".
TEST(Ascii85, EncodesGroupsZeroGroupsAndTails) {
  struct Case {
    std::string in;
    std::string out;
  } cases[] = {
      {"", "~>"},
      {std::string(4, '\0'), "z~>"},
      {std::string(1, '\0'), "!!~>"},
      {std::string(5, '\0'), "z!!~>"},
      {"Man ", "9jqo^~>"},
      {"sure.", "F*2M7/c~>"},
  };
  for (const Case& c : cases) EXPECT_EQ(EncodeAscii85(c.in), c.out) << "input size " << c.in.size();
}

// Red is the lowest byte of the number, so 0x0000C0 is 192/256 = 0.75 red. 255/256 is 0.996 and
// rounds to 1.00, while 1/256 rounds to 0.00.
TEST(PdfWriter, ColourComponentsAreDividedBy256AndRounded) {
  EXPECT_EQ(PdfWriter::ColorText(0xFF80FF), "1.00 0.50 1.00");
  EXPECT_EQ(PdfWriter::ColorText(0x000001), "0.00 0.00 0.00");
  EXPECT_EQ(PdfWriter::ColorText(0x0000C0), "0.75 0.00 0.00");
}

// Regression: every code above 122 counted 500/1000 em, so capital umlauts
// were measured narrower than they are drawn and ran into the next word.
TEST(PdfWriter, TextWidthUsesTheWidthsOfTheNamedFont) {
  struct Case {
    int slot;
    int size;
    std::string text;
    int width;
  } cases[] = {
      {0, 10, "A", 6},                    // Helvetica 667
      {0, 100, "\xC3\x84", 66},           // \u00c4 as wide as A
      {0, 100, "\xC3\x96\xC3\x9C", 150},  // \u00d6 778 + \u00dc 722
      {1, 100, "\xC3\x84", 72},           // Helvetica-Bold 722
      {1, 20, "W", 18},
      {0, 100, "\xE2\x82\xAC", 55},  // the euro sign, 556
  };
  // The widths are summed in thousandths of the font size and cut to whole points only at the end:
  // 778 + 722 at size 100 gives 150, whereas cutting each character first would give 77 + 72 =
  // 149. UTF-8 sequences count as one character.
  for (const Case& c : cases) {
    PdfWriter writer;
    writer.NewDocument(595, 842);
    writer.SelectFontIndex(c.slot, c.size);
    EXPECT_EQ(writer.GetTextWidth(c.text), c.width) << c.text << " bold " << c.slot;
  }
}

// The same widths measure print layouts when no screen is there.
TEST(TextMetrics, WithoutAScreenLayoutsMeasureWithTheFontWidths) {
  // Removes the screen measurer so that the layout functions must take their device-free path.
  SetScreenTextMeasurer(nullptr);
  EXPECT_EQ(MeasureTextExtent("Arial", 10, false, "\xC3\x84rger").cx,
            MeasureTextExtent("Arial", 10, false, "Arger").cx);
  EXPECT_GT(MeasureTextExtent("Arial", 10, true, "\xC3\x9C").cx,
            EstimateTextExtent(10, "\xC3\x9C").cx);
}

// Regression: a CMYK JPEG from an Adobe encoder stores its colours inverted
// and was shown as a negative without a Decode array.
TEST(PdfWriter, AdobeCmykJpegGetsTheInvertingDecodeArray) {
  struct Case {
    int components;
    bool adobe;
    bool decode;
  } cases[] = {{4, true, true}, {4, false, false}, {3, true, false}};
  for (const Case& c : cases) {
    std::string b("\xFF\xD8", 2);
    // The marker segment is split into several literals because a hex escape takes all hex digits
    // that follow: "A" and "d" of the name would otherwise join the escape \x0E. The segment
    // length 14 counts itself but not the two marker bytes, hence 16 bytes in all.
    if (c.adobe)
      b += std::string(
          "\xFF\xEE\x00\x0E"
          "Adobe\x00\x64\x00\x00\x00\x00\x02",
          16);
    // A frame header of 2 rows by 3 columns; the component count is appended separately because it
    // varies by case.
    b += std::string("\xFF\xC0\x00\x0B\x08\x00\x02\x00\x03", 9);
    b += static_cast<char>(c.components);
    b += std::string("\x01\x11\x00\xFF\xD9", 5);
    const std::string path = test::TestHome() + "/scan.jpg";
    std::ofstream(path, std::ios::binary) << b;
    PdfWriter writer;
    writer.NewDocument(595, 842);
    writer.DrawImage(writer.AddImage(path), 0, 0, 10, 10);
    ASSERT_TRUE(writer.EndDocument());
    // The array holds one inverting pair for each of the four CMYK components. Neither four
    // components without the Adobe segment nor the segment with three components may bring it in.
    EXPECT_EQ(writer.Output().find("/Decode [1 0 1 0 1 0 1 0]") != std::string::npos, c.decode)
        << c.components << " adobe " << c.adobe;
  }
}

TEST(PdfWriter, QrCodeDrawsOneSquarePerDarkModule) {
  std::vector<bool> modules;
  const int side = EncodeQrModules("BCD\n002\n1\nSCT\n\nTaldor\nDE02120300000000202051", modules);
  // The smallest QR code has 21 modules a side, so a smaller result means that the encoding
  // failed.
  ASSERT_GT(side, 20);
  const int dark = static_cast<int>(std::count(modules.begin(), modules.end(), true));
  PdfWriter writer;
  writer.NewDocument(595, 842);
  writer.SetAscii85(false);
  // The text must be the same as the one encoded above, otherwise the count of dark modules
  // belongs to a different code.
  writer.DrawQRCode(100, "BCD\n002\n1\nSCT\n\nTaldor\nDE02120300000000202051", 10, 20);
  const std::string content = PageContent(writer);
  size_t squares = 0;
  // Each dark module is one rectangle operator, so counting the operators counts the drawn
  // modules.
  for (size_t at = content.find(" re\r\n"); at != std::string::npos;
       at = content.find(" re\r\n", at + 1))
    ++squares;
  EXPECT_EQ(static_cast<int>(squares), dark);
  EXPECT_EQ(EncodeQrModules(std::string(8000, 'x'), modules), 0) << "too long for a QR code";
}

TEST(PdfWriter, RoundedBoxHasCurvedCorners) {
  PdfWriter writer;
  writer.NewDocument(595, 842);
  writer.SetAscii85(false);
  writer.DrawRoundedBox(10, 10, 110, 60);
  const std::string content = PageContent(writer);
  size_t curves = 0;
  for (size_t at = content.find(" c\r\n"); at != std::string::npos;
       at = content.find(" c\r\n", at + 1))
    ++curves;
  EXPECT_EQ(curves, 4u);
  // The path starts on the bottom edge, 842 - 60 = 782, and 5 points right of the left edge 10,
  // where the corner curve ends.
  EXPECT_EQ(content.find("15.00 782.00 m\r\n"), 0u) << content;
}

TEST(PdfWriter, LinksAndBookmarksPointAtTheirPages) {
  PdfWriter writer;
  writer.NewDocument(595, 842);
  writer.SetFont("Arial", false, 10);
  PrintRectT rect{50, 50, 300, 70};
  // The last argument makes the text a link to page 2, which is started only further down, so its
  // object number cannot be known at this point.
  writer.DrawTextBlock("Kapitel zwei", rect, kDtSingleLine, 2);
  ASSERT_TRUE(writer.AddWebLink("https://example.org/hilfe", 50, 100, 80, 20));
  EXPECT_FALSE(writer.AddWebLink("", 50, 100, 80, 20));
  writer.NewPage();
  writer.DrawLine(0, 0, 10, 10);
  // Titles and page numbers belong together by position. The document has two pages, so the third
  // pair has no target.
  writer.AddOutlines({"Anfang", "Zwei", "Fehlt"}, {1, 2, 9});
  ASSERT_TRUE(writer.EndDocument());
  const std::string& pdf = writer.Output();
  // Pages are objects 4 and 6.
  EXPECT_NE(pdf.find("/Dest [6 0 R /XYZ 0 842 0] >>"), std::string::npos) << pdf;
  EXPECT_NE(pdf.find("/A << /S /URI /URI (https://example.org/hilfe) >>"), std::string::npos);
  EXPECT_NE(pdf.find("/Count 2"), std::string::npos) << "the bookmark to page 9 is left out";
  // The title is written in hex as UTF-16 with the byte order mark FEFF, followed by two bytes for
  // each letter of "Zwei".
  EXPECT_NE(pdf.find("/Title <FEFF005A007700650069>"), std::string::npos);
  const auto structure = CheckPdfStructure(pdf);
  EXPECT_TRUE(structure.ok) << structure.error;
}

TEST(PdfWriter, SplitsLinesAtBlanksAndLineFeeds) {
  // The rows fix the edge cases: a leading blank vanishes but a double blank inside a line stays,
  // and an empty line between two line feeds is kept. A word wider than the line is not broken; it
  // moves to the next line and leaves an empty one before it. Without wrapping the width is
  // ignored, yet line feeds still split and carriage returns are dropped.
  struct Case {
    std::string text;
    int width;
    bool wrap;
    std::vector<std::string> lines;
  } cases[] = {
      // at size 10 "a" and "b" are 5 points wide, a blank 2
      {"a b", 9, true, {"a", "b"}},
      {"a b", 100, true, {"a b"}},
      {"a\n\nb", 100, true, {"a", "", "b"}},
      {"a  b", 100, true, {"a  b"}},
      {" a", 100, true, {"a"}},
      {"abcdefgh", 5, true, {"", "abcdefgh"}},
      {"a b", 1, false, {"a b"}},
      {"a\r\nb", 100, false, {"a", "b"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> lines;
    const int n = PdfWriter::SplitLines(c.text, c.width, 10, lines, c.wrap);
    EXPECT_EQ(lines, c.lines) << c.text << " width " << c.width;
    EXPECT_EQ(n, static_cast<int>(c.lines.size())) << c.text;
  }
}

// The content stream of the document's only page, written without encoding.
std::string PageContent(PdfWriter& writer) {
  // The document must be ended first, because the caller has only drawn so far.
  writer.EndDocument();
  const std::string& pdf = writer.Output();
  const size_t start = pdf.find("stream\r\n") + 8;
  const size_t end = pdf.find("endstream", start);
  return pdf.substr(start, end - start);
}

// The baseline at the top is 842 - 100 - 10 = 732. Half of the free height is cut to a whole
// number, so 1 gives no shift and 5 gives 2, which lowers the baseline to 730. The returned height
// stays the font size in both cases.
TEST(PdfWriter, SingleLineVerticalCentringMovesOnlyFromAFreeHeightOfTwo) {
  struct Case {
    int bottom;
    int baseline;
  } cases[] = {
      {111, 732},  // free height 1: stays at the top
      {115, 730},  // free height 5: down by 2
  };
  for (const Case& c : cases) {
    PdfWriter writer;
    writer.NewDocument(595, 842);
    writer.SetAscii85(false);
    writer.SelectFontIndex(0, 10);
    PrintRectT rect{100, 100, 300, c.bottom};
    EXPECT_EQ(writer.DrawTextBlock("x", rect, kDtSingleLine | kDtVCenter, -1), 10);
    EXPECT_NE(PageContent(writer).find("100 " + std::to_string(c.baseline) + " Td"),
              std::string::npos)
        << "bottom " << c.bottom;
  }
}

TEST(PdfWriter, FittedSingleLineLosesCharactersButKeepsOne) {
  PdfWriter writer;
  writer.NewDocument(595, 842);
  writer.SetAscii85(false);
  writer.SetFitText(true);
  PrintRectT wide{0, 0, 20, 20};
  // At size 10 "ABC" measures 6.67 + 6.67 + 7.22 = 20.56, cut to 20, and just fits; a "D" would
  // make it 27.
  writer.DrawTextBlock("ABCDEFG", wide, kDtSingleLine, -1);
  // Not even one "W" fits into a width of 1, but the fitting stops before the text becomes empty.
  PrintRectT narrow{0, 0, 1, 20};
  writer.DrawTextBlock("WW", narrow, kDtSingleLine, -1);
  const std::string content = PageContent(writer);
  EXPECT_NE(content.find("(ABC) Tj"), std::string::npos) << content;
  EXPECT_NE(content.find("(W) Tj"), std::string::npos) << content;
}

TEST(PdfWriter, TextBlockLinesHeightsAndCalcRect) {
  PdfWriter writer;
  writer.NewDocument(595, 842);
  writer.SetAscii85(false);
  writer.SelectFontIndex(1, 10);
  PrintRectT rect{50, 100, 400, 200};
  // Lines in a block are 12 points apart at size 10, so three lines return 36, and the baselines
  // below step from 732 to 720 and 708. A single line returns the bare font size 10 instead.
  EXPECT_EQ(writer.DrawTextBlock("one\ntwo\nthree", rect, 0, -1), 36);
  PrintRectT measure{50, 100, 400, 200};
  // With kDtCalcRect the right edge is set from the widest line: "AA" in the bold font is 2 x 7.22
  // = 14.44, cut to 14.
  EXPECT_EQ(writer.DrawTextBlock("A\nAA", measure, kDtCalcRect, -1), 24);
  EXPECT_EQ(measure.right, 50 + 14);
  PrintRectT single{50, 100, 400, 200};
  EXPECT_EQ(writer.DrawTextBlock("AA", single, kDtSingleLine | kDtCalcRect, -1), 10);
  EXPECT_EQ(single.right, 64);
  const std::string content = PageContent(writer);
  EXPECT_NE(content.find("/F1 10 Tf\r\n50 732 Td\r\n(one) Tj"), std::string::npos) << content;
  EXPECT_NE(content.find("50 720 Td\r\n(two) Tj"), std::string::npos) << content;
  EXPECT_NE(content.find("50 708 Td\r\n(three) Tj"), std::string::npos) << content;
}

TEST(PdfWriter, FittedTextBlockIsLimitedToTheRectangleHeight) {
  PdfWriter writer;
  writer.NewDocument(595, 842);
  writer.SetFitText(true);
  PrintRectT rect{0, 0, 400, 25};
  // Two lines of 12 fit into 25 points, the third would need 36, so the result is 24 and not 48.
  EXPECT_EQ(writer.DrawTextBlock("1\n2\n3\n4", rect, 0, -1), 24);
  PrintRectT tiny{0, 0, 400, 3};
  EXPECT_EQ(writer.DrawTextBlock("1\n2", tiny, 0, -1), 12) << "at least one line";
}

TEST(PdfWriter, EscapesParenthesesAndBackslashes) {
  PdfWriter writer;
  writer.NewDocument(595, 842);
  writer.SetAscii85(false);
  PrintRectT rect{0, 0, 500, 20};
  // Parentheses delimit a PDF string and a backslash starts an escape in it, so each of the three
  // gets a backslash in front.
  writer.DrawTextBlock("a(b)c\\d", rect, kDtSingleLine, -1);
  EXPECT_NE(PageContent(writer).find("(a\\(b\\)c\\\\d) Tj"), std::string::npos);
}

TEST(PdfWriter, EmptyDocumentHasNoPagesAndACorrectTable) {
  PdfWriter writer;
  writer.NewDocument(595, 842);
  // Two pages are opened and neither is drawn on; both must vanish from the page tree, and the
  // object count below covers only the fixed objects.
  writer.NewPage();
  ASSERT_TRUE(writer.EndDocument());
  const std::string& pdf = writer.Output();
  EXPECT_NE(pdf.find("/Kids []\r\n/Count 0"), std::string::npos) << pdf;
  const auto structure = CheckPdfStructure(pdf);
  EXPECT_TRUE(structure.ok) << structure.error;
  EXPECT_EQ(structure.objects, 6);  // catalog, outlines, pages, resources, two fonts
  EXPECT_EQ(pdf.rfind("%%EOF\r\n"), pdf.size() - 7);
}

TEST(PdfWriter, EmptyPageInTheMiddleIsDropped) {
  PdfWriter writer;
  writer.NewDocument(595, 842);
  writer.DrawLine(0, 0, 10, 10);
  writer.NewPage();
  writer.NewPage();
  writer.DrawBox(0, 0, 10, 10);
  ASSERT_TRUE(writer.EndDocument());
  const std::string& pdf = writer.Output();
  // Objects 1 to 3 are the catalog, outlines and page tree. Each kept page takes two numbers,
  // itself and its content, so the pages are 4 and 6 and the resources follow at 8. The dropped
  // page must not use up a number, or these references would shift.
  EXPECT_NE(pdf.find("/Kids [4 0 R\r\n6 0 R\r\n]\r\n/Count 2"), std::string::npos);
  EXPECT_NE(pdf.find("/Resources 8 0 R"), std::string::npos);
  EXPECT_TRUE(CheckPdfStructure(pdf).ok) << CheckPdfStructure(pdf).error;
}

TEST(PdfWriter, Ascii85ContentStreamLengthIncludesTheEndMarker) {
  PdfWriter writer;
  writer.NewDocument(842, 595);
  writer.DrawLine(1, 2, 3, 4);
  ASSERT_TRUE(writer.EndDocument());
  const std::string& pdf = writer.Output();
  // The page is 595 points high, so y = 2 becomes 593 and y = 4 becomes 591. The encoded text ends
  // with "~>", and those two characters count in the stream length.
  const std::string encoded = EncodeAscii85("1 593 m\r\n3 591 l\r\nS\r\n");
  EXPECT_NE(pdf.find("<< /Length " + std::to_string(encoded.size()) +
                     "\r\n/Filter /ASCII85Decode >>\r\nstream\r\n" + encoded + "endstream"),
            std::string::npos)
      << pdf;
  EXPECT_NE(pdf.find("/MediaBox [0 0 842 595]"), std::string::npos);
}

TEST(PdfWriter, OperatorsWriteTheirExactText) {
  PdfWriter writer;
  writer.NewDocument(595, 842);
  writer.SetAscii85(false);
  writer.SetTextColor(0x0000FF);
  writer.SetLineColor(0xFF0000);
  // The start lies below the page, as 900 is more than 842, and is written as 0 rather than as a
  // negative position.
  writer.DrawLine(10, 900, 20, 30);
  // Text and fills share one PDF colour, so the text colour is written again after the box;
  // without that the next text would be green.
  writer.FillBox(0x00FF00, 1, 2, 11, 22);
  // The bottom edge of the image is 842 - 6 - 80 = 756. The operator only names the image, so the
  // content can be compared without loading one.
  writer.DrawImage(1, 5, 6, 70, 80);
  const std::string content = PageContent(writer);
  EXPECT_EQ(content,
            "1.00 0.00 0.00 rg\r\n0.00 0.00 1.00 RG\r\n10 0 m\r\n20 812 l\r\nS\r\n"
            "0.00 1.00 0.00 rg\r\n1 820 10 20 re\r\nf\r\n1.00 0.00 0.00 rg\r\n"
            "q\r\n70 0 0 80 5 756 cm\r\n/Im1 Do\r\nQ\r\n");
}

// A file with only a JPEG frame header: enough for the pass-through.
void WriteJpegHeader(const std::string& path, int width, int height, int components) {
  std::string b = "\xFF\xD8\xFF\xE0";
  b += std::string("\x00\x10JFIF\x00\x01\x01\x00\x00\x01\x00\x01\x00\x00", 16);
  b += "\xFF\xC0";
  // The length 17 covers 8 fixed bytes and three components of 3 bytes each, which are the nine
  // filler bytes below.
  b += std::string("\x00\x11\x08", 3);
  b += static_cast<char>(height >> 8);
  b += static_cast<char>(height & 0xFF);
  b += static_cast<char>(width >> 8);
  b += static_cast<char>(width & 0xFF);
  b += static_cast<char>(components);
  b += std::string(9, '\x01');
  b += "\xFF\xD9";
  std::ofstream(path, std::ios::binary) << b;
}

TEST(PdfWriter, ImagesJpegPassedThroughIndexedWithColourSpace) {
  const std::string home = test::TestHome();
  const std::string jpeg = home + "/PHOTO.JPG";
  WriteJpegHeader(jpeg, 4, 3, 3);
  // Stands in for the decoder and decides by file name: "indexed" gives two pixels with a palette,
  // other paths give one red and one blue pixel in 24 bits. The JPEG carries its capital extension
  // to show that it is still passed through.
  SetImageLoader([](const std::string& path, PrintImage& image) {
    image = PrintImage();
    image.width = 2;
    image.height = 1;
    if (path.find("indexed") != std::string::npos) {
      image.bitsPerPixel = 8;
      image.palette = {0xFF0000, 0x00FF00};
      image.pixels = {0, 1};
    } else {
      image.bitsPerPixel = 24;
      image.pixels = {255, 0, 0, 0, 0, 255};
    }
    return true;
  });
  PdfWriter writer;
  writer.NewDocument(595, 842);
  EXPECT_EQ(writer.AddImage(jpeg), 1);
  EXPECT_EQ(writer.AddImage(home + "/indexed.png"), 2);
  EXPECT_EQ(writer.AddImage(home + "/rgb.png"), 3);
  // Only the first image is drawn, but all three must appear in the resources.
  writer.DrawImage(1, 0, 0, 10, 10);
  ASSERT_TRUE(writer.EndDocument());
  SetImageLoader(nullptr);
  const std::string& pdf = writer.Output();
  // One page: resources 6, fonts 7 and 8, images 9..11, colour space 12.
  EXPECT_NE(pdf.find("/XObject <<\r\n/Im1 9 0 R\r\n/Im2 10 0 R\r\n/Im3 11 0 R\r\n>>\r\n"
                     "/ColorSpace <<\r\n/Cs12 12 0 R\r\n>>"),
            std::string::npos)
      << pdf;
  // The stream length equals the file size, because the JPEG bytes go into the PDF unchanged.
  EXPECT_NE(pdf.find("9 0 obj\r\n<< /Type /XObject\r\n/Subtype /Image\r\n/Name /Im1\r\n/Width "
                     "4\r\n/Height 3\r\n/ColorSpace /DeviceRGB\r\n/BitsPerComponent 8\r\n"
                     "/Filter /DCTDecode\r\n/Length " +
                     std::to_string(test::ReadAll(jpeg).size())),
            std::string::npos);
  EXPECT_NE(pdf.find("/Name /Im2\r\n/Width 2\r\n/Height 1\r\n/ColorSpace 12 0 R\r\n"),
            std::string::npos);
  EXPECT_NE(pdf.find("/Name /Im3\r\n/Width 2\r\n/Height 1\r\n/ColorSpace /DeviceRGB\r\n"
                     "/BitsPerComponent 8\r\n/Filter /ASCII85Decode\r\n/Length " +
                     std::to_string(EncodeAscii85(std::string("\xFF\0\0\0\0\xFF", 6)).size())),
            std::string::npos);
  // The colour space always declares 256 entries (0 to 255), so the two palette colours are
  // followed by black ones.
  EXPECT_NE(pdf.find("12 0 obj\r\n[ /Indexed /DeviceRGB 255 <FF0000 00FF00 000000"),
            std::string::npos);
  const auto structure = CheckPdfStructure(pdf);
  EXPECT_TRUE(structure.ok) << structure.error;
  EXPECT_EQ(structure.objects, 12);
}

TEST(PdfWriter, ImageThatCannotBeLoadedFailsTheDocument) {
  PdfWriter writer;
  writer.NewDocument(595, 842);
  // The failure is not checked here; it has to surface when the document is ended.
  writer.AddImage(test::TestHome() + "/missing.png");
  EXPECT_FALSE(writer.EndDocument());
}

TEST(PdfWriter, SaveToFileWritesTheOutputAndRefusesAMissingFolder) {
  PdfWriter writer;
  writer.NewDocument(595, 842);
  ASSERT_TRUE(writer.EndDocument());
  const std::string path = test::TestHome() + "/out.pdf";
  // Saving requires an ended document, as it writes what Output returns.
  EXPECT_TRUE(writer.SaveToFile(path));
  EXPECT_EQ(test::ReadAll(path), writer.Output());
  EXPECT_FALSE(writer.SaveToFile(test::TestHome() + "/no/such/folder/out.pdf"));
}

}  // namespace
}  // namespace printing
