/*
 * Fills the language and date format lists of a dialog and ties their selection to two members.
 * `OnInitDialog` first adapts and sizes the labels, then fills both lists, and at the end
 * transfers the members to the controls. `DoDataExchange` handles the language by item value and
 * the date format by list index.
 */
#include "ui/controls/language_dlg.h"

#include <QComboBox>

#include "foundation/date.h"
#include "ui/controls/bitmap_combo.h"
#include "ui/controls/core/language_dlg_choices.h"
#include "ui/framework/data_exchange.h"
#include "ui/framework/look.h"
#include "ui/framework/template_controls.h"

namespace controls {

namespace {

// Searching goes on behind the inserted text, so a replacement that contains `what` is not
// replaced again. `what` must not be empty, as an empty string matches at every position and the
// loop would not end.
void ReplaceAll(std::string& text, const std::string& what, const std::string& with) {
  for (size_t at = text.find(what); at != std::string::npos;
       at = text.find(what, at + with.size())) {
    text.replace(at, what.size(), with);
  }
}

}  // namespace

CUniSpracheWaehlenDlg::CUniSpracheWaehlenDlg(QWidget* parent)
    : ui::CNewDialog(kDlgLanguage, parent) {
  m_crInnerBack = 0xFFFFFF;
  m_crOuterBack = 0xFFFFFF;
}

void CUniSpracheWaehlenDlg::DoDataExchange(ui::CDataExchange* dx) {
  ui::DDX_CBItemValue(dx, kIdLanguageList, m_nLanguage);
  ui::DDX_CBIndex(dx, kIdDateFormatList, m_nDateFormat);
}

bool CUniSpracheWaehlenDlg::OnInitDialog() {
  ui::CNewDialog::OnInitDialog();
  // The tags are changed before `GrowToFitText`, so the labels are measured with the captions they
  // finally show.
  if (ui::GetUiStyle(6) > 0) {
    for (int id : {20481, 20482}) {
      if (QWidget* label = GetDlgItem(id)) {
        std::string caption = ui::GetWindowCaption(label);
        ReplaceAll(caption, "<big>", "<h1>");
        ReplaceAll(caption, "</big>", "</h1>");
        ui::SetWindowCaption(label, caption);
      }
    }
  }
  for (int id : {20481, 20482}) GrowToFitText(id);
  if (auto* languages = qobject_cast<QComboBox*>(GetDlgItem(kIdLanguageList))) {
    languages->clear();
    if (auto* combo = dynamic_cast<CBitmapCombo*>(languages)) combo->LoadImageStrip(24584, 16);
    for (const LanguageChoice& choice : OfferedLanguages(m_aOffered)) {
      languages->addItem(QString::fromStdString(choice.name));
      // The language number goes into both low bytes of the item data: 3 gives 3 + 768 = 771.
      ui::SetComboItemData(languages, languages->count() - 1,
                           uint32_t(choice.language + 256 * choice.language));
    }
  }
  if (auto* formats = qobject_cast<QComboBox*>(GetDlgItem(kIdDateFormatList))) {
    formats->clear();
    if (auto* combo = dynamic_cast<CBitmapCombo*>(formats)) combo->RemoveImageList();
    foundation::CDate today;
    today.SetToday();
    // The format number is also the list index that `DoDataExchange` uses, so the entries must
    // stay in this order without gaps.
    for (int f = 0; f < 6; ++f) {
      formats->addItem(QString::fromStdString(DateFormatSample(f, today)));
      ui::SetComboItemData(formats, f, 255);
    }
  }
  // Must come after both lists are filled, because the members select entries in them.
  UpdateData(false);
  return true;
}

}  // namespace controls
