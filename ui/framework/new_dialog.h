#pragma once
// `CNewDialog`: the base of every dialog and page. It builds the dialog from
// its template in the resource script, translates the captions when the
// language is not German, widens single-line controls whose text no longer
// fits, skins the children by their caption tags (skinning.h), paints the
// background with its inner frame, frame boxes and button band, draws the
// owner-drawn statics with markup, highlights the focus control and a
// control whose input was refused, shows the help text of the focused
// control in the help panel, and dims the main window while it is open when
// the look says so.

#include <QDialog>
#include <QPointer>
#include <QRect>
#include <map>
#include <string>
#include <vector>

#include "platform/colorref.h"
#include "ui/framework/command_ids.h"
#include "ui/framework/command_target.h"
#include "ui/framework/dialog_results.h"
#include "ui/framework/help_panel.h"
#include "ui/framework/skinning.h"
#include "ui/framework/template_controls.h"
#include "ui/framework/xfont.h"

namespace ui {

using platform::COLORREF;

class CDataExchange;
class CNewHelpCtrl;

// Commands of every dialog.
// Template controls with a role in the base.
inline constexpr int kIdInnerFrame = 20480;
inline constexpr int kIdButtonBand = 49238;
inline constexpr int kIdHelpPanel = 49321;

class CNewDialog : public QDialog, public ICommandTarget, public IStaticPainter {
  Q_OBJECT
 public:
  // A dialog from template `templateId`, owned by `parent`.
  CNewDialog(unsigned templateId, QWidget* parent);
  // A page (the page flag is set by the page base).
  CNewDialog();
  ~CNewDialog() override;

  // Builds and initialises the dialog and runs it modally (or lets the
  // installed modal answerer answer it). Returns the result; -1 when the
  // template does not exist.
  int DoModal();
  // Builds the controls from the template and runs OnInitDialog, without a
  // modal loop (pages and tests). False when the template does not exist.
  bool Create();
  // Ends the dialog with `result`.
  void EndDialog(int result);
  bool IsEnded() const { return m_bEnded; }
  int Result() const { return m_nResult; }
  unsigned TemplateId() const { return m_nTemplateId; }
  // The template a page built with the default constructor is made from;
  // only before Create.
  void SetTemplateId(unsigned templateId) { m_nTemplateId = templateId; }

  // The child with dialog id `id`; null when there is none.
  QWidget* GetDlgItem(int id) const;
  // Runs the data exchange: `save` true reads the controls into the members
  // (false when a value was refused: the control is marked and focused),
  // false fills the controls.
  bool UpdateData(bool save = true);
  // Reads the controls into the members as UpdateData(true) does, but a
  // field whose text does not read keeps its member, and its text until the
  // member changes, without a word: OK names it. For the fields a dialog
  // takes as the user leaves one. False when a field kept its text or a
  // value was refused.
  bool UpdateDataKeepingTyped();
  // Field `id`, whose typed text did not read while its member would show
  // as `shown`, keeps the text; a later successful read releases it.
  void HoldTypedText(int id, const std::string& shown);
  void ReleaseTypedText(int id);
  // True when field `id` keeps its typed text though its member would now
  // show as `shown`: the member has not changed since. A changed member
  // releases the text.
  bool KeepsTypedText(int id, const std::string& shown);
  // Field `id` showed `inField` after its last exchange with its member,
  // which showed as `shown` then.
  void RememberExchange(int id, const std::string& inField, const std::string& shown);
  // True when the user changed field `id` (now `inField`) since its last
  // exchange while its member, which would show as `shown`, stayed as it
  // was: the typed text is not taken yet and stays.
  bool TypedSinceExchange(int id, const std::string& inField, const std::string& shown) const;
  // Shows `shown` in field `id` as the value a handler gave its member (a
  // date picked from the calendar), in place of any text typed there, also
  // one that did not read while the member stays as it was.
  void ShowGivenValue(int id, const std::string& shown);
  // Marks control `id` as refused, gives it the focus, and shows
  // `message` (message-box flags `flags`) when it is not empty.
  void RefuseInput(int id, const std::string& message = {}, unsigned flags = 0x30);
  // The id of the default button (Enter and the countdown press it).
  void SetDefID(int id);
  int GetDefID() const { return m_nDefId; }

  // Handles commands of the dialog: OK, Cancel and the help panel; false
  // for other ids. Dialogs override it for their own buttons and call it.
  bool OnCommand(unsigned id) override;
  virtual bool OnInitDialog();
  virtual void DoDataExchange(CDataExchange* dx);
  // OK: UpdateData(true), and on success EndDialog(1).
  virtual void OnOK();
  virtual void OnCancel();
  // Paints the background into `painter`; an empty `clip` means all.
  virtual void PaintBackground(QPainter& painter, const QRect& clip);
  // Lets a dialog choose the help text of control `id` by its state.
  virtual void AdjustHelpText(int id, std::string& text);

