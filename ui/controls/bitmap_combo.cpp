/*
 * Draws the rows of a combo box and a list box with a picture before the text.
 * LoadImageStripPictures cuts a bitmap into squares, each control keeps them in m_aImages, and
 * DrawItem picks one by the number in the item's data. The views reach DrawItem through
 * ItemDelegate, and the closed combo calls it from its own paintEvent, so both look alike.
 * ApplySkin loads the strip again from the id of the last load that succeeded.
 */
#include "ui/controls/bitmap_combo.h"

#include <QAbstractItemView>
#include <QKeyEvent>
#include <QPainter>
#include <QStyledItemDelegate>

#include "ui/controls/core/bitmap_combo_items.h"
#include "ui/framework/image_table.h"
#include "ui/framework/look.h"
#include "ui/framework/qt_color.h"
#include "ui/framework/ui_metrics.h"
#include "ui/framework/xfont.h"

namespace controls {

using platform::COLORREF;
using ui::ToQColor;

namespace {

QPixmap KeyedPixmap(const QImage& image) {
  QImage argb = image.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < argb.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(argb.scanLine(y));
    for (int x = 0; x < argb.width(); ++x) {
      // Pixels of exactly this colour turn transparent, so the row's background shows through; a
      // shade beside it stays visible.
      if ((line[x] & 0xFFFFFF) == 0x800080) line[x] = 0;
    }
  }
  return QPixmap::fromImage(argb);
}

// Works for both controls because each offers DrawItem and m_nItemHeight. The owner is also the
// delegate's QObject parent and so frees it, which keeps owner_ valid while the delegate paints.
template <typename Owner>
class ItemDelegate : public QStyledItemDelegate {
 public:
  explicit ItemDelegate(Owner* owner) : QStyledItemDelegate(owner), owner_(owner) {}
  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    owner_->DrawItem(*painter, option.rect, index.row(), option.state & QStyle::State_Selected,
                     option.state & QStyle::State_HasFocus);
  }
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    // Only the height is replaced, and it is read on each call, so a later change of m_nItemHeight
    // counts at the next layout.
    size.setHeight(owner_->m_nItemHeight);
    return size;
  }

 private:
  Owner* owner_;
};

}  // namespace

std::vector<QPixmap> LoadImageStripPictures(unsigned id, int size) {
  std::vector<QPixmap> out;
  const QImage strip = ui::LoadBitmapResource(id);
  // A size of 0 would divide the strip into endless empty squares, as the loop below advances by
  // size.
  if (strip.isNull() || strip.height() <= 0 || size <= 0) return out;
  QImage scaled = strip;
  if (strip.height() != size) {
    // A 64 x 16 strip at size 20 becomes 64 * 20 / 16 = 80 wide and gives 4 pictures. Fast scaling
    // mixes no colours; smooth scaling would blend the key colour at the edges, and KeyedPixmap
    // would then miss it.
    scaled = strip.scaled(strip.width() * size / strip.height(), size, Qt::IgnoreAspectRatio,
                          Qt::FastTransformation);
  }
  for (int x = 0; x + size <= scaled.width(); x += size) {
    out.push_back(KeyedPixmap(scaled.copy(x, 0, size, size)));
  }
  return out;
}

CBitmapCombo::CBitmapCombo(QWidget* parent) : ui::CBitmapCombo(parent) {
  const ui::TextMetric tm = ui::GetFontTextMetrics(90, ui::GetDialogFontName());
  // Without usable font metrics the defaults of 16 and 18 stay; a text height of 16 gives rows of
  // 20.
  if (tm.height > 0) {
    m_nImageSize = tm.height;
    m_nItemHeight = m_nImageSize * 5 / 4;
  }
  setItemDelegate(new ItemDelegate<CBitmapCombo>(this));
}

void CBitmapCombo::ApplySkin(const ui::SkinSettings& settings) {
  ui::CBitmapCombo::ApplySkin(settings);
  if (m_nBitmapId != 0) LoadImageStrip(m_nBitmapId, 0);
}

