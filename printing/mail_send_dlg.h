#pragma once
// `CSendenDlg`: asks for the recipient before the open book is mailed and
// whether the book's PDF documents go along.

#include <cstdint>
#include <string>
#include <vector>

#include "ui/framework/new_dialog.h"

namespace printing {

inline constexpr unsigned kDlgSendBook = 202;
inline constexpr int kIdSendHeading = 1001;
inline constexpr int kIdSendBookName = 1005;
inline constexpr int kIdSendAddress = 1207;
inline constexpr int kIdSendWithDocuments = 1269;
inline constexpr unsigned kIdsSendWithDocuments = 412;

class CSendenDlg : public ui::CNewDialog {
  Q_OBJECT
 public:
  explicit CSendenDlg(QWidget* parent = nullptr);
  ~CSendenDlg() override;
  // Lists the book's PDF documents, labels the check box with their total
  // size (disabled and cleared without documents) and shows the book's name.
  bool OnInitDialog() override;
  void DoDataExchange(ui::CDataExchange* dx) override;

  std::string m_strAddress;
  int m_bWithDocuments = 1;
  std::vector<std::string> m_aDocumentNames;
  std::vector<uint32_t> m_aDocumentSizes;
};

}  // namespace printing
