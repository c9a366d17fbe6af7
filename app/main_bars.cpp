/*
 * Implements the window's file bar and navigation bar, which hold no page logic of their own. A
 * click on the book name or on a tab is posted to the main frame as a command, while other
 * commands go to the target found above the bar. The file bar reads the current book path and the
 * logo option each time it is refreshed, so it has to be told when the book changes. The
 * navigation bar takes its labels and its commands from the same list, m_aCommands.
 */
#include "app/main_bars.h"

#include <QPixmap>
#include <QResizeEvent>

#include "app/core/shell_texts.h"
#include "data/book_file.h"
#include "data/option_cache.h"
#include "foundation/text_lookup.h"
#include "ui/framework/html_text_ctrl.h"
#include "ui/framework/look.h"
#include "ui/framework/new_frame.h"
#include "ui/framework/tab_ctrl.h"
#include "ui/framework/ui_metrics.h"
#include "ui/framework/xfont.h"

namespace app {
namespace {

constexpr int32_t kOptionLogo = 49;
constexpr int kNavTabTextSize = 120;
constexpr int kNavTabTextMinimum = 110;
constexpr platform::COLORREF kSelectedTabFill = 0x3C3C3C;
constexpr int kLuminanceDark = 151;

// Forwards `id` to the command target above `bar`; false when none takes it.
bool ForwardCommand(QWidget* bar, unsigned id) {
  ui::ICommandTarget* target = ui::FindCommandTarget(bar);
  return target && target->OnCommand(id);
}

void PostToMainFrame(unsigned id) {
  if (ui::CNewFrame* frame = ui::GetMainFrame()) ui::PostCommand(frame, id);
}

// Picks white or near-black text by the weighted brightness of the background. A COLORREF keeps
// red in its lowest byte: pure red, 0x0000FF, gives 0.2126 * 255, cut to 54, which is below 151
// and gets white text; pure green, 0x00FF00, gives 182 and gets the dark text.
platform::COLORREF TextColorFor(platform::COLORREF back) {
  const double r = (back & 0xFF) / 255.0, g = ((back >> 8) & 0xFF) / 255.0,
               b = ((back >> 16) & 0xFF) / 255.0;
  return static_cast<int>((0.2126 * r + 0.7152 * g + 0.0722 * b) * 255) < kLuminanceDark ? 0xFFFFFF
                                                                                         : 0x141414;
}

// The control's real type decides how the text is set, with the window title as the last resort. A
// null control fails both casts and the final test, so callers can pass GetDlgItem() results
// unchecked.
void SetMarkup(QWidget* control, const std::string& text) {
  if (auto* html = dynamic_cast<ui::CHtmlTextCtrl*>(control)) {
    html->SetWindowText(text);
    html->update();
  } else if (auto* label = dynamic_cast<QLabel*>(control)) {
    label->setText(QString::fromStdString(text));
  } else if (control) {
    control->setWindowTitle(QString::fromStdString(text));
  }
}

}  // namespace

CMyDlgBar::CMyDlgBar(QWidget* parent) : ui::CNewDialogBar(parent) {
  m_crLine = ui::GetSchemeColor(2);
  m_crBoxesBack = 0xFFFFFF;
  m_crPlainBack = 0xFFFFFF;
  m_crBottomBand = 0xFFFFFF;
  m_crTopBand = 0xFFFFFF;
  ui::SetUiResourceId(10, static_cast<int>(kBmpBarPicture));
}

bool CMyDlgBar::OnInitDialog() {
  ui::CNewDialogBar::OnInitDialog();
  if (auto* name = dynamic_cast<ui::CHtmlTextCtrl*>(GetDlgItem(kIdBookName))) {
    name->m_lf = ui::GetDialogFontLogFont(ui::ScaleFontSizeForDpi(100, 90));
    name->m_nH1Size = ui::ScaleFontSizeForDpi(100, 90);
    name->m_crBack = 0xFFFFFF;
  }
  if (auto* heading = dynamic_cast<ui::CHtmlTextCtrl*>(GetDlgItem(kIdBookHeading))) {
    heading->m_nH1Size = ui::ScaleFontSizeForDpi(120, 110);
  }
  // The logo is shown by a plain picture label at the place of its control.
  if (QWidget* logo = GetDlgItem(kIdLogo)) {
    m_pLogo = new QLabel(this);
    // The label copies the geometry of the template's control before that control is hidden, so
    // the template still decides where the logo goes.
    m_pLogo->setGeometry(logo->geometry());
    m_pLogo->setAlignment(Qt::AlignCenter);
    m_pLogo->setStyleSheet(QStringLiteral("background: white"));
    m_pLogo->hide();
    logo->hide();
  }
  // Refresh() comes last because it ends in RefreshBookName(), which needs m_pLogo to be set up.
  Refresh();
  return true;
}

bool CMyDlgBar::OnCommand(unsigned id) {
  if (id == static_cast<unsigned>(kIdBookName)) {
    PostToMainFrame(ui::kCmdOpenBook);
    return true;
  }
  return ForwardCommand(this, id);
}

void CMyDlgBar::Refresh() {
  LoadGroupMenu(kMenuPageGroups, -1);
  SetMarkup(GetDlgItem(kIdBookHeading),
            "<h1>" + foundation::ConstructTranslatedString(kIdsCurrentBook));
  update();
  RefreshBookName();
}

void CMyDlgBar::RefreshBookName() {
  const std::string name = BookNameForFileBar(data::GetCurrentBookFilePath());
  SetMarkup(GetDlgItem(kIdBookName), "<h1><blue><link>" + name + "</link>");
  // Without an open book the option is not read, so the logo counts as empty and the heading is
  // shown.
  const std::string logo = data::GetCurrentBookFilePath().empty()
                               ? std::string()
                               : data::GetOptionCache().GetString(kOptionLogo);
  const bool hasLogo = !logo.empty();
  if (m_pLogo) {
    QPixmap picture;
    // The option holds the picture as base64 text. It is scaled to fit the label with its
    // proportions kept, so one side may be left with a white margin.
    if (hasLogo && picture.loadFromData(QByteArray::fromBase64(QByteArray::fromStdString(logo)))) {
      m_pLogo->setPixmap(
          picture.scaled(m_pLogo->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    } else {
      m_pLogo->setPixmap(QPixmap());
    }
    m_pLogo->setVisible(hasLogo);
  }
  // Heading and logo exclude each other: one is shown exactly when the other is hidden.
  if (QWidget* heading = GetDlgItem(kIdBookHeading)) heading->setVisible(!hasLogo);
}

std::string CMyDlgBar::BookNameText() const {
  if (auto* html = dynamic_cast<ui::CHtmlTextCtrl*>(GetDlgItem(kIdBookName))) {
    return html->GetWindowText();
  }
  return {};
}

// isHidden() reports only the label's own hidden state, so the answer is right even while the
// window itself is not on screen.
bool CMyDlgBar::IsLogoShown() const { return m_pLogo && !m_pLogo->isHidden(); }

NavDlgBar::NavDlgBar(QWidget* parent) : ui::CNewDialogBar(parent) {
  m_crBoxesBack = m_crBackground;
  m_crPlainBack = m_crBackground;
  m_bBottomBand = false;
  m_bRightEdgeLine = false;
}

bool NavDlgBar::OnInitDialog() {
  // The constructor could only copy the default background. m_crBackground is public and may have
  // been changed since, so both fill colours are taken from it again before the base class
  // initializes the bar.
  m_crBoxesBack = m_crBackground;
  m_crPlainBack = m_crBackground;
  ui::CNewDialogBar::OnInitDialog();
  if (auto* tabs = dynamic_cast<ui::CMyTabCtrl*>(GetDlgItem(kIdNavigationTabs))) {
    tabs->m_bFlat = 1;
    tabs->m_bHoverTracking = 1;
    tabs->m_nFontSize = ui::ScaleFontSizeForDpi(kNavTabTextSize, kNavTabTextMinimum);
    tabs->m_crBackground = m_crBackground;
    // The text colour follows the background: the default white gives 255, which is not below 151,
    // so the tabs get dark text.
    tabs->m_crText = TextColorFor(m_crBackground);
    tabs->m_crGradient = kSelectedTabFill;
    tabs->m_crSelectedTextOverride = 0xFFFFFF;
    const std::string text = TabText();
    if (!text.empty()) {
      tabs->SetCaptionText(text);
      tabs->m_bLayoutNeeded = 1;
    }
    tabs->update();
  }
  Layout();
  return true;
}

std::string NavDlgBar::TabText() const {
  std::string text;
  // Labels are added in the order of m_aCommands, because OnCommand() uses the selected tab's
  // index to find the command in that list.
  for (unsigned command : m_aCommands) {
    if (!text.empty()) text += '|';
    text += NavigationLabel(foundation::ConstructTranslatedString(command));
  }
  return text;
}

bool NavDlgBar::OnCommand(unsigned id) {
  if (id == static_cast<unsigned>(kIdNavigationTabs)) {
    auto* tabs = dynamic_cast<ui::CMyTabCtrl*>(GetDlgItem(kIdNavigationTabs));
    // With no tab selected, or an index past the list, nothing is posted, yet the command still
    // counts as handled.
    if (tabs && tabs->m_nSelected >= 0 &&
        static_cast<size_t>(tabs->m_nSelected) < m_aCommands.size()) {
      PostToMainFrame(m_aCommands[static_cast<size_t>(tabs->m_nSelected)]);
    }
    return true;
  }
  return ForwardCommand(this, id);
}

void NavDlgBar::resizeEvent(QResizeEvent* event) {
  ui::CNewDialogBar::resizeEvent(event);
  Layout();
}

void NavDlgBar::Layout() {
  QWidget* tabs = GetDlgItem(kIdNavigationTabs);
  // A resize can arrive before the tab strip exists, and there is nothing to place then.
  if (!tabs) return;
  const QFontMetrics metrics(tabs->font());
  // The strip keeps the margin on both sides: a bar 300 wide with margin 20 gives 260. A bar
  // narrower than both margins gives 0 instead of a negative width.
  tabs->setGeometry(m_nMargin, 0, std::max(0, width() - 2 * m_nMargin), metrics.height() + 8);
}

}  // namespace app
