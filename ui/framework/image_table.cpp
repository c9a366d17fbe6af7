#include "ui/framework/image_table.h"

#include <QByteArray>
#include <QFile>
#include <QIcon>
#include <QPainter>
#include <QSvgRenderer>
#include <map>
#include <string>

#include "resources/embedded_resources.h"
#include "ui/framework/qt_color.h"

namespace ui {
namespace {

// ---------------------------------------------------------------------------
// The one table of pictures. A change of a picture is one line here.
// ---------------------------------------------------------------------------

// Command images (menus, bars, "<imgbt>" buttons, message boxes), numbered as
// the command-image table registers them. The message box uses 2, 27, 28,
// 29 and 30; menus mark the current choice with 27.
const std::vector<ImageEntry> kCommandImages = {
    {0, "own:back"},                                // back
    {1, "theme:dvipdf"},                            // make a PDF file
    {2, "theme:documentinfo"},                      // information, about
    {3, "theme:application-exit"},                  // exit
    {4, "theme:view-restore"},                      // normal window size
    {5, "theme:window-minimize"},                   // minimise
    {6, "theme:view-calendar"},                     // choose the period
    {7, "theme:list-add"},                          // new booking, account, rule
    {8, "theme:document-edit"},                     // edit
    {9, "theme:document-print"},                    // print
    {10, "theme:edit-copy"},                        // copy
    {12, "theme:edit-paste"},                       // paste
    {13, "theme:edit-find"},                        // show, zoom
    {14, "theme:x-office-document"},                // a file: recent files, receipt, PDF
    {16, "theme:document-new"},                     // new book
    {17, "theme:list-remove"},                      // remove
    {18, "theme:edit-find"},                        // search
    {19, "theme:configure"},                        // settings, options
    {20, "theme:document-save-as"},                 // save as, save a copy, CSV file
    {21, "theme:view-list-icons"},                  // adjust the view
    {22, "theme:zoom-out"},                         // smaller
    {23, "theme:zoom-in"},                          // zoom (classic strip), larger
    {25, "own:back"},                               // back
    {26, "theme:view-bank"},                        // online banking, bank accounts
    {27, "theme:checkmark"},                        // current choice
    {28, "theme:dialog-question"},                  // question
    {29, "theme:dialog-error"},                     // delete, stop
    {30, "theme:dialog-warning"},                   // warning
    {31, "theme:view-history"},                     // previous year
    {32, "theme:application-exit"},                 // exit the program
    {33, "theme:view-barcode"},                     // flicker code
    {34, "theme:view-barcode-qr"},                  // QR code
    {36, "theme:help-contents"},                    // manual
    {41, "theme:mail-send"},                        // send by mail
    {43, "theme:set-language"},                     // language
    {45, "theme:view-calendar-week"},               // period step
    {46, "theme:office-report"},                    // reports, text export, CSV import
    {51, "theme:object-rotate-left"},               // landscape
    {53, "theme:view-refresh"},                     // fetch, replace
    {55, "theme:view-filter"},                      // recognition rules
    {56, "theme:view-bank-add"},                    // new bank account
    {57, "theme:office-chart-bar"},                 // statistics
    {59, "theme:folder-sync"},                      // book automatically, synchronise
    {61, "own:calculator"},                         // calculator, account totals
    {63, "theme:view-financial-account-checking"},  // bank bookings
    {66, "theme:view-financial-account-cash"},      // cash bookings
    {73, "theme:dvipdf"},                           // choose a PDF
    {75, "theme:go-next"},                          // next without document number
    {76, "theme:document-open"},                    // open
    {77, "theme:view-choose"},                      // choose accounts or options
    {78, "theme:format-font-size-more"},            // font size
    {79, "theme:document-print-direct"},            // print with documents
    {80, "theme:document-export"},                  // DATEV export
    {81, "theme:view-pim-journal"},                 // journal, audit export
    {82, "theme:wallet-open"},                      // other finance accounts
    {83, "theme:flag"},                             // mark bookings
    {103, "theme:globe"},                           // EU VAT
    {116, "theme:view-fullscreen"},                 // full screen
};

// Start-page tiles, numbered as the start page's tile sets give them.
const std::vector<ImageEntry> kTileImages = {
    {1, "theme:gnumeric-autosum"},                // account totals
    {5, "theme:office-report"},                   // reports
    {6, "theme:office-chart-bar"},                // evaluations, statistics
    {8, "theme:configure"},                       // settings
    {12, "theme:help-contents"},                  // manual
    {15, "theme:view-pim-journal"},               // journal
    {18, "theme:view-bank"},                      // online banking
    {20, "theme:view-financial-account-cash"},    // cash
    {21, "theme:view-financial-account-checking"},// bank
    {23, "theme:go-previous"},                    // back
    {27, "theme:edit-find"},                      // search
    {30, "theme:view-financial-list"},            // chart of accounts
};

// Tiles of the settings page (the option page's strip of 49 pictures).
const std::vector<ImageEntry> kOptionImages = {
    {4, "theme:document-properties"},      // current book
    {5, "theme:mail-send"},                // send the book
    {10, "theme:document-print"},          // print options
    {11, "theme:globe"},                   // EU countries
    {15, "theme:system-software-update"},  // internet update
    {17, "theme:set-language"},            // language
    {18, "theme:preferences-desktop-font"},  // list font size
    {20, "theme:view-financial-list"},     // chart of accounts
    {25, "theme:accessories-calculator"},  // keypad
    {26, "theme:system-search"},           // search book files
    {31, "theme:document-save-all"},       // backup
    {34, "theme:help-about"},              // program information
    {42, "theme:printer"},                 // receipt printer
};

// Symbols of accounts and bank accounts (the symbol picker offers all of
// them); the lists also show 21 and 22 for a booking's document.
const std::vector<ImageEntry> kSymbols = {
    {0, "theme:user-identity"},                       // private withdrawals
    {1, "theme:wallet-closed"},                       // private deposits
    {2, "theme:format-currency"},                     // bank charges
    {3, "theme:view-financial-account"},
    {4, "theme:system-users"},                        // wages
    {5, "theme:view-bank"},                           // bank account
    {6, "theme:view-financial-account-savings"},
    {7, "theme:transform-move"},                      // transit, receipts
    {8, "theme:view-financial-account-cash"},         // cash
    {9, "theme:view-financial-account-checking"},     // bank
    {10, "theme:view-financial-account-credit-card"},
    {11, "theme:view-financial-account-loan"},
    {12, "theme:view-financial-category-expense"},    // selling costs
    {13, "theme:car"},                                // vehicle costs
    {14, "theme:view-financial-account-investment"},
    {15, "theme:mail-message"},                       // postage
    {16, "theme:go-home"},                            // rent, property
    {17, "theme:call-start"},                         // telephone
    {18, "theme:globe"},                              // travel
    {19, "theme:view-financial-budget"},
    {20, "theme:help-donate"},                        // special expenses
    {21, "theme:mail-attachment"},                    // document
    {22, "theme:mail-attachment"},                    // document
    {23, "theme:office-chart-pie"},
    {24, "theme:computer"},
    {25, "theme:printer"},
    {26, "theme:network-wired"},
    {27, "theme:document-edit"},                      // office supplies
    {28, "theme:archive-insert"},
    {29, "theme:package"},                            // goods
    {30, "theme:view-certificate"},
    {31, "theme:document-sign"},
    {32, "theme:configure"},
    {33, "own:tax-form"},                             // taxes, duties, fees
    {34, "theme:format-number-percent"},              // interest
    {35, "theme:tool-measure"},                       // mileage, insurance
    {36, "theme:view-calendar"},
    {37, "theme:camera-photo"},
    {38, "theme:media-optical"},
    {39, "theme:folder-book"},                        // literature
    {40, "theme:applications-science"},
    {41, "theme:weather-clear"},
    {42, "theme:emblem-important"},                   // extraordinary burdens
    {43, "theme:view-financial-account-liability"},
    {44, "theme:smartphone"},
    {45, "theme:internet-services"},
    {46, "theme:view-statistics"},
    {47, "theme:applications-education"},             // training
    {48, "theme:x-office-presentation"},              // advertising
    {49, "theme:bookmarks"},
    {50, "theme:games-highscores"},
    {51, "theme:view-media-artist"},
    {52, "theme:user-home"},                          // office rent
    {53, "theme:tools"},                              // maintenance
    {54, "theme:edit-find"},
    {55, "theme:flag"},                               // EU delivery
    {56, "theme:office-chart-bar"},
    {57, "theme:food"},                               // entertainment
    {58, "theme:view-financial-category-income"},     // EU receipts
    {59, "theme:view-calendar-tasks"},
    {60, "theme:emblem-favorite"},                    // gifts
    {61, "theme:view-refresh"},
    {62, "theme:dialog-information"},
};

// Flags of the EU country list, in the order of its countries.
const std::vector<ImageEntry> kEuFlags = {
    {0, "flag:be"},  {1, "flag:bg"},  {2, "flag:dk"},  {3, "flag:de"},  {4, "flag:ee"},
    {5, "flag:fi"},  {6, "flag:fr"},  {7, "flag:gr"},  {8, "flag:ie"},  {9, "flag:it"},
    {10, "flag:hr"}, {11, "flag:lv"}, {12, "flag:lt"}, {13, "flag:lu"}, {14, "flag:mt"},
    {15, "flag:nl"}, {16, "flag:at"}, {17, "flag:pl"}, {18, "flag:pt"}, {19, "flag:ro"},
    {20, "flag:se"}, {21, "flag:sk"}, {22, "flag:si"}, {23, "flag:es"}, {24, "flag:cz"},
    {25, "flag:hu"}, {26, "flag:gb"}, {27, "flag:cy"},
};

// Flags of the program languages (0..6) and of the charts of accounts of a
// new book (Germany, Netherlands, Britain, France, Spain).
const std::vector<ImageEntry> kLanguageFlags = {
    {0, "flag:de"},  {1, "flag:nl"},  {2, "flag:gb"},  {3, "flag:fr"},  {4, "flag:es"},
    {5, "flag:it"},  {6, "flag:pl"},  {7, "flag:at"},  {8, "flag:ch"},  {9, "flag:be"},
    {10, "flag:lu"}, {11, "flag:dk"}, {12, "flag:se"}, {13, "flag:fi"}, {14, "flag:pt"},
    {15, "flag:ie"}, {16, "flag:cz"}, {17, "flag:hu"},
};

// Line colours of the print options: light grey, grey, black, blue.
const std::vector<ImageEntry> kLineColours = {
    {0, "swatch:E6E6E6"}, {1, "swatch:7F7F7F"}, {2, "swatch:000000"}, {3, "swatch:64B4E6"}};

const std::vector<ImageEntry> kInlineIcons = {
    {0, "theme:edit-find"}, {1, "theme:configure"}, {2, "theme:tablet"}};
const std::vector<ImageEntry> kRingArrows = {{0, "own:ring-previous"}, {1, "own:ring-next"}};
// Check boxes of the lists: 0, 1 of the plain lists; 6, 7, 8 the unchecked,
// checked and third-state boxes of the owner-data lists.
const std::vector<ImageEntry> kCheckBoxes = {
    {0, "own:checkbox-off"}, {1, "own:checkbox-on"},  {2, "own:checkbox-partial"},
    {3, "own:checkbox-off"}, {4, "own:checkbox-on"},  {5, "own:checkbox-partial"},
    {6, "own:checkbox-off"}, {7, "own:checkbox-on"},  {8, "own:checkbox-partial"}};
const std::vector<ImageEntry> kIconCount = {
    {0, "theme:mail-attachment"}, {1, "theme:mail-attachment|gray"}};
// Small arrows and check of the bar buttons: menu above, menu below, checked.
const std::vector<ImageEntry> kButtonArrows = {
    {0, "theme:arrow-up"}, {1, "theme:arrow-down"}, {2, "theme:checkmark"}};
const std::vector<ImageEntry> kDropArrow = {{0, "theme:arrow-down"}};
const std::vector<ImageEntry> kExpandCollapse = {{0, "theme:arrow-down"}, {1, "theme:arrow-up"}};
const std::vector<ImageEntry> kCalendarArrows = {{0, "theme:arrow-left"}, {1, "theme:arrow-right"}};
const std::vector<ImageEntry> kMenuCheck = {{0, "theme:checkmark"}};
const std::vector<ImageEntry> kBookFiles = {{0, "own:taldor-logo"}, {1, "theme:x-office-document"}};

// Single pictures: the program's sign and the symbols of dialogs.
const std::vector<ImageEntry> kLogo = {{0, "own:taldor-logo"}};
const std::vector<ImageEntry> kCalendar = {{0, "theme:view-calendar"}};
const std::vector<ImageEntry> kCalendarDay = {{0, "theme:view-calendar-day"}};
const std::vector<ImageEntry> kChooseAccount = {{0, "theme:view-financial-list"}};
const std::vector<ImageEntry> kCounterparty = {{0, "theme:im-user"}};
const std::vector<ImageEntry> kCsvFile = {{0, "theme:text-csv"}};
const std::vector<ImageEntry> kLock = {{0, "theme:object-locked"}};
const std::vector<ImageEntry> kIdCard = {{0, "theme:view-certificate"}};
const std::vector<ImageEntry> kOpeningBalance = {{0, "theme:view-financial-account"}};
const std::vector<ImageEntry> kExport = {{0, "theme:document-export"}};
const std::vector<ImageEntry> kImport = {{0, "theme:document-import"}};
const std::vector<ImageEntry> kScan = {{0, "theme:document-scan"}};
const std::vector<ImageEntry> kError = {{0, "theme:dialog-error"}};
const std::vector<ImageEntry> kFound = {{0, "theme:dialog-ok-apply"}};
const std::vector<ImageEntry> kPrinter = {{0, "theme:printer"}};
const std::vector<ImageEntry> kFolder = {{0, "theme:folder-open"}};
const std::vector<ImageEntry> kDownload = {{0, "theme:download"}};
const std::vector<ImageEntry> kUpdate = {{0, "theme:system-software-update"}};
const std::vector<ImageEntry> kLanguage = {{0, "theme:set-language"}};
const std::vector<ImageEntry> kPin = {{0, "theme:dialog-password"}};
const std::vector<ImageEntry> kTan = {{0, "theme:view-barcode-qr"}};

// Every bitmap resource: id, cell size, cells, glyph strip, first number.
// The UI style 2 command strips (24696..24699) hold 64 + 64 images.
const std::vector<BitmapEntry> kBitmaps = {
    {kBmpInlineIcons, kStripCell, 3, true, 0, &kInlineIcons},
    {kBmpArrows, kStripCell, 2, true, 0, &kRingArrows},
    {kBmpCommandsLight, kStripCell, 64, false, 0, &kCommandImages},
    {kBmpCommandsLight2, kStripCell, kCommandImageCount - 64, false, 64, &kCommandImages},
    {kBmpCommandsDark, kStripCell, 64, true, 0, &kCommandImages},
    {kBmpCommandsDark2, kStripCell, kCommandImageCount - 64, true, 64, &kCommandImages},
    {24697, kStripCell, 64, false, 0, &kCommandImages},
    {24699, kStripCell, 64, false, 64, &kCommandImages},
    {24696, kStripCell, 64, true, 0, &kCommandImages},
    {24698, kStripCell, 64, true, 64, &kCommandImages},
    {kBmpTilesFramed, kStripCell, 32, false, 0, &kTileImages},
    {kBmpTilesGlyphs, kStripCell, 32, true, 0, &kTileImages},
    {24700, kStripCell, 49, false, 0, &kOptionImages},
    {kBmpSymbols, kStripCell, kSymbolCount, false, 0, &kSymbols},
    {kBmpSymbolsSmall, 16, kSymbolCount, false, 0, &kSymbols},
    {kBmpEuFlags, kStripCell, kEuFlagCount, false, 0, &kEuFlags},
    {kBmpLanguageFlags, 16, 18, false, 0, &kLanguageFlags},
    {kBmpLineColours, 16, 4, false, 0, &kLineColours},
    {24694, 16, 9, false, 0, &kCheckBoxes},
    {24710, 16, 2, false, 0, &kIconCount},
    {24579, 10, 3, false, 0, &kButtonArrows},
    {24675, 16, 1, true, 0, &kDropArrow},
    {24660, 16, 2, false, 0, &kExpandCollapse},
    {24678, 8, 2, true, 0, &kCalendarArrows},
    {24577, 16, 1, false, 0, &kMenuCheck},
    {257, kStripCell, 2, false, 0, &kBookFiles},
    {kBmpProgramSign, kStripCell, 1, false, 0, &kLogo},
    {226, 64, 1, false, 0, &kLogo},
    {24589, 48, 1, false, 0, &kLogo},
    {24613, kStripCell, 1, false, 0, &kLogo},
    {24583, kStripCell, 1, false, 0, &kCalendar},
    {24618, 16, 1, false, 0, &kCalendarDay},
    {24619, 16, 1, false, 0, &kCalendarDay},
    {24620, 10, 1, false, 0, &kDropArrow},
    {158, kStripCell, 1, false, 0, &kChooseAccount},
    {168, kStripCell, 1, false, 0, &kChooseAccount},
    {169, kStripCell, 1, false, 0, &kCounterparty},
    {187, kStripCell, 1, false, 0, &kCsvFile},
    {211, kStripCell, 1, false, 0, &kLock},
    {214, kStripCell, 1, false, 0, &kIdCard},
    {259, kStripCell, 1, false, 0, &kOpeningBalance},
    {182, kStripCell, 1, false, 0, &kExport},
    {24655, kStripCell, 1, false, 0, &kImport},
    {203, kStripCell, 1, false, 0, &kScan},
    {136, kStripCell, 1, false, 0, &kError},
    {24630, kStripCell, 1, false, 0, &kError},
    {240, kStripCell, 1, false, 0, &kFound},
    {239, kStripCell, 1, false, 0, &kPrinter},
    {207, kStripCell, 1, false, 0, &kFolder},
    {24601, kStripCell, 1, false, 0, &kDownload},
    {24643, kStripCell, 1, false, 0, &kUpdate},
    {24585, kStripCell, 1, false, 0, &kLanguage},
    {24642, kStripCell, 1, false, 0, &kPin},
    {24593, kStripCell, 1, false, 0, &kTan},
};

// ---------------------------------------------------------------------------
// Drawing the sources.
// ---------------------------------------------------------------------------

// A size x size transparent canvas.
QImage Canvas(int size) {
  QImage image(size, size, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  return image;
}

// The famfamfam flag of `code`, magnified by a whole factor where the cell
// allows (the flags are pixel drawings) and centred.
QImage FlagPicture(const std::string& code, int size) {
  const QString path = QStringLiteral("/usr/share/flags/countries/16x11/%1.png")
                           .arg(QString::fromStdString(code));
  QImage flag;
  if (!QFile::exists(path) || !flag.load(path)) return {};
  flag = flag.convertToFormat(QImage::Format_ARGB32);
  const int factor = std::max(1, size / flag.width());
  if (size < flag.width()) {
    flag = flag.scaledToWidth(size, Qt::SmoothTransformation);
  } else if (factor > 1) {
    flag = flag.scaled(flag.width() * factor, flag.height() * factor, Qt::IgnoreAspectRatio,
                       Qt::FastTransformation);
  }
  QImage image = Canvas(size);
  QPainter painter(&image);
  painter.drawImage((size - flag.width()) / 2, (size - flag.height()) / 2, flag);
  return image;
}

QImage OwnPicture(const std::string& name, int size) {
  const std::string_view svg = resources::EmbeddedPicture(name);
  if (svg.empty()) return {};
  QSvgRenderer renderer(QByteArray(svg.data(), static_cast<int>(svg.size())));
  if (!renderer.isValid()) return {};
  QImage image = Canvas(size);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  renderer.render(&painter, QRectF(0, 0, size, size));
  return image;
}

// A square of the colour `rgb` ("RRGGBB") with a thin grey frame, so light
// colours stay visible on white.
QImage SwatchPicture(const std::string& rgb, int size) {
  bool ok = false;
  const unsigned value = QString::fromStdString(rgb).toUInt(&ok, 16);
  if (!ok || rgb.size() != 6) return {};
  QImage image = Canvas(size);
  QPainter painter(&image);
  painter.fillRect(1, 1, size - 2, size - 2, QColor::fromRgb(value));
  painter.setPen(QColor(160, 160, 160));
  painter.drawRect(1, 1, size - 3, size - 3);
  return image;
}

QImage Grayed(QImage image) {
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const QRgb p = image.pixel(x, y);
      const int g = 128 + qGray(p) / 3;
      image.setPixel(x, y, qRgba(g, g, g, qAlpha(p)));
    }
  }
  return image;
}

// White glyph on black from the picture's coverage; near-white details of
// the picture (the "i" on a filled circle) stay holes in the glyph.
QImage GlyphOf(const QImage& icon) {
  QImage out(icon.size(), QImage::Format_RGB32);
  for (int y = 0; y < icon.height(); ++y) {
    for (int x = 0; x < icon.width(); ++x) {
      const QRgb p = icon.pixel(x, y);
      const int gray = qGray(p);
      const int a = gray < 224 ? qAlpha(p) : qAlpha(p) * (255 - gray) / 31;
      out.setPixel(x, y, qRgb(a, a, a));
    }
  }
  return out;
}

// Picture over white, its empty parts in the key colour.
QImage ColourOf(const QImage& icon) {
  QImage out(icon.size(), QImage::Format_RGB32);
  const QRgb key = ToArgb(platform::kKeyColor);
  for (int y = 0; y < icon.height(); ++y) {
    for (int x = 0; x < icon.width(); ++x) {
      const QRgb p = icon.pixel(x, y);
      const int a = qAlpha(p);
      if (a < 128) {
        out.setPixel(x, y, key);
      } else {
        auto mix = [a](int c) { return (c * a + 255 * (255 - a)) / 255; };
        out.setPixel(x, y, qRgb(mix(qRed(p)), mix(qGreen(p)), mix(qBlue(p))));
      }
    }
  }
  return out;
}

QImage BuildStrip(const BitmapEntry& entry) {
  QImage strip(entry.cells * entry.cell, entry.cell, QImage::Format_RGB32);
  strip.fill(entry.glyph ? QColor(Qt::black) : ToQColor(platform::kKeyColor));
  QPainter painter(&strip);
  painter.setCompositionMode(QPainter::CompositionMode_Source);
  for (const ImageEntry& picture : *entry.pictures) {
    const int cell = picture.number - entry.first;
    if (cell < 0 || cell >= entry.cells) continue;
    const QImage icon = RenderPicture(picture.source, entry.cell);
    if (icon.isNull()) continue;
    painter.drawImage(QPoint(cell * entry.cell, 0), entry.glyph ? GlyphOf(icon) : ColourOf(icon));
  }
  return strip;
}

}  // namespace

