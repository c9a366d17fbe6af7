#include "printing/mail_send_dlg.h"

#include "data/book_file.h"
#include "foundation/amounts.h"
#include "foundation/file_helpers.h"
#include "foundation/text_lookup.h"
#include "ui/controls/check_box.h"
#include "ui/framework/data_exchange.h"

namespace printing {

CSendenDlg::CSendenDlg(QWidget* parent) : CNewDialog(kDlgSendBook, parent) {}

CSendenDlg::~CSendenDlg() = default;

bool CSendenDlg::OnInitDialog() {
  CNewDialog::OnInitDialog();
  m_aDocumentNames.clear();
  m_aDocumentSizes.clear();
  // Without an open book there is no document folder to list.
  const std::string book = data::GetCurrentBookFilePath();
  if (!book.empty()) {
    foundation::FindFilesWithSizes(data::DocumentFolderOf(book) + "*.pdf", m_aDocumentNames,
                                   m_aDocumentSizes);
  }
  uint64_t total = 0;
  for (uint32_t size : m_aDocumentSizes) total += size;

  if (QWidget* box = GetDlgItem(kIdSendWithDocuments)) {
    std::string label;
    foundation::FormatTranslatedString(label, kIdsSendWithDocuments,
                                       foundation::FormatPackSize(total));
    ui::SetWindowCaption(box, label);
    if (m_aDocumentNames.empty()) {
      box->setEnabled(false);
      m_bWithDocuments = 0;
    }
  }
  if (QWidget* name = GetDlgItem(kIdSendBookName)) {
    ui::SetWindowCaption(name,
                         "<h1>" + foundation::GetFileNameFromPath(data::GetCurrentBookFilePath()));
  }
  UpdateData(false);
  return true;
}

void CSendenDlg::DoDataExchange(ui::CDataExchange* dx) {
  ui::DDX_Text(dx, kIdSendAddress, m_strAddress);
  controls::DDX_NewCheckBox(dx, kIdSendWithDocuments, m_bWithDocuments);
}

}  // namespace printing
