#pragma once
// The set-up dialogs of the accounts that are neither FinTS nor CSV:
// `CUniPaypalDlg` (24641), `UniStripeDlg` (24712) and `UniMT940EditDlg`
// (24706). All three share the name and symbol block. Stored credentials
// are never put back into the edits: a password edit stays empty with a
// hint, and leaving it empty keeps the stored value. A link beside them
// forgets the stored secrets.

#include <string>
#include <vector>

#include "foundation/date.h"
#include "ui/framework/new_dialog.h"

namespace banking {

inline constexpr unsigned kPaypalSetupTemplate = 24641;
inline constexpr unsigned kStripeSetupTemplate = 24712;
inline constexpr unsigned kMt940SetupTemplate = 24706;

inline constexpr int kIdSetupName = 49159;
inline constexpr int kIdSetupSymbol = 49255;
inline constexpr int kIdSetupChooseSymbol = 49245;
inline constexpr int kIdSetupRemoveSymbol = 49226;
inline constexpr int kIdSetupDate = 49163;
inline constexpr int kIdPaypalEmail = 49160;
inline constexpr int kIdPaypalApiUser = 49161;
inline constexpr int kIdPaypalApiPassword = 49162;
inline constexpr int kIdPaypalApiSignature = 49164;
inline constexpr int kIdPaypalSandbox = 49256;
inline constexpr int kIdPaypalIgnoreFees = 49410;
inline constexpr int kIdPaypalFetchMethod = 49341;
inline constexpr int kIdStripeSecretKey = 49430;
inline constexpr int kIdMt940CharacterSet = 49287;
// The link that forgets the stored secrets (FinTS, PayPal and Stripe).
inline constexpr int kIdSetupForgetSecret = 49470;

// The name and symbol block of the three dialogs.
class CAccountSetupDlgBase : public ui::CNewDialog {
  Q_OBJECT
 public:
  CAccountSetupDlgBase(unsigned templateId, QWidget* parent);
  bool OnInitDialog() override;
  bool OnCommand(unsigned id) override;

  std::string m_strName;
  int m_nSymbol = -1;
  // In: a secret is stored (the forget link is offered); the stored secret
  // does not open here (another installation stored it, or it was stored
  // for other access data: the edits say which, and leaving them empty
  // keeps it). Out: the user chose to forget it (or the FinTS set-up
  // dropped the stored PIN); a secret was typed in this dialog.
  bool m_bSecretStored = false;
  bool m_bSecretUnopened = false;
  bool m_bSecretForOtherAccess = false;
  bool m_bForgetSecret = false;
  bool m_bSecretTyped = false;

  // In: `value`, one of the dialog's secret members, holds a secret the
  // book does not hold (an earlier set-up of the same edit took it): it is
  // shown as typed, never as stored.
  void MarkSecretNotHeld(const std::string& value) { notHeld_.push_back(&value); }

 protected:
  void ShowSymbol();
  // A secret edit: empty with a hint when `stored` is the secret the book
  // holds (or one was stored by another installation or for other access
  // data). Reading keeps `stored` when the edit is left empty, and marks
  // m_bSecretTyped when it is not; a secret typed here is nothing the book
  // holds: it stays in its edit, shown as typed, whatever the dialog shows
  // again (a refused OK, a field left), and is never hinted as stored.
  void ExchangeSecret(ui::CDataExchange* dx, int id, std::string& stored);
  // Shows the forget link while a stored secret can be forgotten.
  void ShowForgetLink();
  // True when an empty secret edit is no missing value: the stored secret
  // did not open here and is kept, or the user forgot it.
  bool SecretMayStayEmpty() const { return m_bSecretUnopened || m_bForgetSecret; }

  // Shows message `textId` (information icon) and puts the focus on `id`.
  void RefuseField(unsigned textId, int id);
  // True when a secret of the dialog is to be stored and none can be sealed
  // now (no installation key can be read or made): the user is told why,
  // the focus is on its edit, and the dialog stays open with what was
  // typed, so that nothing is dropped or stored in the clear.
  bool RefuseSecretsThatCannotBeSealed();

  // Moves the date of edit `id` to and from `date`; a blank edit means no
  // date. A typed text that names no real day ("31.02.2026") leaves `date`
  // as it was and stays in the edit as typed, for RefuseUnrealDate on OK.
  void ExchangeSetupDate(ui::CDataExchange* dx, int id, foundation::CDate& date);
  // When the shown edit `id` holds a text that names no real day: a message
  // naming the field and the text, the focus on the edit, and true.
  bool RefuseUnrealDate(int id);

 private:
  void OnForgetSecret();
  std::string StoredHint(const std::string& stored) const;

  // The secret edits, the values they exchange with, and whether the value
  // was typed in this dialog (else it is the one the book holds, or none).
  struct Secret {
    int id;
    std::string* value;
    bool typed = false;
  };
  std::vector<Secret> secrets_;
  std::vector<const std::string*> notHeld_;
};

class CUniPaypalDlg : public CAccountSetupDlgBase {
  Q_OBJECT
 public:
  explicit CUniPaypalDlg(QWidget* parent = nullptr);
  ~CUniPaypalDlg() override;
  bool OnInitDialog() override;
  void DoDataExchange(ui::CDataExchange* dx) override;
  void OnOK() override;

  foundation::CDate m_date;
  int m_nSandbox = 0;
  int m_nIgnoreFees = 1;
  std::string m_strEmail;
  int m_nFetchMethod = 0;  // 0 online, 1 PayPal CSV files
  std::string m_strApiUser;
  std::string m_strApiPassword;
  std::string m_strApiSignature;

 private:
  void ShowForFetchMethod();
};

class UniStripeDlg : public CAccountSetupDlgBase {
  Q_OBJECT
 public:
  explicit UniStripeDlg(QWidget* parent = nullptr);
  ~UniStripeDlg() override;
  bool OnInitDialog() override;
  void DoDataExchange(ui::CDataExchange* dx) override;

  void OnOK() override;

  foundation::CDate m_date;
  std::string m_strSecretKey;
};

class UniMT940EditDlg : public CAccountSetupDlgBase {
  Q_OBJECT
 public:
  explicit UniMT940EditDlg(QWidget* parent = nullptr);
  bool OnInitDialog() override;
  void DoDataExchange(ui::CDataExchange* dx) override;
  void OnOK() override;

  int m_nCharacterSet = 1;
};

// Fills combo `id` of `dialog` with the texts `firstText`.. `firstText +
// count - 1`.
void FillComboFromStrings(ui::CNewDialog& dialog, int id, unsigned firstText, int count);

}  // namespace banking