const std::vector<ImageEntry>& CommandImageTable() { return kCommandImages; }

const std::vector<BitmapEntry>& BitmapTable() { return kBitmaps; }

void InitIconTheme() {
  static bool done = false;
  if (done) return;
  done = true;
  QIcon::setThemeSearchPaths({QStringLiteral("/usr/share/icons")});
  QIcon::setThemeName(QStringLiteral("breeze"));
}

QImage RenderThemeIcon(const QString& name, int size) {
  InitIconTheme();
  if (!QIcon::hasThemeIcon(name)) return {};
  const QIcon icon = QIcon::fromTheme(name);
  const QPixmap pixmap = icon.pixmap(QSize(size, size));
  if (pixmap.isNull()) return {};
  QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
  if (image.size() != QSize(size, size)) {
    image = image.scaled(size, size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  }
  return image;
}

QImage RenderPicture(const char* source, int size) {
  if (!source || size <= 0) return {};
  std::string text(source);
  bool gray = false;
  if (const size_t bar = text.find('|'); bar != std::string::npos) {
    gray = text.substr(bar + 1) == "gray";
    text.resize(bar);
  }
  const size_t colon = text.find(':');
  if (colon == std::string::npos) return {};
  const std::string kind = text.substr(0, colon);
  const std::string name = text.substr(colon + 1);
  QImage image;
  if (kind == "theme") {
    image = RenderThemeIcon(QString::fromStdString(name), size);
  } else if (kind == "flag") {
    image = FlagPicture(name, size);
  } else if (kind == "own") {
    image = OwnPicture(name, size);
  } else if (kind == "swatch") {
    image = SwatchPicture(name, size);
  }
  if (gray && !image.isNull()) image = Grayed(image);
  return image;
}

QImage LoadBitmapResource(unsigned id) {
  // Strips are drawn once; callers recolour and cut copies of them.
  static std::map<unsigned, QImage> cache;
  if (const auto found = cache.find(id); found != cache.end()) return found->second;
  for (const BitmapEntry& entry : kBitmaps) {
    if (entry.id == id) return cache[id] = BuildStrip(entry);
  }
  return {};
}

}  // namespace ui
