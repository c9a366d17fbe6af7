#pragma once
// The TAN dialogs: `UniTanDlg` asks for the TAN of one order and shows the
// optical challenge (flicker code, its QR form, or a photoTAN image) with a
// zoom; `UniSelectiTanDlg` and `UniSelectMediumDlg` choose a TAN procedure
// and a TAN medium; `UniTanShowDlg` shows those in use and offers a new
// procedure.

#include <QImage>
#include <string>
#include <vector>

#include "onlinebanking/fints/fints_tan.h"
#include "onlinebanking/tan/photo_tan.h"
#include "ui/framework/new_dialog.h"

namespace ui {
class CMetroBarCtrl;
}

namespace onlinebanking {

class FlickerCtrl;
class PhotoTanView;

inline constexpr unsigned kTanDialog = 24708;
inline constexpr unsigned kTanProcedureDialog = 24709;
inline constexpr unsigned kTanMediumDialog = 24710;
inline constexpr unsigned kTanShowDialog = 24711;

inline constexpr int kIdTanHeading = 49170;
inline constexpr int kIdTanEdit = 49421;
inline constexpr int kIdTanChallenge = 49423;
inline constexpr int kIdTanProcedureLink = 49424;
inline constexpr int kIdTanInstruction = 49425;
inline constexpr int kIdTanMediumLink = 49426;
inline constexpr int kIdTanDisplay = 49428;
inline constexpr int kIdTanBar = 49429;
inline constexpr int kIdTanStart = 49430;
inline constexpr int kIdTanSeparator = 49169;

inline constexpr unsigned kCmdZoomIn = 53342;
inline constexpr unsigned kCmdZoomOut = 53343;
inline constexpr unsigned kCmdShowFlicker = 53345;
inline constexpr unsigned kCmdShowQrCode = 53347;
inline constexpr unsigned kCmdZoomMenu = 53349;

class UniTanDlg : public ui::CNewDialog {
  Q_OBJECT
 public:
  explicit UniTanDlg(QWidget* parent = nullptr);
  ~UniTanDlg() override;
  bool OnInitDialog() override;
  void DoDataExchange(ui::CDataExchange* dx) override;
  bool OnCommand(unsigned id) override;

  // In: set by the caller before the run. Out: the TAN, zoom and QR flag
  // after OK; the procedure (999 = choose again) and medium after Cancel.
  FinTanArray m_procedures;
  int32_t m_procedure = 999;
  std::string m_medium;
  std::string m_tan;
  CTanChallenge m_challenge;
  int m_maxTanLength = 6;
  std::string m_accountName;
  int m_zoom = 100;
  int m_zoomLimit = 150;
  int m_qr = 0;

  TanDisplayMode DisplayMode() const { return mode_; }
  FlickerCtrl* Flicker() const { return flicker_; }
  PhotoTanView* Photo() const { return photo_; }
  // The display's size at the current zoom.
  QSize CalcDisplaySize() const;
  // Zoom commands (each resizes the display).
  void OnZoomIn();
  void OnZoomOut();
  void SetZoom(int zoom);
  void OnShowFlicker();
  void OnShowQrCode();
  // Asks whether to give up the order for another procedure; on yes the
  // procedure becomes 999 and the dialog ends with Cancel.
  void OnChangeProcedure();
  void OnStartDisplay();

 private:
  void UpdateProcedureText();
  void SetupDisplay();
  void ResizeDisplay();
  void LayoutControls();
  void FitChallengeToText();
  void RefreshBar();
  void OnZoomMenu();
  int DuX(int units) const;
  int DuY(int units) const;

  TanDisplayMode mode_ = kTanDisplayNone;
  FlickerCtrl* flicker_ = nullptr;
  PhotoTanView* photo_ = nullptr;
  ui::CMetroBarCtrl* bar_ = nullptr;
  QRect displayRect_;
  QRect displayArea_;
  QImage image_;
  int grownBy_ = 0;  // pixels the display made the dialog taller
};

class UniSelectiTanDlg : public ui::CNewDialog {
  Q_OBJECT
 public:
  explicit UniSelectiTanDlg(QWidget* parent = nullptr);
  bool OnInitDialog() override;
  bool OnCommand(unsigned id) override;
  // Chooses `code` as if picked from the menu.
  void ChooseProcedure(int32_t code);
  std::string LinkText() const;
  bool OkEnabled() const;
  // Ends with OK only when OK is enabled (Return sends it regardless).
  void OnOK() override;

  std::string m_accountName;
  int32_t m_procedure = 0;
  FinTanArray m_procedures;

 private:
  void Update();
};

class UniSelectMediumDlg : public ui::CNewDialog {
  Q_OBJECT
 public:
  explicit UniSelectMediumDlg(QWidget* parent = nullptr);
  bool OnInitDialog() override;
  bool OnCommand(unsigned id) override;
  void ChooseMedium(const std::string& name);
  std::string LinkText() const;
  bool OkEnabled() const;
  // Ends with OK only when OK is enabled (Return sends it regardless).
  void OnOK() override;

  std::string m_accountName;
  std::string m_procedureName;
  std::string m_medium;
  std::vector<FinTanMediumItem> m_media;

 private:
  void Update();
};

class UniTanShowDlg : public ui::CNewDialog {
  Q_OBJECT
 public:
  explicit UniTanShowDlg(QWidget* parent = nullptr);
  bool OnInitDialog() override;

  std::string m_procedureText;
  std::string m_mediumText;
};

// The photoTAN picture, scaled to the widget.
class PhotoTanView : public QWidget {
  Q_OBJECT
 public:
  explicit PhotoTanView(QWidget* parent = nullptr) : QWidget(parent) {}
  void SetImage(const QImage& image);
  const QImage& Image() const { return image_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QImage image_;
};

// Loads the challenge's photoTAN picture (PNG, JPEG, GIF; TIFF where Qt's
// image plug-ins read it); a null image when there is none.
QImage LoadPhotoTanImage(const CTanChallenge& challenge);
// Lets CPhotoTanImage::Decode load pictures with Qt's image readers.
void InstallPhotoTanPictureReader();

}  // namespace onlinebanking
