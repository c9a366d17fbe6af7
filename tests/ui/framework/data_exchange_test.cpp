#include "ui/framework/data_exchange.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

#include "foundation/amounts.h"
#include "foundation/resource_dialogs.h"
#include "resources/embedded_resources.h"
#include "tests/support/fake_user_interface.h"
#include "ui/framework/new_dialog.h"
#include "ui/framework/skin_controls.h"
#include "ui/framework/template_controls.h"

namespace ui {
namespace {

constexpr const char* kScript = R"(
30010 DIALOGEX 0, 0, 200, 120
CAPTION "Felder"
FONT 9, "Segoe UI"
BEGIN
    COMBOBOX 1100, 8, 8, 80, 60, CBS_DROPDOWNLIST
    CONTROL "", 1101, "ComboBox", CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED, 8, 24, 80, 60
    EDITTEXT 1102, 8, 40, 80, 12
    EDITTEXT 1103, 8, 56, 80, 12
    EDITTEXT 1104, 8, 72, 80, 12
    EDITTEXT 1105, 8, 88, 80, 12
    AUTOCHECKBOX "Aktiv", 1106, 100, 8, 60, 10
END
)";

class FieldsDialog : public CNewDialog {
 public:
  FieldsDialog() : CNewDialog(30010, nullptr) {}
  void DoDataExchange(CDataExchange* dx) override {
    DDX_CBItemValue(dx, 1100, m_nKind);
    DDX_BitmapComboNumber(dx, 1101, m_nRate);
    DDX_Amount(dx, 1102, m_nAmount, "EUR");
    DDX_OptionalPercent(dx, 1103, m_nDiscount);
    DDX_AmountAndCurrency(dx, 1104, m_nForeign, m_strCurrency, "EUR");
    DDX_Date(dx, 1105, m_date);
    DDX_Check(dx, 1106, m_nActive);
  }
  int m_nKind = 2;
  int m_nRate = 19;
  int m_nAmount = 123456;
  int m_nDiscount = -1;
  int m_nForeign = 1250;
  std::string m_strCurrency;
  foundation::CDate m_date;
  int m_nActive = 1;
};

class DataExchangeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    foundation::UseResourceDialogsScript(std::string(resources::EmbeddedResourceScript()) +
                                         kScript);
    foundation::GetGlobalDecimalSeparator(",");
  }
  void TearDown() override { foundation::UseResourceDialogsScript(""); }
};

TEST_F(DataExchangeTest, FieldsLoadAndSave) {
  FieldsDialog dialog;
  ASSERT_TRUE(dialog.Create());
  auto* kind = qobject_cast<QComboBox*>(dialog.GetDlgItem(1100));
  auto* rate = qobject_cast<QComboBox*>(dialog.GetDlgItem(1101));
  ASSERT_TRUE(kind && rate);
  EXPECT_NE(dynamic_cast<CBitmapCombo*>(rate), nullptr);
  kind->addItem("Einnahme");
  SetComboItemData(kind, 0, 1 << 8);
  kind->addItem("Ausgabe");
  SetComboItemData(kind, 1, (2 << 8) | 0x55);
  rate->addItems({"7 %", "19 %"});
  dialog.UpdateData(false);
  EXPECT_EQ(kind->currentIndex(), 1);
  EXPECT_EQ(rate->currentIndex(), 1);
  EXPECT_EQ(GetWindowCaption(dialog.GetDlgItem(1102)), "1.234,56 EUR");
  EXPECT_EQ(GetWindowCaption(dialog.GetDlgItem(1103)), "");
  EXPECT_EQ(GetWindowCaption(dialog.GetDlgItem(1104)), "12,50 EUR");
  EXPECT_EQ(GetWindowCaption(dialog.GetDlgItem(1105)), "");
  EXPECT_TRUE(qobject_cast<QCheckBox*>(dialog.GetDlgItem(1106))->isChecked());

  kind->setCurrentIndex(-1);
  rate->setCurrentIndex(-1);
  SetWindowCaption(dialog.GetDlgItem(1102), "99,5");
  SetWindowCaption(dialog.GetDlgItem(1103), "7");
  SetWindowCaption(dialog.GetDlgItem(1104), "3,10 USD");
  SetWindowCaption(dialog.GetDlgItem(1105), "07.03.2016");
  qobject_cast<QCheckBox*>(dialog.GetDlgItem(1106))->setChecked(false);
  ASSERT_TRUE(dialog.UpdateData(true));
  EXPECT_EQ(dialog.m_nKind, 0);   // nothing selected saves 0
  EXPECT_EQ(dialog.m_nRate, 19);  // nothing selected leaves the number
  EXPECT_EQ(dialog.m_nAmount, 9950);
  EXPECT_EQ(dialog.m_nDiscount, 700);
  EXPECT_EQ(dialog.m_nForeign, 310);
  EXPECT_EQ(dialog.m_strCurrency, "USD");
  EXPECT_EQ(dialog.m_date.GetYear(), 2016);
  EXPECT_EQ(dialog.m_nActive, 0);
}

