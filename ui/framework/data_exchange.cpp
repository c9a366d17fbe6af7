#include "ui/framework/data_exchange.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QVariant>

#include "foundation/amounts.h"
#include "foundation/markup_escape.h"
#include "foundation/text_lookup.h"
#include "ui/framework/data_exchange_text.h"
#include "ui/framework/new_dialog.h"
#include "ui/framework/template_controls.h"

namespace ui {
namespace {

// Moves text between an edit-like control and `text`.
void ExchangeText(CDataExchange* dx, int id, std::string& text) {
  QWidget* control = dx->PrepareEditCtrl(id);
  if (!control) return;
  if (dx->m_bSaveAndValidate) {
    text = GetWindowCaption(control);
  } else {
    SetWindowCaption(control, text);
  }
}

QComboBox* Combo(CDataExchange* dx, int id) {
  return qobject_cast<QComboBox*>(dx->PrepareCtrl(id));
}

}  // namespace

QWidget* CDataExchange::PrepareCtrl(int id) {
  if (m_bFailed || !m_pDlgWnd) return nullptr;
  m_idLastControl = id;
  m_bEditLastControl = false;
  return m_pDlgWnd->GetDlgItem(id);
}

QWidget* CDataExchange::PrepareEditCtrl(int id) {
  QWidget* control = PrepareCtrl(id);
  m_bEditLastControl = control != nullptr;
  return control;
}

void CDataExchange::Fail() { m_bFailed = true; }

void DDX_Text(CDataExchange* dx, int id, std::string& value) { ExchangeText(dx, id, value); }

void DDX_Text(CDataExchange* dx, int id, int& value) {
  std::string text = std::to_string(value);
  if (!dx->m_bSaveAndValidate) {
    ExchangeText(dx, id, text);
    return;
  }
  ExchangeText(dx, id, text);
  if (dx->Failed() || !dx->m_pDlgWnd->GetDlgItem(id)) return;
  size_t start = text.find_first_not_of(' ');
  size_t end = text.find_last_not_of(' ');
  const std::string trimmed = start == std::string::npos ? "" : text.substr(start, end - start + 1);
  size_t digits = (!trimmed.empty() && (trimmed[0] == '-' || trimmed[0] == '+')) ? 1 : 0;
  bool ok = trimmed.size() > digits;
  for (size_t i = digits; ok && i < trimmed.size(); ++i)
    ok = trimmed[i] >= '0' && trimmed[i] <= '9';
  if (!ok) {
    dx->Fail();
    return;
  }
  value = ReadLeadingInt(trimmed);
}

void DDX_Check(CDataExchange* dx, int id, int& value) {
  auto* box = qobject_cast<QCheckBox*>(dx->PrepareCtrl(id));
  if (!box) return;
  if (dx->m_bSaveAndValidate) {
    value = box->checkState() == Qt::Checked            ? 1
            : box->checkState() == Qt::PartiallyChecked ? 2
                                                        : 0;
  } else {
    box->setCheckState(value == 1   ? Qt::Checked
                       : value == 2 ? Qt::PartiallyChecked
                                    : Qt::Unchecked);
  }
}

void DDX_CBIndex(CDataExchange* dx, int id, int& index) {
  QComboBox* combo = Combo(dx, id);
  if (!combo) return;
  if (dx->m_bSaveAndValidate) {
    index = combo->currentIndex();
  } else {
    combo->setCurrentIndex(index >= 0 && index < combo->count() ? index : -1);
  }
}

void DDX_Date(CDataExchange* dx, int id, foundation::CDate& date) {
  std::string text = dx->m_bSaveAndValidate ? std::string() : DateFieldText(date);
  ExchangeText(dx, id, text);
  if (dx->m_bSaveAndValidate && dx->m_pDlgWnd && dx->m_pDlgWnd->GetDlgItem(id) && !dx->Failed()) {
    date = ParseDateField(text);
  }
}

namespace {

// The shared shape of the text-based exchanges.
template <typename Format, typename Parse>
void ExchangeField(CDataExchange* dx, int id, Format format, Parse parse) {
  if (dx->Failed() || !dx->m_pDlgWnd || !dx->m_pDlgWnd->GetDlgItem(id)) {
    dx->PrepareEditCtrl(id);
    return;
  }
  std::string text = dx->m_bSaveAndValidate ? std::string() : format();
  ExchangeText(dx, id, text);
  if (dx->m_bSaveAndValidate) parse(text);
}

}  // namespace

void DDX_IntWithUnit(CDataExchange* dx, int id, int& value, const std::string& unit) {
  ExchangeField(
      dx, id, [&] { return IntWithUnitText(value, unit); },
      [&](const std::string& t) { value = ReadLeadingInt(t); });
}

void DDX_LongWithUnit(CDataExchange* dx, int id, long& value, const std::string& unit) {
  ExchangeField(
      dx, id, [&] { return LongWithUnitText(value, unit); },
      [&](const std::string& t) { value = static_cast<long>(ReadLeadingInt64(t)); });
}

void DDX_PositiveInt(CDataExchange* dx, int id, int& value) {
  ExchangeField(
      dx, id, [&] { return PositiveIntText(value); },
      [&](const std::string& t) { value = ReadLeadingInt(t); });
}

void DDX_CBItemValue(CDataExchange* dx, int id, int& value) {
  QComboBox* combo = Combo(dx, id);
  if (!combo) return;
  if (dx->m_bSaveAndValidate) {
    const int index = combo->currentIndex();
    value = index < 0 ? 0 : static_cast<int>(combo->itemData(index).toUInt() / 256);
  } else {
    std::vector<uint32_t> data;
    for (int i = 0; i < combo->count(); ++i) data.push_back(combo->itemData(i).toUInt());
    combo->setCurrentIndex(FindComboItemByData(data, value));
  }
}

void DDX_BitmapComboNumber(CDataExchange* dx, int id, int& value) {
  QComboBox* combo = Combo(dx, id);
  if (!combo) return;
  if (dx->m_bSaveAndValidate) {
    const int index = combo->currentIndex();
    if (index >= 0) value = ReadLeadingInt(combo->itemText(index).toStdString());
  } else {
    std::vector<std::string> texts;
    for (int i = 0; i < combo->count(); ++i) texts.push_back(combo->itemText(i).toStdString());
    combo->setCurrentIndex(FindBitmapComboItemByNumber(texts, value));
  }
}

void DDX_Percent(CDataExchange* dx, int id, int& hundredths) {
  ExchangeField(
      dx, id, [&] { return PercentText(hundredths); },
      [&](const std::string& t) { hundredths = ParsePercentField(t); });
}

void DDX_DecimalWithUnit(CDataExchange* dx, int id, int& hundredths, const std::string& unit) {
  ExchangeField(
      dx, id, [&] { return DecimalWithUnitText(hundredths, unit); },
      [&](const std::string& t) { hundredths = ParseDecimalField(t); });
}

void DDX_OptionalPercent(CDataExchange* dx, int id, int& hundredths) {
  ExchangeField(
      dx, id, [&] { return OptionalPercentText(hundredths); },
      [&](const std::string& t) { hundredths = ParseOptionalPercentField(t); });
}

namespace {

constexpr unsigned kTextNotOneAmount = 33113;
constexpr unsigned kTextAmountBeyondRange = 33114;

// Refuses the text of money field `id` that was not read as an amount,
// naming it: as none, or as beyond what a record holds with the largest
// amount a field takes. False when the field takes the text anyway: a
// hidden or disabled field is not the user's input and keeps its value.
bool RefuseTypedAmount(CDataExchange* dx, int id, const std::string& text,
                       foundation::TypedAmount::Result result) {
  QWidget* control = dx->m_pDlgWnd->GetDlgItem(id);
  if (!control || !control->isEnabled() || control->isHidden()) return false;
  RefuseAmountText(*dx->m_pDlgWnd, id, text, result);
  dx->Fail();
  return true;
}

}  // namespace

void RefuseAmountText(CNewDialog& dialog, int id, const std::string& text,
                      foundation::TypedAmount::Result result) {
  std::string message;
  if (result == foundation::TypedAmount::kBeyondRange) {
    foundation::FormatTranslatedString(
        message, kTextAmountBeyondRange, foundation::EscapeMarkup(text),
        foundation::FormatAmountGrouped(foundation::kLargestTypedAmount));
  } else {
    foundation::FormatTranslatedString(message, kTextNotOneAmount, foundation::EscapeMarkup(text),
                                       foundation::FormatAmountGrouped(123456));
  }
  dialog.RefuseInput(id, message);
}

void DDX_Amount(CDataExchange* dx, int id, int& cents, const std::string& unit) {
  ExchangeField(
      dx, id, [&] { return AmountText(cents, unit); },
      [&](const std::string& t) {
        const foundation::TypedAmount read = foundation::ReadTypedAmount(t, unit);
        if (read.IsAmount()) {
          cents = read.cents;
        } else {
          RefuseTypedAmount(dx, id, t, read.result);
        }
      });
}

void DDX_AmountAndCurrency(CDataExchange* dx, int id, int& cents, std::string& currency,
                           const std::string& defaultCurrency) {
  ExchangeField(
      dx, id, [&] { return AmountAndCurrencyText(cents, currency, defaultCurrency); },
      [&](const std::string& t) {
        std::string named;
        const foundation::TypedAmount read = ParseAmountAndCurrencyField(t, defaultCurrency, named);
        if (read.IsAmount()) {
          cents = read.cents;
          currency = named;
        } else {
          RefuseTypedAmount(dx, id, t, read.result);
        }
      });
}

void DDV_MinMaxInt(CDataExchange* dx, int value, int min, int max, unsigned messageId) {
  if (!dx->m_bSaveAndValidate || dx->Failed() || (value >= min && value <= max)) return;
  if (messageId != 0 && dx->m_pDlgWnd) {
    std::string message;
    foundation::FormatTranslatedString(message, messageId, min, max);
    dx->m_pDlgWnd->RefuseInput(dx->m_idLastControl, message);
  }
  dx->Fail();
}

void SetComboItemData(QWidget* combo, int index, uint32_t data) {
  if (auto* box = qobject_cast<QComboBox*>(combo)) box->setItemData(index, QVariant(data));
}

}  // namespace ui
