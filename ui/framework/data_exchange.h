#pragma once
// The data exchange between a dialog's members and its controls, in both
// directions: `save` reads the controls into the members, otherwise the
// members fill the controls. The program's own field kinds (amounts,
// percentages, numbers with units, dates, combo values) use the texts of
// data_exchange_text.h; the date, money and number fields refuse a text that
// is not one date, amount or number, or one beyond what the field holds,
// naming it, and keep it as typed until their member changes. A dialog's own checks
// refuse a value with CDataExchange::Fail, which ends the exchange and keeps
// the dialog open with the control marked.

#include <QWidget>
#include <climits>
#include <cstdint>
#include <string>

#include "data/account_number.h"
#include "data/vat_rate.h"
#include "foundation/date.h"
#include "foundation/typed_amount.h"

namespace ui {

class CNewDialog;

class CDataExchange {
 public:
  CDataExchange(CNewDialog* dialog, bool save) : m_pDlgWnd(dialog), m_bSaveAndValidate(save) {}

  // The control `id` of the dialog, remembered as the one a refusal marks;
  // null when there is none.
  QWidget* PrepareCtrl(int id);
  QWidget* PrepareEditCtrl(int id);
  // Refuses the value of the last prepared control: the rest of the
  // exchange is skipped and UpdateData returns false.
  void Fail();
  // True once Fail was called: later exchange calls do nothing.
  bool Failed() const { return m_bFailed; }

  CNewDialog* m_pDlgWnd;
  bool m_bSaveAndValidate;
  int m_idLastControl = 0;
  bool m_bEditLastControl = false;
  // Saving: a field whose text does not read keeps its member and its text
  // without a word, and the exchange goes on (CNewDialog::UpdateDataKeepingTyped);
  // m_bKeptTyped tells that one did.
  bool m_bKeepTyped = false;
  bool m_bKeptTyped = false;

 private:
  bool m_bFailed = false;
};

// The class library's exchanges for plain controls.
void DDX_Text(CDataExchange* dx, int id, std::string& value);
// An edit holding an int, read as the whole-number fields read theirs
// (DDX_IntWithUnit without a unit).
void DDX_Text(CDataExchange* dx, int id, int& value);
void DDX_Check(CDataExchange* dx, int id, int& value);  // 0, 1, 2 (indeterminate)
void DDX_CBIndex(CDataExchange* dx, int id, int& index);

// The values a number field takes, in its member's units (hundredths for
// percentages and decimals): the values the field means, which a refusal
// names.
struct NumberRange {
  int64_t min;
  int64_t max;
};
// Every int, and every long.
inline constexpr NumberRange kIntRange{INT_MIN, INT_MAX};
inline constexpr NumberRange kLongRange{LONG_MIN, LONG_MAX};
// A VAT rate: 0 to 100 %, wherever one is typed.
inline constexpr NumberRange kVatRateRange{data::kMinVatRate, data::kMaxVatRate};
// An account number: 1 to 999999999, wherever one is typed.
inline constexpr NumberRange kAccountNumberRange{data::kMinAccountNumber, data::kMaxAccountNumber};

// The program's field kinds.
// A date, read by ReadDateField: a blank field is the empty date; a text
// that names no date is refused naming the field and the text (29482) and
// the member is left as it was.
void DDX_Date(CDataExchange* dx, int id, foundation::CDate& date);
// The message that refuses `typed` in date field `id` of `dialog`, naming
// the field by its label.
std::string DateRefusal(const QWidget& dialog, int id, const std::string& typed);
// Whole numbers, with `unit` after them or none, read by
// foundation::ReadTypedNumber within `range` (without one, the range of the
// member's type); a text that is no whole number, or one out of that range,
// is refused naming it and the range (33116, 33117) and the member is left
// as it was. An empty field is 0.
void DDX_IntWithUnit(CDataExchange* dx, int id, int& value, const std::string& unit,
                     NumberRange range = kIntRange);
void DDX_LongWithUnit(CDataExchange* dx, int id, long& value, const std::string& unit,
                      NumberRange range = kLongRange);
void DDX_PositiveInt(CDataExchange* dx, int id, int& value, NumberRange range = kIntRange);
// An account number (of another account: a replacement or a target),
// shown as the chart shows account numbers (data::FormatAccountNumber) and
// empty for 0, read whole as a number of kAccountNumberRange or empty (0).
void DDX_AccountNumber(CDataExchange* dx, int id, int& number);
void DDX_CBItemValue(CDataExchange* dx, int id, int& value);
void DDX_BitmapComboNumber(CDataExchange* dx, int id, int& value);
// Percentages and decimals in hundredths, with "%" or `unit` after them,
// read by foundation::ReadTypedNumber with at most two decimals; a text
// that is no such number, or one outside `range`, is refused naming it and
// the range (33115, 33117) and the member is left as it was. The optional
// percentage is -1 for an empty field and takes no negative value.
void DDX_Percent(CDataExchange* dx, int id, int& hundredths, NumberRange range = kIntRange);
void DDX_DecimalWithUnit(CDataExchange* dx, int id, int& hundredths, const std::string& unit,
                         NumberRange range = kIntRange);
void DDX_OptionalPercent(CDataExchange* dx, int id, int& hundredths,
                         NumberRange range = {0, INT_MAX});
// A VAT rate field: a percentage in kVatRateRange.
void DDX_VatRate(CDataExchange* dx, int id, int& hundredths);
// A money field: shown grouped with `unit`, read by
// foundation::ReadTypedAmount as every money field and the search read
// typed money; a text it does not read as an amount is refused naming it
// (RefuseAmountText) and the value is left as it was.
void DDX_Amount(CDataExchange* dx, int id, int& cents, const std::string& unit);
void DDX_AmountAndCurrency(CDataExchange* dx, int id, int& cents, std::string& currency,
                           const std::string& defaultCurrency);
// Tells the user that `text` typed into field `id` of `dialog` is no
// amount, or (kBeyondRange) more than a field takes, naming the largest
// amount, and puts the focus back on the field.
void RefuseAmountText(CNewDialog& dialog, int id, const std::string& text,
                      foundation::TypedAmount::Result result);

// A value outside min..max is refused with the dialog's message `messageId`
// (a string-table text formatted with min and max) when saving.
void DDV_MinMaxInt(CDataExchange* dx, int value, int min, int max, unsigned messageId);

// Item data of combo-box item `index` (the value in the upper 24 bits).
void SetComboItemData(QWidget* combo, int index, uint32_t data);

}  // namespace ui