constexpr const char* kNumbersScript = R"(
30011 DIALOGEX 0, 0, 200, 120
CAPTION "Zahlen"
FONT 9, "Segoe UI"
BEGIN
    EDITTEXT 1110, 8, 8, 80, 12
    EDITTEXT 1111, 8, 24, 80, 12
    EDITTEXT 1112, 8, 40, 80, 12
    EDITTEXT 1113, 8, 56, 80, 12
    EDITTEXT 1114, 8, 72, 80, 12
END
)";

class NumbersDialog : public CNewDialog {
 public:
  NumbersDialog() : CNewDialog(30011, nullptr) {}
  void DoDataExchange(CDataExchange* dx) override {
    DDX_Percent(dx, 1110, m_nRate);
    DDX_PositiveInt(dx, 1111, m_nNumber);
    DDX_IntWithUnit(dx, 1112, m_nMonths, "Monate");
    DDX_LongWithUnit(dx, 1113, m_nMargin, "mm");
    DDX_DecimalWithUnit(dx, 1114, m_nDistance, "km");
  }
  int m_nRate = 1900;
  int m_nNumber = 7;
  int m_nMonths = 3;
  long m_nMargin = 10;
  int m_nDistance = 1250;
};

class NumberFieldsTest : public DataExchangeTest {
 protected:
  void SetUp() override {
    DataExchangeTest::SetUp();
    foundation::UseResourceDialogsScript(std::string(resources::EmbeddedResourceScript()) +
                                         kNumbersScript);
  }
  bool Shown(const std::string& part) const {
    for (const auto& message : ui_.messages) {
      if (message.first.find(part) != std::string::npos) return true;
    }
    return false;
  }
  taldor::test::FakeUserInterface ui_;
};

// "1,5 mm" as a margin was taken as 1 mm, "12a" as a document number as 12,
// "6,5 Monate" as 6 months and "1,2,3 km" as 1,20 km, without a word: each
// such text is refused naming it (a whole-number field with the range it
// takes), and the member keeps its value.
TEST_F(NumberFieldsTest, ATextThatIsNoNumberOfTheFieldIsRefusedNamingIt) {
  const struct {
    int id;
    const char* typed;
    const char* words;
  } cases[] = {
      {1110, "1,2,3",
       "'1,2,3' ist keine Zahl. Bitte geben Sie eine Zahl mit höchstens zwei "
       "Nachkommastellen an, z.B. 7,50 %."},
      {1111, "12a",
       "'12a' ist keine ganze Zahl. Bitte geben Sie eine ganze Zahl von -2147483648 bis "
       "2147483647 an."},
      {1112, "6,5 Monate", "'6,5 Monate' ist keine ganze Zahl"},
      {1113, "1,5 mm", "von -9223372036854775808 mm bis 9223372036854775807 mm an."},
      {1114, "1,2,3 km", "z.B. 7,50 km."},
      {1111, "99999999999",
       "'99999999999' liegt außerhalb dessen, was dieses Feld aufnehmen kann. "
       "Bitte geben Sie eine Zahl von -2147483648 bis 2147483647 an."},
      {1110, "-21474836,49 %", "von -21474836,48 % bis 21474836,47 %"},
  };
  for (const auto& c : cases) {
    ui_.messages.clear();
    NumbersDialog dialog;
    ASSERT_TRUE(dialog.Create());
    SetWindowCaption(dialog.GetDlgItem(c.id), c.typed);
    EXPECT_FALSE(dialog.UpdateData(true)) << c.typed;
    EXPECT_TRUE(Shown(c.words)) << c.typed;
    EXPECT_EQ(dialog.m_nInvalidCtrlId, c.id) << c.typed;
    EXPECT_EQ(dialog.m_nRate, 1900);
    EXPECT_EQ(dialog.m_nNumber, 7);
  }
}