  // Grows the rich-text label or text static `id` to the height its text needs in its
  // width (fonts wider than the template's wrap into more lines); whatever
  // stands below it moves down and the dialog and its frames grow with it.
  void GrowToFitText(int id);
  // Widens push button `id`, whose caption was set after the dialog was
  // built, until its caption fits. A button right of the dialog's middle
  // keeps its right edge and pushes along the controls left of it on its
  // row that stand right of the middle; one left of the middle grows to the
  // right and pushes along those on its side.
  void FitButtonToCaption(int id);
  // Grows a dialog (not a page) whose visible controls reach past its right
  // or bottom edge, so they show whole with a margin like the template's;
  // done each time the dialog is shown. Never shrinks.
  void GrowToFitChildren();

  // True when the point (client coordinates) lies on the outer background.
  bool IsOnOuterBackground(int x, int y) const;
  // Collapses or expands the help panel by the program-wide flag.
  void LayoutHelpPanel();
  void DrawStatic(QPainter& painter, QWidget* control) override;
  // Focus and refused-input colours of the focused control (multi-line
  // edits keep theirs): the colour to use, or false for the default.
  bool FocusBackground(QWidget* control, COLORREF& color) const;

  // Colours and flags (see the constructor).
  CXFont m_fontOwn;
  bool m_bOwnFont = false;
  COLORREF m_crOuterBack;
  COLORREF m_crOuterText;
  COLORREF m_crInnerBack;
  COLORREF m_crFrameLine;
  COLORREF m_crInnerText;
  COLORREF m_crHeadingBack;
  COLORREF m_crHeadingText;
  QRect m_rcInnerFrame;
  QRect m_rcButtonBand;
  bool m_bSkinButtons = true;
  bool m_bSkinLists = true;
  bool m_bSkinOwnerDrawCombos = true;
  int m_nListCtrlId = 0;
  bool m_bPage = false;
  bool m_bInitialised = false;
  CNewHelpCtrl* m_pHelpPanel = nullptr;
  int m_nExpandedHelpWidth = 0;
  int m_nExpandedDialogWidth = 0;
  // Controls in the help panel's column below or above it (the buttons),
  // moved left by `m_nHelpShift` while the panel is collapsed.
  std::vector<QPointer<QWidget>> m_aHelpColumn;
  int m_nHelpShift = 0;
  int m_nBaseUnitX = 0;
  int m_nBaseUnitY = 0;
  int m_nScreenDpi = 96;
  int m_nInvalidCtrlId = 0;
  // The fields that keep a typed text that did not read, with the text
  // their member would show (see HoldTypedText).
  std::map<int, std::string> m_heldTypedTexts;
  // The text each number or money field showed after its last exchange,
  // and the text its member showed then (see RememberExchange).
  struct Exchanged {
    QPointer<QWidget> control;
    std::string inField;
    std::string shown;
  };
  std::map<int, Exchanged> m_exchangedTexts;
  bool m_bGradient = false;
  bool m_bHasHelpPanel = false;
  bool m_bHelpTextFixed = false;
  bool m_bDimming = false;
  std::vector<QRect> m_aFrameBoxes;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void reject() override;
  void accept() override;

 private:
  bool BuildFromTemplate();
  // A control widened for its text, with the place the template gave it.
  struct WidenedControl {
    QPointer<QWidget> control;
    QRect before;
  };
  void InitChildren(bool translate, const QFont& font, int textHeight, int aveCharWidth);
  void MakeRoomForWidened(std::vector<WidenedControl>& widened);
  // Inserts `delta` pixels of width at x = `at`: what starts there moves
  // right, what crosses it grows, and so does the dialog.
  void InsertColumnSpace(int at, int delta, std::vector<WidenedControl>& widened);
  void ConnectControls();
  // A dialog that set no focus itself and whose first Tab stop is a push
  // button starts on its default button, so Return presses the button the
  // template names. Dialogs that start in a field keep it.
  void FocusDefaultButtonFirst();
  void OnFocusChanged(QWidget* old, QWidget* now);
  QWidget* DirectChildOf(QWidget* widget) const;
  void ApplyFocusColors(QWidget* control, bool focused);
  void Teardown();

  unsigned m_nTemplateId = 0;
  bool m_bBuilt = false;
  bool m_bEnded = false;
  int m_nResult = 0;
  int m_nDefId = 0;
  bool m_bOverlayPushed = false;
  LogFont m_lfInUse;
};

}  // namespace ui
