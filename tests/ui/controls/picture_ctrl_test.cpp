/*
 * Checks how a picture is fitted into a control, first as plain arithmetic on sizes and then on
 * the drawn control. The control tests make a small image, load it as Base64 text or from a file,
 * draw the control into an image and compare single pixels or the rectangle the picture took.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>

#include "ui/controls/core/picture_ctrl.h"
#include "ui/controls/picture_ctrl.h"
#include "ui/framework/qt_color.h"

namespace ui {
namespace {

TEST(FitPicture, ShrinksToFitAndNeverGrowsBeyondTheZoom) {
  constexpr int kDefault = kPictureCentreX | kPictureCentreY;
  struct Case {
    int w, h, cw, ch, flags, zoom;
    PictureRect expected;
  } cases[] = {
      {400, 200, 200, 200, kDefault, 100, {0, 50, 200, 100}},
      {400, 200, 200, 200, 0, 100, {0, 0, 200, 100}},
      {50, 50, 200, 200, kDefault, 100, {75, 75, 50, 50}},
      {100, 100, 250, 250, 0, 300, {0, 0, 250, 250}},
      {100, 100, 250, 250, 0, 200, {0, 0, 100, 100}},  // would need 250 %: own size
      {200, 400, 200, 200, kDefault, 100, {50, 0, 100, 200}},
      {50, 50, 200, 100, kPictureRight | kPictureBottom, 100, {147, 47, 50, 50}},
      {300, 300, 200, 100, kPictureRight, 100, {97, 0, 100, 100}},
      {0, 50, 200, 200, kDefault, 100, {0, 0, 0, 0}},
  };
  // A 400x200 picture in 200x200 is halved to 200x100 and centred at y = (200 - 100) / 2 = 50.
  // Right and bottom alignment keep 3 pixels free: 200 - 50 - 3 = 147. Growing is all or nothing:
  // filling 250 from 100 needs 250 %, which a zoom of 300 allows, while 200 leaves the picture at
  // its own size. A side of 0 gives the empty rectangle.
  for (const Case& c : cases) {
    EXPECT_EQ(FitPicture(c.w, c.h, c.cw, c.ch, c.flags, c.zoom), c.expected)
        << c.w << "x" << c.h << " in " << c.cw << "x" << c.ch << " flags " << c.flags << " zoom "
        << c.zoom;
  }
}

// PNG keeps colours exactly, so the pixels drawn later can be compared for equality.
std::string PngBase64(const QImage& image) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes.toBase64().toStdString();
}

// Draws without showing a window. The tests call it before they read GetPictureRect.
QImage Render(QWidget& w) {
  QImage image(w.size(), QImage::Format_RGB32);
  w.render(&image);
  return image;
}

TEST(ImageControl, DrawsTheBase64PictureFitted) {
  QImage picture(400, 200, QImage::Format_RGB32);
  picture.fill(Qt::blue);
  CImageControl control;
  control.resize(200, 200);
  ASSERT_TRUE(control.LoadPictureFromBase64(PngBase64(picture)));
  const QImage shown = Render(control);
  EXPECT_EQ(control.GetPictureRect(), (PictureRect{0, 50, 200, 100}));
  // The picture covers rows 50 to 149, so row 100 lies inside it and row 20 above it.
  EXPECT_EQ(shown.pixel(100, 100), qRgb(0, 0, 255));
  EXPECT_EQ(shown.pixel(100, 20), qRgb(255, 255, 255)) << "background above the picture";
}

TEST(ImageControl, FailedOrEmptyLoadsLeaveTheControlEmpty) {
  QImage picture(20, 20, QImage::Format_RGB32);
  picture.fill(Qt::red);
  CImageControl control;
  control.resize(50, 50);
  ASSERT_TRUE(control.LoadPictureFromBase64(PngBase64(picture)));
  EXPECT_TRUE(control.HasPicture());
  EXPECT_FALSE(control.LoadPictureFromBase64("kein Base64 !!"));
  EXPECT_FALSE(control.HasPicture()) << "a failed load drops the old picture";
  ASSERT_TRUE(control.LoadPictureFromBase64(PngBase64(picture)));
  // Valid Base64 this time, but the bytes are no image, so the load fails one step later than
  // above.
  EXPECT_FALSE(control.LoadPictureFromBase64(QByteArray("no picture").toBase64().toStdString()));
  EXPECT_FALSE(control.HasPicture());
  // An empty text counts as success and still leaves the control without a picture.
  EXPECT_TRUE(control.LoadPictureFromBase64(""));
  EXPECT_FALSE(control.HasPicture());
  Render(control);
  EXPECT_EQ(control.GetPictureRect(), PictureRect{});
  EXPECT_FALSE(control.LoadPictureFile("/does/not/exist.png"));
  ASSERT_TRUE(control.LoadPictureFromBase64(PngBase64(picture)));
  control.ClearPicture();
  EXPECT_FALSE(control.HasPicture());
}

TEST(ImageControl, TransparentPartsShowTheBackground) {
  QImage picture(40, 40, QImage::Format_ARGB32);
  picture.fill(Qt::transparent);
  for (int y = 0; y < 40; ++y) {
    // The left half is opaque red and the right half stays transparent.
    for (int x = 0; x < 20; ++x) picture.setPixel(x, y, qRgba(255, 0, 0, 255));
  }
  CImageControl control;
  control.resize(40, 40);
  control.m_nAlign = 0;
  // Green reads the same whether red or blue comes first in the number.
  control.m_crBack = 0x00FF00;
  ASSERT_TRUE(control.LoadPictureFromBase64(PngBase64(picture)));
  const QImage shown = Render(control);
  EXPECT_EQ(shown.pixel(5, 20), qRgb(255, 0, 0));
  EXPECT_EQ(shown.pixel(35, 20), qRgb(0, 255, 0));
}

TEST(ImageControl, LoadsAPictureFile) {
  QImage picture(10, 30, QImage::Format_RGB32);
  picture.fill(Qt::black);
  const QString path = QString::fromLocal8Bit(qgetenv("TALDOR_HOME")) + "/bild.png";
  ASSERT_TRUE(picture.save(path));
  CImageControl control;
  control.resize(100, 60);
  ASSERT_TRUE(control.LoadPictureFile(path.toStdString()));
  Render(control);
  // Centred by default: (100 - 10) / 2 = 45 and (60 - 30) / 2 = 15.
  EXPECT_EQ(control.GetPictureRect(), (PictureRect{45, 15, 10, 30})) << "never enlarged";
}

}  // namespace
}  // namespace ui
