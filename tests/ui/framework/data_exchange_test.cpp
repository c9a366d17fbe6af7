#include "ui/framework/data_exchange.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>

#include "foundation/amounts.h"
#include "foundation/resource_dialogs.h"
#include "resources/embedded_resources.h"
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

}  // namespace
}  // namespace ui