void CBitmapCombo::LoadImageStrip(unsigned id, int) {
  std::vector<QPixmap> images = LoadImageStripPictures(id, m_nImageSize);
  // A failed load keeps the old pictures and the old id, so a later ApplySkin still finds a strip
  // that worked.
  if (images.empty()) return;
  m_aImages = std::move(images);
  m_nBitmapId = id;
  update();
}

void CBitmapCombo::DrawItem(QPainter& painter, const QRect& r, int index, bool selected,
                            bool focus) const {
  // Index -1, a combo with nothing chosen, ends here and leaves the closed box empty.
  if (index < 0 || index >= count()) return;
  painter.save();
  COLORREF back = 0xFFFFFF;
  COLORREF text = platform::GetContrastTextColor(0xFFFFFF);
  // Disabled comes before selected, so a disabled combo shows no highlight.
  if (!isEnabled()) {
    back = ui::ToColorRef(palette().color(QPalette::Button));
    text = 0x787878;
  } else if (selected) {
    back = ui::GetSchemeColor(51);
    text = platform::GetContrastTextColor(back);
  }
  painter.fillRect(r, ToQColor(back));
  const BitmapComboItemLook look = ParseBitmapComboItem(itemText(index).toStdString());
  int textLeft = r.left() + m_nImageSize / 2;
  if (!m_aImages.empty()) {
    // Only the low byte counts: data 0x0103 picks picture 3. An item without data reads as 0 and
    // gets the first picture.
    const int picture = int(itemData(index).toUInt() & 0xFF);
    if (picture < int(m_aImages.size())) {
      painter.drawPixmap(r.left() + m_nImageSize / 4,
                         r.top() + std::max(0, (r.height() - m_nImageSize) / 2),
                         m_aImages[size_t(picture)]);
    }
    // At size 16 the picture starts at 4 and the text at 24, against 8 without pictures. A number
    // beyond the strip leaves the gap, so the texts stay in line.
    textLeft = r.left() + m_nImageSize * 3 / 2;
  }
  if (look.indent) textLeft += m_nImageSize / 2;
  // A line item draws a rule across the row's middle in place of its text.
  if (look.line) {
    painter.setPen(QPen(ToQColor(ui::GetSchemeColor(6)), 1));
    const int y = r.center().y();
    painter.drawLine(textLeft, y, r.right() - m_nImageSize / 2, y);
  } else {
    ui::CXFont font;
    if (look.bold) {
      font.CreateBoldPointFontForLanguage(90, ui::GetDialogFontName());
    } else {
      font.CreatePointFontForLanguage(90, ui::GetDialogFontName());
    }
    painter.setFont(font);
    // Gray gives way on a selected row, where the text needs the colour chosen for contrast with
    // the highlight.
    painter.setPen(ToQColor(look.gray && !selected ? 0x6E6E6E : text));
    painter.drawText(QRect(textLeft, r.top(), std::max(0, r.right() - textLeft), r.height()),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     QString::fromStdString(look.text));
  }
  if (focus) {
    const int left =
        m_aImages.empty() ? r.left() + m_nImageSize / 2 - 1 : r.left() + m_nImageSize + 1;
    painter.setPen(QPen(ToQColor(text), 1, Qt::DotLine));
    // drawRect reaches one pixel past the given width and height, so both are one short to stay
    // inside the row.
    painter.drawRect(QRect(left, r.top(), r.right() - left, r.height() - 1));
  }
  painter.restore();
}

void CBitmapCombo::keyPressEvent(QKeyEvent* event) {
  const int key = event->key();
  // Letters with Ctrl or Alt go to the base class, so shortcuts keep working; Shift is allowed
  // because case makes no difference here.
  if (key < Qt::Key_A || key > Qt::Key_Z || (event->modifiers() & ~Qt::ShiftModifier)) {
    ui::CBitmapCombo::keyPressEvent(event);
    return;
  }
  std::vector<std::string> texts;
  for (int i = 0; i < count(); ++i) texts.push_back(itemText(i).toStdString());
  // The search gets the current index along with the raw item texts, markup included. A negative
  // result leaves the choice alone, yet the key still counts as used.
  const int found = FindBitmapComboLetter(texts, currentIndex(), char('A' + (key - Qt::Key_A)));
  if (found >= 0) setCurrentIndex(found);
  event->accept();
}

