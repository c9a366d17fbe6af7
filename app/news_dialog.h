#pragma once
// `UniNewsDlg` (dialog 24707): the news the last update answer brought
// along, with an optional picture from the maker's server, a link opened by
// a click on the text, and optionally an offer to download a new version.

#include <atomic>
#include <memory>
#include <string>

#include "app/core/download_info.h"
#include "ui/framework/new_dialog.h"

class QLabel;

namespace app {

inline constexpr unsigned kNewsDialog = 24707;
inline constexpr int kIdNewsText = 49158;
inline constexpr int kIdNewsPicture = 49419;
inline constexpr unsigned kTextDownload = 29135;

class UniNewsDlg : public ui::CNewDialog {
  Q_OBJECT
 public:
  // Takes link, picture and offer from GetServerNews(); `product` is the
  // program's number on the maker's server.
  UniNewsDlg(QWidget* parent, int product);

  bool OnInitDialog() override;
  // A click on a link of the text opens the maker's web address + "/" +
  // link in the browser.
  bool OnCommand(unsigned id) override;
  // "Installieren": asks for the download information and downloads the
  // installer. Ends with Cancel in every case: the program starts no
  // downloaded file, so it goes on running.
  void OnOK() override;

  QLabel* Picture() const { return m_pPicture; }
  // True while the picture is still being fetched.
  bool IsFetchingPicture() const { return m_pictureCancel != nullptr; }

  std::string m_strLink;
  std::string m_strPicture;
  int m_nOffer = 0;
  int m_nProduct = 0;
  std::string m_strServer;  // the maker's home address (scripts and downloads)
  std::string m_strMaker;   // the maker's web address (picture and link)

 private:
  // Fetches the picture on a worker thread; the dialog shows it when it
  // arrives. Closing the dialog cancels the transfer.
  void LoadPicture();
  void ShowPicture(const std::string& path, bool fetched);
  void FitTextHeight();

  QLabel* m_pPicture = nullptr;
  // Set to cancel the picture's transfer; shared with the worker, which
  // never waits for the dialog.
  std::shared_ptr<std::atomic<bool>> m_pictureCancel;

 public:
  ~UniNewsDlg() override;
};

// Downloads the installer `info` names ("download/<file>" on the maker's
// server) with the download dialog into the download folder and tells the
// user where it lies; the program does not start it. False when the record
// has no usable file name or the download did not complete.
bool DownloadInstaller(const DownloadInfo& info, QWidget* parent, const std::string& server);

}  // namespace app