TEST_F(NumberFieldsTest, NumbersOfTheFieldAreReadAsTyped) {
  NumbersDialog dialog;
  ASSERT_TRUE(dialog.Create());
  EXPECT_EQ(GetWindowCaption(dialog.GetDlgItem(1113)), "10 mm");
  SetWindowCaption(dialog.GetDlgItem(1110), "7,5");
  SetWindowCaption(dialog.GetDlgItem(1111), "");
  SetWindowCaption(dialog.GetDlgItem(1112), "6 Monate");
  SetWindowCaption(dialog.GetDlgItem(1113), "5000000000mm");
  SetWindowCaption(dialog.GetDlgItem(1114), "12.5");
  ASSERT_TRUE(dialog.UpdateData(true));
  EXPECT_TRUE(ui_.messages.empty());
  EXPECT_EQ(dialog.m_nRate, 750);
  EXPECT_EQ(dialog.m_nNumber, 0);
  EXPECT_EQ(dialog.m_nMonths, 6);
  EXPECT_EQ(dialog.m_nMargin, 5000000000L);
  EXPECT_EQ(dialog.m_nDistance, 1250);
}

// A field left with a text that is not its number stays as typed, without a
// word, while the fields after it are read; a reload keeps the text until
// its member changes, and OK names it.
TEST_F(NumberFieldsTest, ATextThatDoesNotReadStaysAsTypedUntilItsMemberChanges) {
  NumbersDialog dialog;
  ASSERT_TRUE(dialog.Create());
  SetWindowCaption(dialog.GetDlgItem(1110), "19.0.0");
  SetWindowCaption(dialog.GetDlgItem(1112), "12");
  EXPECT_FALSE(dialog.UpdateDataKeepingTyped());
  EXPECT_TRUE(ui_.messages.empty());
  EXPECT_EQ(dialog.m_nRate, 1900);
  EXPECT_EQ(dialog.m_nMonths, 12);
  dialog.UpdateData(false);
  EXPECT_EQ(GetWindowCaption(dialog.GetDlgItem(1110)), "19.0.0");
  EXPECT_EQ(GetWindowCaption(dialog.GetDlgItem(1112)), "12 Monate");
  EXPECT_FALSE(dialog.UpdateData(true));
  EXPECT_TRUE(Shown("'19.0.0' ist keine Zahl"));
  dialog.UpdateData(false);
  EXPECT_EQ(GetWindowCaption(dialog.GetDlgItem(1110)), "19.0.0");
  dialog.m_nRate = 700;
  dialog.UpdateData(false);
  EXPECT_EQ(GetWindowCaption(dialog.GetDlgItem(1110)), "7,00 %");
  EXPECT_TRUE(dialog.UpdateDataKeepingTyped());
  dialog.m_nRate = 1900;
  dialog.UpdateData(false);
  EXPECT_EQ(GetWindowCaption(dialog.GetDlgItem(1110)), "19,00 %");
}

// A handler that showed the members again without taking the fields first
// put the rate back that a field showed before, and OK stored that rate:
// what was typed stays until it is taken, unless its member changed.
TEST_F(NumberFieldsTest, ATypedNumberStaysWhenTheMembersAreShownBeforeItIsTaken) {
  NumbersDialog dialog;
  ASSERT_TRUE(dialog.Create());
  SetWindowCaption(dialog.GetDlgItem(1110), "7,5");
  SetWindowCaption(dialog.GetDlgItem(1113), "15");
  dialog.UpdateData(false);
  EXPECT_EQ(GetWindowCaption(dialog.GetDlgItem(1110)), "7,5");
  EXPECT_EQ(GetWindowCaption(dialog.GetDlgItem(1113)), "15");
  EXPECT_EQ(dialog.m_nRate, 1900);
  // A member the handler changed is shown: the handler meant it.
  dialog.m_nMargin = 20;
  dialog.UpdateData(false);
  EXPECT_EQ(GetWindowCaption(dialog.GetDlgItem(1113)), "20 mm");
  ASSERT_TRUE(dialog.UpdateData(true));
  EXPECT_EQ(dialog.m_nRate, 750);
  EXPECT_EQ(dialog.m_nMargin, 20);
  // Once taken, the members are shown as the fields show them.
  dialog.UpdateData(false);
  EXPECT_EQ(GetWindowCaption(dialog.GetDlgItem(1110)), "7,50 %");
  EXPECT_TRUE(ui_.messages.empty());
}

// A hidden or disabled field is not the user's input: its text does not
// stop the exchange and its member keeps its value.
TEST_F(NumberFieldsTest, AHiddenOrDisabledFieldKeepsItsValueWithoutAWord) {
  NumbersDialog dialog;
  ASSERT_TRUE(dialog.Create());
  SetWindowCaption(dialog.GetDlgItem(1110), "abc");
  dialog.GetDlgItem(1110)->setEnabled(false);
  SetWindowCaption(dialog.GetDlgItem(1114), "1,2,3");
  dialog.GetDlgItem(1114)->hide();
  EXPECT_TRUE(dialog.UpdateData(true));
  EXPECT_TRUE(ui_.messages.empty());
  EXPECT_EQ(dialog.m_nRate, 1900);
  EXPECT_EQ(dialog.m_nDistance, 1250);
}

