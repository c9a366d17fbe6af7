#include "printing/mail_send_dlg.h"

#include <sys/stat.h>

#include <algorithm>
#include <optional>

#include "data/book_container.h"
#include "data/book_file.h"
#include "data/booking_documents.h"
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
  // The documents the pack takes: the PDF files and every receipt a
  // booking names, whatever kind of file it is.
  if (!book.empty()) {
    const std::string folder = data::DocumentFolderOf(book);
    // Bookings that could not all be read list no documents rather than
    // some (the user was told why; sending with documents reads again).
    const std::optional<std::vector<std::string>> named = data::DocumentsNamedByBookings();
    // A document folder that cannot be read as the book's own offers none.
    if (named) {
      m_aDocumentNames =
          data::PackedDocumentNames(book, *named).value_or(std::vector<std::string>());
    }
    for (const std::string& name : m_aDocumentNames) {
      struct stat st {};
      const bool found = ::stat((folder + name).c_str(), &st) == 0;
      const uint64_t size = found ? static_cast<uint64_t>(st.st_size) : 0;
      m_aDocumentSizes.push_back(static_cast<uint32_t>(std::min<uint64_t>(size, UINT32_MAX)));
    }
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
