// The flicker display, the TAN dialogs, the PIN prompt, the error page and
// the questions of a run.
#include <gtest/gtest.h>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <chrono>
#include <fstream>
#include <thread>

#include "foundation/user_interface.h"
#include "onlinebanking/tan/flicker_code.h"
#include "onlinebanking/ui/flicker_ctrl.h"
#include "onlinebanking/ui/qt_tan_ui.h"
#include "onlinebanking/ui/run_dialogs.h"
#include "onlinebanking/ui/tan_dialogs.h"
#include "platform/process.h"
#include "tests/support/fake_user_interface.h"
#include "tests/support/scripted_answers.h"
#include "ui/framework/qt_user_interface.h"
#include "ui/framework/template_controls.h"

namespace onlinebanking {
namespace {

constexpr char kHhdChallenge[] = "0160312303456037,5";

class BankingDialogs : public ::testing::Test {
 protected:
  void SetUp() override { ui::InstallQtUserInterface(); }
  void TearDown() override { foundation::SetUserInterface(nullptr); }
};

FinTanArray Procedures() {
  FinTanArray procedures;
  procedures.items = {{942, "HHD1.4OPT", "chipTAN optisch", 0},
                      {921, "MS1.0.0", "photoTAN", 0},
                      {944, "mobileTAN", "", 1}};
  return procedures;
}

// A photoTAN container with a red 40 x 20 PNG; with `keep`, only its first
// `keep` bytes (a picture that does not load).
std::string PngContainer(int keep = -1) {
  QImage image(40, 20, QImage::Format_RGB32);
  image.fill(Qt::red);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  if (keep >= 0) bytes.truncate(keep);
  const std::string type = "image/png";
  std::string data;
  data += '\0';
  data += static_cast<char>(type.size());
  data += type;
  data += static_cast<char>(bytes.size() >> 8);
  data += static_cast<char>(bytes.size() & 0xFF);
  return data + bytes.toStdString();
}

std::string Caption(ui::CNewDialog& dialog, int id) {
  return ui::GetWindowCaption(dialog.GetDlgItem(id));
}

TEST_F(BankingDialogs, FlickerControlStepsClockThenNibble) {
  FlickerCtrl flicker;
  EXPECT_FALSE(flicker.Start("", kFlickerModeGraphic));
  EXPECT_FALSE(flicker.IsRunning());
  ASSERT_TRUE(flicker.Start("1A2", kFlickerModeGraphic));
  EXPECT_TRUE(flicker.IsRunning());
  EXPECT_EQ(flicker.Sequence(), (std::vector<uint8_t>{15, 0, 15, 15, 10, 1, 15, 2}));
  // Each nibble twice: clock on, clock off; then the next with clock on.
  EXPECT_EQ(flicker.Position(), 0);
  flicker.Step();
  EXPECT_FALSE(flicker.Clock());
  EXPECT_EQ(flicker.Position(), 0);
  flicker.Step();
  EXPECT_TRUE(flicker.Clock());
  EXPECT_EQ(flicker.Position(), 1);
  for (int i = 0; i < 14; ++i) flicker.Step();
  EXPECT_EQ(flicker.Position(), 0);  // wrapped after the eighth nibble
  // QR mode paints once and runs no timer.
  ASSERT_TRUE(flicker.Start("1A2", kFlickerModeQr));
  EXPECT_FALSE(flicker.IsRunning());
  flicker.Stop();
}

TEST_F(BankingDialogs, FlickerGraphicPaintsBarsOfTheNibble) {
  FlickerCtrl flicker;
  flicker.Start("00", kFlickerModeGraphic);
  flicker.Stop();
  QImage image(100, 60, QImage::Format_RGB32);
  QPainter painter(&image);
  flicker.Draw(painter, image.rect());
  painter.end();
  // Position 0 shows nibble 15 with the clock on: all five bars white.
  for (int x : {16, 32, 48, 64, 80}) EXPECT_EQ(image.pixelColor(x, 30), Qt::white) << x;
  EXPECT_EQ(image.pixelColor(24, 30), Qt::black);  // between two bars
  flicker.Step();                                  // clock off, still nibble 15
  QImage second(100, 60, QImage::Format_RGB32);
  QPainter p2(&second);
  flicker.Draw(p2, second.rect());
  p2.end();
  EXPECT_EQ(second.pixelColor(16, 30), Qt::black);
  EXPECT_EQ(second.pixelColor(32, 30), Qt::white);
}

TEST_F(BankingDialogs, QrCodeIsSquareWithDarkModules) {
  FlickerCtrl flicker;
  flicker.Start(GetFlickerCode(CTanChallenge{"", kHhdChallenge}), kFlickerModeQr);
  QImage image(200, 120, QImage::Format_RGB32);
  image.fill(Qt::blue);
  QPainter painter(&image);
  flicker.Draw(painter, image.rect());
  painter.end();
  int dark = 0;
  for (int y = 0; y < 120; ++y) {
    for (int x = 0; x < 120; ++x) dark += image.pixelColor(x, y).lightness() < 60 ? 1 : 0;
  }
  EXPECT_GT(dark, 120 * 120 / 5);
  EXPECT_NE(image.pixelColor(150, 60), Qt::black);  // nothing right of the square
}

TEST_F(BankingDialogs, TanDialogShowsFlickerAndSwitchesToQr) {
  UniTanDlg dialog;
  dialog.m_accountName = "Girokonto";
  dialog.m_procedures = Procedures();
  dialog.m_procedure = 942;
  dialog.m_challenge = CTanChallenge{"Bitte TAN eingeben", kHhdChallenge};
  ASSERT_TRUE(dialog.Create());
  QApplication::processEvents();
  EXPECT_EQ(dialog.DisplayMode(), kTanDisplayFlicker);
  ASSERT_NE(dialog.Flicker(), nullptr);
  EXPECT_TRUE(dialog.Flicker()->IsRunning());
  EXPECT_NE(Caption(dialog, kIdTanHeading).find("Girokonto - TAN erforderlich"), std::string::npos);
  const QSize flat = dialog.Flicker()->size();
  EXPECT_EQ(flat.height(), flat.width() * 35 / 62);
  dialog.OnShowQrCode();
  EXPECT_EQ(dialog.m_qr, 1);
  EXPECT_EQ(dialog.Flicker()->width(), dialog.Flicker()->height());
  EXPECT_FALSE(dialog.Flicker()->IsRunning());
  dialog.OnShowFlicker();
  EXPECT_EQ(dialog.Flicker()->size(), flat);
  // Zoom stays within 50 % and the limit.
  for (int i = 0; i < 30; ++i) dialog.OnZoomOut();
  EXPECT_EQ(dialog.m_zoom, 50);
  for (int i = 0; i < 60; ++i) dialog.OnZoomIn();
  EXPECT_EQ(dialog.m_zoom, dialog.m_zoomLimit);
  EXPECT_GE(dialog.m_zoomLimit, 100);
  EXPECT_LE(dialog.m_zoomLimit, 200);
  auto* edit = qobject_cast<QLineEdit*>(dialog.GetDlgItem(kIdTanEdit));
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(edit->maxLength(), 12);  // the bank's 6 is raised to 12
}

// A QR code zoomed in covered OK and Abbrechen; the buttons now move down
// below it and the dialog grows, and zooming out takes it back.
TEST_F(BankingDialogs, ZoomedQrCodeKeepsTheButtonsFree) {
  UniTanDlg dialog;
  dialog.m_procedures = Procedures();
  dialog.m_procedure = 942;
  dialog.m_challenge = CTanChallenge{"Bitte TAN eingeben", kHhdChallenge};
  ASSERT_TRUE(dialog.Create());
  QApplication::processEvents();
  dialog.OnShowQrCode();
  for (int i = 0; i < 30; ++i) dialog.OnZoomOut();
  const int smallHeight = dialog.height();
  for (int i = 0; i < 60; ++i) dialog.OnZoomIn();
  ASSERT_GT(dialog.m_zoom, 100);
  const QRect code = dialog.Flicker()->geometry();
  for (int id : {ui::kIdOk, ui::kIdCancel}) {
    const QRect button = dialog.GetDlgItem(id)->geometry();
    EXPECT_FALSE(button.intersects(code)) << "button " << id;
    EXPECT_LE(button.bottom(), dialog.height()) << "button " << id;
  }
  for (int i = 0; i < 60; ++i) dialog.OnZoomOut();
  EXPECT_EQ(dialog.height(), smallHeight);
}

TEST_F(BankingDialogs, TanDialogShowsThePhotoTanImage) {
  UniTanDlg dialog;
  dialog.m_procedures = Procedures();
  dialog.m_procedure = 921;
  dialog.m_challenge = CTanChallenge{"Scannen", PngContainer()};
  ASSERT_TRUE(dialog.Create());
  QApplication::processEvents();
  EXPECT_EQ(dialog.DisplayMode(), kTanDisplayImage);
  ASSERT_NE(dialog.Photo(), nullptr);
  EXPECT_EQ(dialog.Photo()->Image().size(), QSize(40, 20));
  EXPECT_EQ(dialog.CalcDisplaySize(), QSize(40, 20));
}

// A container whose picture does not load chose image mode under any
// procedure and showed an empty picture; now only the photoTAN procedures
// show its (empty) place, the others show the text alone.
TEST_F(BankingDialogs, TanDialogShowsAPictureOnlyWhenItLoads) {
  struct Case {
    int32_t procedure;
    int keep;
    TanDisplayMode mode;
    bool picture;
  } cases[] = {
      {944, -1, kTanDisplayImage, true},   // mobile TAN with a picture
      {944, 30, kTanDisplayNone, false},   // mobile TAN, the picture cut short
      {921, 30, kTanDisplayImage, false},  // photoTAN: its place stays empty
  };
  for (const Case& c : cases) {
    UniTanDlg dialog;
    dialog.m_procedures = Procedures();
    dialog.m_procedure = c.procedure;
    dialog.m_challenge = CTanChallenge{"Scannen", PngContainer(c.keep)};
    ASSERT_TRUE(dialog.Create());
    QApplication::processEvents();
    EXPECT_EQ(dialog.DisplayMode(), c.mode) << c.procedure << " " << c.keep;
    EXPECT_EQ(dialog.Photo() && !dialog.Photo()->Image().isNull(), c.picture)
        << c.procedure << " " << c.keep;
  }
}

TEST_F(BankingDialogs, TanDialogWithoutChallengeHasNoDisplay) {
  UniTanDlg dialog;
  dialog.m_procedures = Procedures();
  dialog.m_procedure = 944;
  dialog.m_challenge = CTanChallenge{"TAN per SMS", ""};
  ASSERT_TRUE(dialog.Create());
  EXPECT_EQ(dialog.DisplayMode(), kTanDisplayNone);
  EXPECT_EQ(dialog.Flicker(), nullptr);
  EXPECT_EQ(dialog.Photo(), nullptr);
  // The short challenge keeps no empty area: the TAN field follows it.
  const QRect challenge = dialog.GetDlgItem(kIdTanChallenge)->geometry();
  const QRect edit = dialog.GetDlgItem(kIdTanEdit)->geometry();
  EXPECT_LT(edit.top() - challenge.top(), 100) << challenge.height();
  EXPECT_GT(edit.top(), challenge.bottom());
  EXPECT_LT(dialog.GetDlgItem(ui::kIdOk)->geometry().bottom(), dialog.height());
}

// Enter closes "TAN-Verfahren" (a new procedure is a deliberate click) and
// confirms the error report rather than showing the protocol; the
// protocol's button says so when there is none to show.
TEST_F(BankingDialogs, EnterPressesTheDefaultButton) {
  {
    UniTanShowDlg dialog;
    ASSERT_TRUE(dialog.Create());
    EXPECT_EQ(dialog.focusWidget(), dialog.GetDlgItem(ui::kIdCancel));
    dialog.show();
    QApplication::processEvents();
    ui::ScriptedAnswers::PressKey(dialog, Qt::Key_Return);
    EXPECT_EQ(dialog.Result(), ui::kIdCancel);
  }
  {
    taldor::test::FakeUserInterface user;
    CUniBankingErrorDlg dialog;
    ASSERT_TRUE(dialog.Create());
    EXPECT_EQ(dialog.focusWidget(), dialog.GetDlgItem(ui::kIdOk));
    dialog.show();
    QApplication::processEvents();
    ui::ScriptedAnswers::PressKey(dialog, Qt::Key_Return);
    EXPECT_EQ(dialog.Result(), ui::kIdOk);
    EXPECT_TRUE(user.opened.empty());
  }
  {
    taldor::test::FakeUserInterface user;
    CUniBankingErrorDlg dialog;
    ASSERT_TRUE(dialog.Create());
    dialog.OnCommand(kIdShowProtocol);  // no protocol written yet
    EXPECT_TRUE(user.Showed(29102));
  }
}

// The desktop opener starts whether or not a program for text files is
// there; only its end with an error tells that nothing showed the protocol,
// and then the user learns where the file lies. An opener that shows it
// leaves the dialog quiet.
TEST_F(BankingDialogs, AProtocolNoProgramShowsIsNamedToTheUser) {
  std::ofstream(BankingProtocolPath()) << "NACHRICHT AN BANK\n";
  const struct {
    const char* opener;
    bool said;
  } cases[] = {{"false", true}, {"true", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.opener);
    platform::SetDesktopOpener(c.opener);
    taldor::test::FakeUserInterface user;
    CUniBankingErrorDlg dialog;
    ASSERT_TRUE(dialog.Create());
    dialog.OnCommand(kIdShowProtocol);
    // The opener's end reaches the dialog as a queued call.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(c.said ? 10 : 1);
    while (user.messages.empty() && std::chrono::steady_clock::now() < until) {
      QApplication::processEvents();
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_EQ(user.Showed(29102), c.said);
    if (c.said)
      EXPECT_NE(user.MessageTexts().front().find(BankingProtocolPath()), std::string::npos);
    EXPECT_TRUE(user.opened.empty());
  }
  platform::SetDesktopOpener("");
}

TEST_F(BankingDialogs, ChangingTheProcedureEndsWith999) {
  ui::ScriptedAnswers answers;
  answers.AnswerMessage(ui::kIdOk, "TAN-Verfahren wechseln");
  UniTanDlg dialog;
  dialog.m_procedures = Procedures();
  dialog.m_procedure = 942;
  dialog.m_tan = "111";
  ASSERT_TRUE(dialog.Create());
  dialog.OnCommand(kIdTanProcedureLink);
  EXPECT_EQ(dialog.Result(), ui::kIdCancel);
  EXPECT_EQ(dialog.m_procedure, 999);
  EXPECT_TRUE(dialog.m_tan.empty());
}

TEST_F(BankingDialogs, ProcedureAndMediumChoices) {
  UniSelectiTanDlg procedure;
  ASSERT_TRUE(procedure.Create());
  EXPECT_TRUE(procedure.OkEnabled());  // empty list
  EXPECT_EQ(procedure.LinkText(), "<red>Bitte wählen...");
  procedure.m_procedures = Procedures();
  EXPECT_FALSE(procedure.OkEnabled());
  procedure.ChooseProcedure(944);
  EXPECT_EQ(procedure.LinkText(), "TAN-Verfahren: 944");
  EXPECT_TRUE(procedure.OkEnabled());

  ui::ScriptedAnswers answers;
  answers.ChooseMenuEntry("photoTAN");
  procedure.OnCommand(kIdTanInstruction);
  EXPECT_EQ(procedure.m_procedure, 921);

  UniSelectMediumDlg medium;
  ASSERT_TRUE(medium.Create());
  EXPECT_TRUE(medium.OkEnabled());
  medium.m_media = {{"M", "Handy"}, {"G", "Karte"}};
  EXPECT_FALSE(medium.OkEnabled());
  answers.ChooseMenuEntry("Karte");
  medium.OnCommand(kIdTanMediumLink);
  EXPECT_EQ(medium.m_medium, "Karte");
  EXPECT_TRUE(medium.OkEnabled());

  UniTanShowDlg show;
  show.m_procedureText = "chipTAN";
  ASSERT_TRUE(show.Create());
  EXPECT_EQ(Caption(show, kIdTanMediumLink), "<b>-");
}

// Return sends OK even while the button is disabled: it chose TAN
// procedure 0, which the run then stored, or went on without a medium. It
// ends the dialog only once a procedure (a medium) from the bank's list is
// chosen.
TEST_F(BankingDialogs, ReturnWithoutAProcedureOrMediumIsRefused) {
  ui::ScriptedAnswers answers;
  UniSelectiTanDlg procedure;
  procedure.m_procedures = Procedures();
  ASSERT_TRUE(procedure.Create());
  EXPECT_FALSE(procedure.GetDlgItem(ui::kIdOk)->isEnabled());
  ui::ScriptedAnswers::PressKey(procedure, Qt::Key_Return);
  EXPECT_FALSE(procedure.IsEnded());
  procedure.ChooseProcedure(921);
  ui::ScriptedAnswers::PressKey(procedure, Qt::Key_Return);
  EXPECT_EQ(procedure.Result(), ui::kIdOk);
  EXPECT_EQ(procedure.m_procedure, 921);

  UniSelectMediumDlg medium;
  medium.m_media = {{"M", "Handy"}, {"G", "Karte"}};
  ASSERT_TRUE(medium.Create());
  EXPECT_FALSE(medium.GetDlgItem(ui::kIdOk)->isEnabled());
  ui::ScriptedAnswers::PressKey(medium, Qt::Key_Return);
  EXPECT_FALSE(medium.IsEnded());
  medium.ChooseMedium("Karte");
  ui::ScriptedAnswers::PressKey(medium, Qt::Key_Return);
  EXPECT_EQ(medium.Result(), ui::kIdOk);
  for (const std::string& problem : answers.Problems()) ADD_FAILURE() << problem;
}

TEST_F(BankingDialogs, PinNeedsFiveCharacters) {
  ui::ScriptedAnswers answers;
  answers.AnswerMessage(ui::kIdOk, "Pin fehlt");
  CUniPinDlg dialog;
  ASSERT_TRUE(dialog.Create());
  auto* edit = qobject_cast<QLineEdit*>(dialog.GetDlgItem(kIdPinEdit));
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(edit->echoMode(), QLineEdit::Password);
  edit->setText("1234");
  dialog.OnOK();
  EXPECT_FALSE(dialog.IsEnded());
  edit->setText("12345");
  dialog.OnOK();
  EXPECT_EQ(dialog.Result(), ui::kIdOk);
  EXPECT_EQ(dialog.m_pin, "12345");
  EXPECT_TRUE(answers.Problems().empty());
}

// The PIN prompt names the bank server the PIN goes to, so a changed server
// address is seen before the PIN leaves.
TEST_F(BankingDialogs, PinPromptNamesTheServer) {
  for (const std::string host : {"fints.neue-bank.example", ""}) {
    CUniPinDlg dialog;
    dialog.m_accountName = "Girokonto";
    dialog.m_serverHost = host;
    ASSERT_TRUE(dialog.Create());
    QWidget* server = dialog.GetDlgItem(kIdPinServer);
    ASSERT_NE(server, nullptr);
    EXPECT_EQ(server->isVisibleTo(&dialog), !host.empty());
    if (!host.empty()) EXPECT_EQ(ui::GetWindowCaption(server), "Bankrechner: " + host);
  }
}

TEST_F(BankingDialogs, ErrorPageMovesCodesBehindTheirText) {
  CUniBankingErrorDlg dialog;
  dialog.m_accountName = "Girokonto";
  dialog.m_errorCode = 10004;
  dialog.m_errorText = "10004,Fehler beim Übermitteln.<br>";
  const std::string page = dialog.PageText();
  EXPECT_NE(page.find("<b>Girokonto</b>"), std::string::npos);
  EXPECT_NE(page.find("<b>10004</b>"), std::string::npos);
  EXPECT_NE(page.find("Fehler beim Übermitteln. (10004)"), std::string::npos);
}

// A long refusal of the bank (what is wrong and where the setting lives)
// reaches the page whole; the page scrolls when it is longer than the view.
TEST_F(BankingDialogs, ErrorPageShowsEveryLineOfALongText) {
  CUniBankingErrorDlg dialog;
  dialog.m_accountName = "Girokonto";
  dialog.m_errorCode = 9050;
  dialog.m_errorText = "9050,Die Nachricht enthält Fehler.<br>";
  for (int i = 0; i < 12; ++i)
    dialog.m_errorText += "9078,Produkt nicht registriert, Hinweis " + std::to_string(i) + ".<br>";
  ASSERT_TRUE(dialog.Create());
  auto* page = qobject_cast<QAbstractScrollArea*>(dialog.GetDlgItem(kIdErrorPage));
  ASSERT_NE(page, nullptr);
  EXPECT_NE(page->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
  const std::string text = dialog.PageText();
  for (int i = 0; i < 12; ++i) {
    const std::string line = "Produkt nicht registriert, Hinweis " + std::to_string(i) + ". (9078)";
    EXPECT_NE(text.find(line), std::string::npos) << line;
  }
}

// The run's questions go through its askUser: here one that runs the
// question at once, as the run dialog does on the user-interface thread.
RunContext AskingContext() {
  RunContext context;
  context.askUser = [](std::function<int()> question) { return question(); };
  return context;
}

// The dialog answers; its heading names the account as the user named it,
// not by the bank's label that the client passes.
TEST_F(BankingDialogs, RunQuestionIsAnsweredByTheDialog) {
  CRunDialogTanUi tanUi(AskingContext(), "Sparkasse Giro");
  ui::ScriptedAnswers answers;
  answers.AnswerDialog(kTanDialog, [](ui::CNewDialog& dialog) {
    const std::string heading = ui::GetWindowCaption(dialog.GetDlgItem(kIdTanHeading));
    EXPECT_NE(heading.find("Sparkasse Giro"), std::string::npos) << heading;
    EXPECT_EQ(heading.find("GIROKONTO"), std::string::npos) << heading;
    qobject_cast<QLineEdit*>(dialog.GetDlgItem(kIdTanEdit))->setText("654321");
    dialog.OnOK();
    return ui::kIdOk;
  });
  CTanContext state;
  state.procedures = Procedures();
  state.procedure = 942;
  state.challenge = CTanChallenge{"TAN?", kHhdChallenge};
  EXPECT_TRUE(tanUi.AskTan("GIROKONTO", state));
  EXPECT_EQ(state.tan, "654321");
}

// A run dialog that is gone or a cancelled run (askUser answers -1), or a
// run without askUser: cancelled, no dialog, the caller's values unchanged.
TEST_F(BankingDialogs, QuestionsOfAGoneOrCancelledRunAreCancelled) {
  RunContext gone;
  gone.askUser = [](std::function<int()>) { return -1; };
  for (const RunContext& context : {gone, RunContext{}}) {
    CRunDialogTanUi tanUi(context);
    ui::ScriptedAnswers answers;
    std::string pin = "kept";
    EXPECT_FALSE(tanUi.AskPin("Giro", pin));
    EXPECT_EQ(pin, "kept");
    CTanContext state;
    state.procedures = Procedures();
    state.procedure = 921;
    EXPECT_FALSE(tanUi.AskTanProcedure("Giro", state));
    EXPECT_EQ(state.procedure, 921);
    EXPECT_TRUE(answers.Shown().empty());
  }
}

}  // namespace
}  // namespace onlinebanking