constexpr const char* kDatesScript = R"(
30012 DIALOGEX 0, 0, 200, 60
CAPTION "Datum"
FONT 9, "Segoe UI"
BEGIN
    LTEXT "Gültig ab:", -1, 8, 10, 40, 8
    EDITTEXT 1120, 52, 8, 80, 12
    EDITTEXT 1121, 52, 24, 80, 12
END
)";

class DatesDialog : public CNewDialog {
 public:
  DatesDialog() : CNewDialog(30012, nullptr) {}
  void DoDataExchange(CDataExchange* dx) override {
    DDX_Date(dx, 1120, m_date);
    DDX_Percent(dx, 1121, m_nRate);
  }
  foundation::CDate m_date{3, 6, 2024};
  int m_nRate = 1900;
};

class DateFieldsTest : public NumberFieldsTest {
 protected:
  void SetUp() override {
    NumberFieldsTest::SetUp();
    foundation::UseResourceDialogsScript(std::string(resources::EmbeddedResourceScript()) +
                                         kDatesScript);
  }
};

// A date field turned a typed text that names no date ("31.13.2026") into
// the empty date, as it does a blank field, without a word: the text stays
// until it is taken, the member keeps its date, the fields after it are
// read, and OK names the text and the field.
TEST_F(DateFieldsTest, ADateThatNamesNoDayStaysAsTypedAndIsNamed) {
  DatesDialog dialog;
  ASSERT_TRUE(dialog.Create());
  EXPECT_EQ(GetWindowCaption(dialog.GetDlgItem(1120)), "03.06.2024");
  SetWindowCaption(dialog.GetDlgItem(1120), "31.13.2026");
  SetWindowCaption(dialog.GetDlgItem(1121), "7");
  EXPECT_FALSE(dialog.UpdateDataKeepingTyped());
  EXPECT_TRUE(ui_.messages.empty());
  EXPECT_EQ(dialog.m_date, foundation::CDate(3, 6, 2024));
  EXPECT_EQ(dialog.m_nRate, 700);
  dialog.UpdateData(false);
  EXPECT_EQ(GetWindowCaption(dialog.GetDlgItem(1120)), "31.13.2026");
  EXPECT_FALSE(dialog.UpdateData(true));
  EXPECT_TRUE(Shown("Im Feld 'Gültig ab' steht '31.13.2026'. Dieses Datum gibt es nicht."));
  EXPECT_EQ(dialog.m_date, foundation::CDate(3, 6, 2024));
  EXPECT_EQ(GetWindowCaption(dialog.GetDlgItem(1120)), "31.13.2026");
  // A blank field is the empty date, a date it reads is taken.
  SetWindowCaption(dialog.GetDlgItem(1120), " ");
  ASSERT_TRUE(dialog.UpdateData(true));
  EXPECT_TRUE(dialog.m_date.IsEmpty());
  SetWindowCaption(dialog.GetDlgItem(1120), "4.6.2024");
  ASSERT_TRUE(dialog.UpdateData(true));
  EXPECT_EQ(dialog.m_date, foundation::CDate(4, 6, 2024));
  dialog.UpdateData(false);
  EXPECT_EQ(GetWindowCaption(dialog.GetDlgItem(1120)), "04.06.2024");
}

// An edit put in place of the one a load filled (the booking date's edit
// that steps by plus and minus) stayed empty on the next load, as if the
// user had emptied it: a new edit holds nothing typed and is filled.
TEST_F(DateFieldsTest, AnEditPutInPlaceOfTheFilledOneIsFilledAgain) {
  DatesDialog dialog;
  ASSERT_TRUE(dialog.Create());
  QWidget* plain = dialog.GetDlgItem(1120);
  auto* edit = new QLineEdit(&dialog);
  CopyTemplateState(plain, edit);
  delete plain;
  ASSERT_EQ(dialog.GetDlgItem(1120), edit);
  dialog.UpdateData(false);
  EXPECT_EQ(GetWindowCaption(edit), "03.06.2024");
  ASSERT_TRUE(dialog.UpdateData(true));
  EXPECT_EQ(dialog.m_date, foundation::CDate(3, 6, 2024));
}

}  // namespace
}  // namespace ui