void CBitmapCombo::paintEvent(QPaintEvent* event) {
  if (isEditable()) {
    ui::CBitmapCombo::paintEvent(event);
    return;
  }
  QPainter painter(this);
  const QRect r = rect();
  painter.fillRect(r, isEnabled() ? Qt::white : palette().color(QPalette::Button));
  const int arrow = std::max(12, r.height() * 3 / 4);
  // Passes false for selected, so the closed box keeps its normal colours and shows the focus by
  // the dotted frame alone. A height of 20 leaves 15 pixels for the arrow.
  DrawItem(painter, r.adjusted(1, 1, -arrow - 1, -1), currentIndex(), false, hasFocus());
  painter.setPen(QColor(0xA0, 0xA0, 0xA0));
  painter.drawRect(r.adjusted(0, 0, -1, -1));
  const QPoint c(r.right() - arrow / 2, r.center().y());
  const QPolygon tri(
      {QPoint(c.x() - 4, c.y() - 2), QPoint(c.x() + 4, c.y() - 2), QPoint(c.x(), c.y() + 2)});
  painter.setBrush(QColor(0x50, 0x50, 0x50));
  painter.setPen(Qt::NoPen);
  painter.drawPolygon(tri);
}

CBitmapList::CBitmapList(QWidget* parent)
    : ui::CBitmapList(parent), m_nItemHeight(ui::ScaleForHighDpi(20)) {
  setItemDelegate(new ItemDelegate<CBitmapList>(this));
}

void CBitmapList::ApplySkin(const ui::SkinSettings& settings) {
  ui::CBitmapList::ApplySkin(settings);
  if (m_nBitmapId != 0) LoadImageStrip(m_nBitmapId);
}

void CBitmapList::LoadImageStrip(unsigned id) {
  std::vector<QPixmap> images = LoadImageStripPictures(id, ui::ScaleForHighDpi(16));
  if (images.empty()) return;
  m_aImages = std::move(images);
  m_nBitmapId = id;
  // The rows are painted on the viewport, so updating the list widget itself would not redraw
  // them.
  viewport()->update();
}

void CBitmapList::DrawItem(QPainter& painter, const QRect& r, int index, bool selected,
                           bool focus) const {
  const QListWidgetItem* row = item(index);
  if (!row) return;
  painter.save();
  const QColor window = palette().color(QPalette::Base);
  painter.fillRect(r, window);
  if (!m_aImages.empty()) {
    // The whole number is used here, not just the low byte, so a negative value means no picture.
    const int picture = row->data(Qt::UserRole).toInt();
    const int size = ui::ScaleForHighDpi(16);
    if (picture >= 0 && picture < int(m_aImages.size())) {
      painter.drawPixmap(r.left(), r.top() + std::max(0, (r.height() - size) / 2),
                         m_aImages[size_t(picture)]);
    }
  }
  // The text starts at 20 scaled pixels even without pictures, and the highlight covers only this
  // part, leaving the picture on the plain background.
  const int left = r.left() + ui::ScaleForHighDpi(20);
  const QRect textRect(left, r.top(), std::max(0, r.right() - left), r.height());
  QColor textColor = isEnabled() ? palette().color(QPalette::Text) : QColor(0x80, 0x80, 0x80);
  if (selected) {
    painter.fillRect(textRect, ToQColor(ui::GetSchemeColor(51)));
    textColor = ToQColor(ui::GetSchemeColor(52));
  }
  QFont font = this->font();
  QString text = row->text();
  // The default of -1 matches no row, since an index without an item has already returned. The
  // star is added only to the drawn text, not to the item.
  if (index == m_nBoldItem) {
    font.setBold(true);
    text += QLatin1Char('*');
  }
  painter.setFont(font);
  painter.setPen(textColor);
  painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
  if (focus) {
    const int fl = r.left() + ui::ScaleForHighDpi(19);
    painter.setPen(QPen(textColor, 1, Qt::DotLine));
    painter.drawRect(QRect(fl, r.top(), r.right() - fl, r.height() - 1));
  }
  painter.restore();
}

}  // namespace controls
