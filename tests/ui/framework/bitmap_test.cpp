/*
 * Checks picture handling by painting known colours into small in-memory images, running one
 * operation and reading single pixels back, so each expected value can be worked out by hand. One
 * group covers bitmaps that mark transparent places with a key colour, another the glyph strips
 * and image lists cut from them. The rest covers an off-screen drawing surface, the arithmetic for
 * fitting and aligning rectangles, and loading, converting and decoding pictures. The file tests
 * write into the directory named by TALDOR_HOME and read their own files back. A painter is ended
 * before its target is read.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <cstdlib>

#include "ui/framework/bitmap_dc.h"
#include "ui/framework/image_list.h"
#include "ui/framework/image_table.h"
#include "ui/framework/look.h"
#include "ui/framework/new_bitmap.h"
#include "ui/framework/new_image.h"
#include "ui/framework/picture_geometry.h"
#include "ui/framework/qt_color.h"

namespace ui {
namespace {

// Red and blue are equal here, so the value reads the same in QRgb order and in the order of the
// colour arguments below, where red is the low byte (0x0000FF is red).
constexpr QRgb kKey = 0xFF800080;

// RGB32 has no alpha channel and pixel() reports it as opaque, so results compare directly with
// qRgb values.
QImage Filled(int w, int h, QRgb color) {
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(color);
  return image;
}

TEST(Bitmap, NoBitmapMeansFalse) {
  CNewBitmapX bitmap;
  QImage target = Filled(4, 4, 0xFFFFFFFF);
  QPainter painter(&target);
  EXPECT_EQ(bitmap.GetSize(), QSize(0, 0));
  EXPECT_FALSE(bitmap.Draw(painter, 0, 0, 0));
  EXPECT_FALSE(bitmap.Colorize(0, 0xFFFFFF));
  EXPECT_FALSE(bitmap.ScaleTo(0, 16, -1));
  EXPECT_FALSE(bitmap.StretchTo(16, 16));
  EXPECT_FALSE(bitmap.LoadBitmap(1));
}

TEST(Bitmap, ColorizeMapsGreysLinearly) {
  CNewBitmapX bitmap;
  QImage image = Filled(3, 1, qRgb(0, 0, 0));
  image.setPixel(1, 0, qRgb(128, 128, 128));
  image.setPixel(2, 0, qRgb(255, 255, 255));
  bitmap.SetImage(image);
  // Copied before either call, so both mappings start from the same three greys.
  CNewBitmapX same = bitmap;
  ASSERT_TRUE(same.Colorize(0x000000, 0xFFFFFF));
  EXPECT_EQ(same.Image().pixel(1, 0), qRgb(128, 128, 128)) << "black/white leaves greys";
  // With the ends swapped, grey g becomes 255 - g: 128 gives 127.
  ASSERT_TRUE(bitmap.Colorize(0xFFFFFF, 0x000000));
  EXPECT_EQ(bitmap.Image().pixel(0, 0), qRgb(255, 255, 255));
  EXPECT_EQ(bitmap.Image().pixel(1, 0), qRgb(127, 127, 127));
  EXPECT_EQ(bitmap.Image().pixel(2, 0), qRgb(0, 0, 0));
}

TEST(Bitmap, ScaleToFollowsAspectAndKeepsKey) {
  CNewBitmapX bitmap;
  QImage image = Filled(64, 32, kKey);
  // The temporary painter is gone at the end of this statement, so the image is finished before it
  // is handed over. The black block covers x 16 to 47 and y 8 to 23.
  QPainter(&image).fillRect(16, 8, 32, 16, Qt::black);
  bitmap.SetImage(image);
  // A side of -1 follows from the aspect ratio: 32 * 16 / 64 = 8.
  ASSERT_TRUE(bitmap.ScaleTo(0xFFFFFF, 16, -1));
  EXPECT_EQ(bitmap.GetSize(), QSize(16, 8));
  EXPECT_EQ(bitmap.Image().pixel(0, 0), kKey) << "transparent corner stays keyed";
  EXPECT_EQ(bitmap.Image().pixel(8, 4), qRgb(0, 0, 0));
  CNewBitmapX other;
  other.SetImage(image);
  // Zero is refused where -1 is accepted, and the refusal must leave the picture intact, because
  // the next call scales the same object to 64 * 16 / 32 = 32 wide.
  EXPECT_FALSE(other.ScaleTo(0xFFFFFF, -1, 0));
  ASSERT_TRUE(other.ScaleTo(0xFFFFFF, -1, 16));
  EXPECT_EQ(other.GetSize(), QSize(32, 16));
}

// A keyed picture scaled smoothly shows no pixel of the key colour: the key
// is transparent before the scaling, so no edge blends towards it.
TEST(Bitmap, ScaledKeyedBlendsNoKeyColourIntoEdges) {
  QImage image = Filled(32, 32, kKey);
  QPainter painter(&image);
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(40, 40, 40));
  // Drawn without antialiasing, so a source pixel is either the key or grey 40. Mixed colours in
  // the result can then come only from the scaling.
  painter.drawEllipse(QRect(5, 5, 21, 21));
  painter.end();
  // Two sizes shrink the 32 pixel source and two enlarge it.
  for (const int size : {16, 24, 40, 64}) {
    // ARGB32 stores colours not multiplied by alpha, so a half transparent edge pixel can be
    // judged by its own hue.
    const QImage scaled =
        ScaledKeyed(image, platform::kKeyColor, size, size).convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(scaled.size(), QSize(size, size));
    EXPECT_EQ(qAlpha(scaled.pixel(0, 0)), 0) << size << ": the corner is transparent";
    EXPECT_EQ(scaled.pixel(size / 2, size / 2), qRgb(40, 40, 40)) << size;
    for (int y = 0; y < size; ++y) {
      for (int x = 0; x < size; ++x) {
        const QRgb p = scaled.pixel(x, y);
        if (qAlpha(p) == 0) continue;
        // Pure grey gives 0 and the key gives 128 + 128 = 256. A tenth of the key mixed into grey
        // 40 gives about (49, 36, 49), a sum of 26, so the limit of 8 allows for rounding but not
        // for a visible fringe.
        ASSERT_LT(std::abs(qRed(p) - qGreen(p)) + std::abs(qBlue(p) - qGreen(p)), 8)
            << size << ": " << x << "," << y << " " << std::hex << p;
      }
    }
  }
}

TEST(Bitmap, StretchToWithKeyCornerMakesWhiteTransparent) {
  CNewBitmapX bitmap;
  QImage image = Filled(8, 8, kKey);
  QPainter(&image).fillRect(2, 2, 4, 4, Qt::white);
  bitmap.SetImage(image);
  // Doubling moves the white block from 2..5 to 4..11, so pixel (8, 8) below lies well inside it.
  ASSERT_TRUE(bitmap.StretchTo(16, -1));
  EXPECT_EQ(bitmap.GetSize(), QSize(16, 16));
  EXPECT_EQ(bitmap.Image().pixel(8, 8), kKey) << "genuine white became transparent too";
  EXPECT_EQ(bitmap.Image().pixel(0, 0), kKey);
}

TEST(Bitmap, RecolorGlyphAndReplaceColor) {
  CNewBitmapX bitmap;
  QImage image = Filled(4, 1, qRgb(0, 0, 0));
  image.setPixel(1, 0, qRgb(255, 255, 255));
  image.setPixel(2, 0, kKey);
  image.setPixel(3, 0, qRgb(51, 51, 51));
  bitmap.SetImage(image);
  // Grey sets the position between white and the glyph colour. For 51 that is 51 / 255 = 20 %, so
  // green and blue fall from 255 to 204 while red stays 255.
  ASSERT_TRUE(bitmap.RecolorGlyph(0x0000FF));  // red glyph
  EXPECT_EQ(bitmap.Image().pixel(0, 0), qRgb(255, 255, 255)) << "black -> white";
  EXPECT_EQ(bitmap.Image().pixel(1, 0), qRgb(255, 0, 0)) << "white -> glyph colour";
  EXPECT_EQ(bitmap.Image().pixel(2, 0), qRgb(255, 0, 0)) << "key -> white canvas -> glyph colour";
  EXPECT_EQ(bitmap.Image().pixel(3, 0), qRgb(255, 204, 204)) << "grey 51: 20 % of the colour";
  // Works on the recoloured picture: pixel 0, black at first, is white by now and becomes the key.
  ASSERT_TRUE(bitmap.MakeColorTransparent(0xFFFFFF));
  EXPECT_EQ(bitmap.Image().pixel(0, 0), kKey);
  EXPECT_EQ(bitmap.Image().pixel(1, 0), qRgb(255, 0, 0));
}

TEST(Bitmap, DrawTransparentAndPlain) {
  CNewBitmapX bitmap;
  QImage image = Filled(4, 4, kKey);
  image.setPixel(1, 1, qRgb(0, 0, 255));
  bitmap.SetImage(image);
  QImage target = Filled(20, 20, qRgb(0, 255, 0));
  QPainter painter(&target);
  ASSERT_TRUE(bitmap.Draw(painter, platform::kKeyColor, 10, 10));
  // With 0 as the colour, key pixels are copied like the others. The picture covers (0, 0) to (3,
  // 3), so (4, 4) keeps the green.
  ASSERT_TRUE(bitmap.Draw(painter, 0, 0, 0));
  painter.end();
  EXPECT_EQ(target.pixel(10, 10), qRgb(0, 255, 0)) << "key left out";
  EXPECT_EQ(target.pixel(11, 11), qRgb(0, 0, 255));
  EXPECT_EQ(target.pixel(3, 3), kKey) << "plain copy of exactly 4 x 4";
  EXPECT_EQ(target.pixel(4, 4), qRgb(0, 255, 0));
}

TEST(Bitmap, CopyPartCreatesTarget) {
  CNewBitmapX bitmap;
  QImage image = Filled(8, 8, qRgb(1, 2, 3));
  image.setPixel(5, 6, qRgb(9, 9, 9));
  bitmap.SetImage(image);
  CNewBitmapX target;
  // Source pixel (5, 6) less the origin (4, 4) of the rectangle gives (1, 2). The trailing 7, 7
  // neither enlarge the new target nor shift its content.
  ASSERT_TRUE(bitmap.CopyPart(target, QRect(4, 4, 3, 3), 7, 7));
  EXPECT_EQ(target.GetSize(), QSize(3, 3));
  EXPECT_EQ(target.Image().pixel(1, 2), qRgb(9, 9, 9));
}

TEST(Bitmap, ThemedBitmapChoosesStripByLuminance) {
  CNewBitmapX dark;
  // Greys 128 and 130 lie on either side of the switch between the strips. GetId reports the strip
  // that was picked, not kStripAuto.
  ASSERT_TRUE(dark.CreateThemedBitmap(kStripAuto, platform::MakeRgb(128, 128, 128), 1));
  EXPECT_EQ(dark.GetId(), kStripDark) << "luminance 127";
  EXPECT_EQ(dark.GetSize(), QSize(kCommandImageCount * kStripCell, kStripCell));
  CNewBitmapX light;
  ASSERT_TRUE(light.CreateThemedBitmap(kStripAuto, platform::MakeRgb(130, 130, 130), 1));
  EXPECT_EQ(light.GetId(), kStripLight) << "luminance 129";
  // The dark strip is recoloured: black became the background.
  EXPECT_EQ(dark.Image().pixel(0, 0), qRgb(128, 128, 128));
}

TEST(Bitmap, ImageListFromGlyphStrip) {
  CNewImageList list;
  ASSERT_TRUE(LoadImageListFromBitmap(list, kBmpInlineIcons, 0x00FF00, 0xFFFFFF, 32));
  EXPECT_EQ(list.GetImageCount(), 3);
  EXPECT_EQ(GetImageListImageSize(list), QSize(32, 32));
  // The background colour is transparent, the glyph white.
  const QImage gear = list.GetImage(1);
  EXPECT_EQ(qAlpha(gear.pixel(0, 0)), 0);
  int white = 0;
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) white += gear.pixel(x, y) == 0xFFFFFFFF;
  // Only opaque pure white was counted, so blended edges add nothing. The low limit proves that a
  // glyph is there without fixing its shape.
  EXPECT_GT(white, 20);

  CNewImageList scaled;
  ASSERT_TRUE(LoadImageListFromBitmap(scaled, kBmpArrows, 0xFFFFFF, 0x0000FF, 16));
  EXPECT_EQ(scaled.GetImageCount(), 2);
  EXPECT_EQ(GetImageListImageSize(scaled), QSize(16, 16));

  QImage target = Filled(40, 40, qRgb(255, 255, 255));
  QPainter painter(&target);
  DrawImageListImage(list, painter, 0, 0x000000, 8, 4, 4);
  painter.end();
  // Painting must reach (4, 4) but not the pixel diagonally before it.
  EXPECT_EQ(target.pixel(3, 3), qRgb(255, 255, 255));
  EXPECT_NE(target.pixel(4, 4), qRgb(255, 255, 255)) << "drawn over the given background";

  CNewImageList missing;
  // An unknown bitmap id fails, and the untouched list reports an empty size.
  EXPECT_FALSE(LoadImageListFromBitmap(missing, 12345, 0, 0, 16));
  EXPECT_EQ(GetImageListImageSize(missing), QSize(0, 0));
}

TEST(Bitmap, BitmapDcDrawsWholeBitmap) {
  CBitmapDC dc(5, 3);
  // The constructor has already made the bitmap.
  EXPECT_FALSE(dc.Create(5, 3)) << "second create refused";
  dc.Painter()->fillRect(0, 0, 5, 3, QColor(10, 20, 30));
  QImage target = Filled(10, 10, qRgb(0, 0, 0));
  QPainter painter(&target);
  // 5 x 3 pixels at (2, 2) end at (6, 4), so the checks take that last pixel and its neighbours to
  // the right and below.
  dc.Draw(painter, 2, 2);
  painter.end();
  EXPECT_EQ(target.pixel(6, 4), qRgb(10, 20, 30));
  EXPECT_EQ(target.pixel(7, 4), qRgb(0, 0, 0));
  EXPECT_EQ(target.pixel(6, 5), qRgb(0, 0, 0));
}

TEST(PictureGeometry, FitAndAlign) {
  // The smaller of the two ratios wins: min(200 / 100, 300 / 50) = 2. FitSize does enlarge, unlike
  // LoadScaled below.
  EXPECT_EQ(FitSize(100, 50, 200, 300), QSize(200, 100));
  EXPECT_EQ(FitSize(100, 50, 50, 300), QSize(50, 25));
  EXPECT_EQ(FitSize(0, 50, 50, 300), QSize(0, 0));
  const QRect box(10, 20, 100, 50);
  // Centred: 10 + (100 - 20) / 2 = 50 and 20 + (50 - 10) / 2 = 40.
  EXPECT_EQ(AlignRect(kAlignHCenter | kAlignVCenter, 20, 10, box), QRect(50, 40, 20, 10));
  EXPECT_EQ(AlignRect(kAlignRight | kAlignBottom, 20, 10, box), QRect(90, 60, 20, 10));
  EXPECT_EQ(AlignRect(0, 20, 10, box), QRect(10, 20, 20, 10));
  // Centring would give 10 + (100 - 200) / 2 = -40; a picture wider than the box starts at its
  // left edge instead.
  EXPECT_EQ(AlignRect(kAlignHCenter, 200, 10, box), QRect(10, 20, 200, 10)) << "too wide";
}

// Files are not removed afterwards, so each test uses names of its own.
class PictureFiles : public testing::Test {
 protected:
  QString Path(const char* name) { return QDir(std::getenv("TALDOR_HOME")).filePath(name); }
};

TEST_F(PictureFiles, LoadScaledNeverEnlargesAndShrinksToFit) {
  ASSERT_TRUE(Filled(100, 50, qRgb(200, 10, 10)).save(Path("a.png")));
  CNewImage image;
  ASSERT_TRUE(image.LoadScaled(Path("a.png"), 200, 300));
  EXPECT_EQ(image.Image().size(), QSize(100, 50));
  ASSERT_TRUE(image.LoadScaled(Path("a.png"), 50, 300));
  EXPECT_EQ(image.Image().size(), QSize(50, 25));
  // Here the height decides: 10 / 50 = 0.2, giving 20 x 10.
  ASSERT_TRUE(image.LoadScaled(Path("a.png"), 200, 10));
  EXPECT_EQ(image.Image().size(), QSize(20, 10));
  // The object still holds a picture from the call before; a failed load must clear it.
  EXPECT_FALSE(image.LoadScaled(Path("missing.png"), 10, 10));
  EXPECT_TRUE(image.IsNull());
}

TEST_F(PictureFiles, TransparentAreasBecomeWhite) {
  QImage alpha(4, 4, QImage::Format_ARGB32);
  alpha.fill(Qt::transparent);
  ASSERT_TRUE(alpha.save(Path("t.png")));
  CNewImage image;
  ASSERT_TRUE(image.LoadScaled(Path("t.png"), 10, 10));
  // Qt::transparent has black colour channels, so merely dropping the alpha would give black here.
  EXPECT_EQ(image.Image().pixel(1, 1), qRgb(255, 255, 255));
}

TEST_F(PictureFiles, ConvertBetweenFormats) {
  ASSERT_TRUE(Filled(40, 20, qRgb(0, 0, 200)).save(Path("in.bmp")));
  // The extension selects the format, whatever its case.
  for (const char* out : {"out.jpg", "out.png", "out.bmp", "out.JPEG"}) {
    EXPECT_TRUE(ConvertPictureFile(Path("in.bmp"), Path(out), 20, 20)) << out;
    const QImage back(Path(out));
    EXPECT_EQ(back.size(), QSize(20, 10)) << out;
    // JPEG is lossy, hence the tolerance.
    EXPECT_NEAR(qBlue(back.pixel(5, 5)), 200, 6) << out;
  }
  EXPECT_FALSE(ConvertPictureFile(Path("in.bmp"), Path("out.xyz"), 20, 20));
}

TEST(Picture, LoadFromBase64) {
  CNewImage image;
  EXPECT_TRUE(image.LoadFromBase64(""));
  EXPECT_TRUE(image.IsNull());
  EXPECT_FALSE(image.LoadFromBase64("***"));
  EXPECT_FALSE(image.LoadFromBase64("aGVsbG8="));  // "hello" is no picture
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  // Encoded in memory, so the decoding is tested without a file.
  Filled(3, 2, qRgb(1, 2, 3)).save(&buffer, "PNG");
  ASSERT_TRUE(image.LoadFromBase64(png.toBase64().toStdString()));
  EXPECT_EQ(image.Image().size(), QSize(3, 2));
}

}  // namespace
}  // namespace ui
