#include "ui/framework/data_exchange.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QVariant>
#include <climits>

#include "data/account_cache.h"
#include "foundation/amounts.h"
#include "foundation/markup_escape.h"
#include "foundation/text_lookup.h"
#include "foundation/typed_number.h"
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

namespace {

constexpr unsigned kTextNoSuchDate = 29482;
constexpr unsigned kTextNotANumber = 33115;
constexpr unsigned kTextNotAWholeNumber = 33116;
constexpr unsigned kTextNumberOutOfRange = 33117;

// The shared shape of the text-based exchanges. `parse` reads the text into
// the member and returns "", or for a text it does not read the message
// that names it; the member then keeps its value and the field its text,
// until the member changes (a load that would show `format()` as it was
// leaves the field as typed). Saving refuses such a text with the message,
// or with CDataExchange::m_bKeepTyped goes on without a word. A hidden or
// disabled field is not the user's input: it keeps its value.
// A load also leaves a field as it is that the user typed in since its last
// exchange while its member stayed as it was: what was typed is kept until
// it is taken, whichever handler shows the members again.
template <typename Format, typename Parse>
void ExchangeField(CDataExchange* dx, int id, Format format, Parse parse) {
  if (dx->Failed() || !dx->m_pDlgWnd || !dx->m_pDlgWnd->GetDlgItem(id)) {
    dx->PrepareEditCtrl(id);
    return;
  }
  CNewDialog& dialog = *dx->m_pDlgWnd;
  QWidget* control = dialog.GetDlgItem(id);
  if (!dx->m_bSaveAndValidate) {
    std::string text = format();
    if (dialog.KeepsTypedText(id, text) ||
        dialog.TypedSinceExchange(id, GetWindowCaption(control), text)) {
      dx->PrepareEditCtrl(id);
      return;
    }
    ExchangeText(dx, id, text);
    dialog.RememberExchange(id, GetWindowCaption(control), text);
    return;
  }
  std::string text;
  ExchangeText(dx, id, text);
  const std::string refusal = parse(text);
  if (refusal.empty()) dialog.RememberExchange(id, text, format());
  if (refusal.empty() || !control->isEnabled() || control->isHidden()) {
    dialog.ReleaseTypedText(id);
    return;
  }
  dialog.HoldTypedText(id, format());
  if (dx->m_bKeepTyped) {
    dx->m_bKeptTyped = true;
    return;
  }
  dialog.RefuseInput(id, refusal);
  dx->Fail();
}

// The message that refuses `text`, which `read` did not take as a number
// with `decimals` decimals between `min` and `max`; `shown` writes a value
// as the field shows it.
template <typename Shown>
std::string NumberRefusal(const std::string& text, const foundation::TypedNumber& read,
                          int decimals, int64_t min, int64_t max, Shown shown) {
  std::string message;
  if (read.result == foundation::TypedNumber::kOutOfRange) {
    foundation::FormatTranslatedString(message, kTextNumberOutOfRange,
                                       foundation::EscapeMarkup(text), shown(min), shown(max));
  } else if (decimals > 0) {
    foundation::FormatTranslatedString(message, kTextNotANumber, foundation::EscapeMarkup(text),
                                       shown(750));
  } else {
    foundation::FormatTranslatedString(message, kTextNotAWholeNumber,
                                       foundation::EscapeMarkup(text), shown(min), shown(max));
  }
  return message;
}

// Takes `read`, the number typed as `text` into a field of `decimals`
// decimals that holds `min` to `max`, into `value`; "" or the message that
// refuses the text.
template <typename Value, typename Shown>
std::string TakeNumber(const foundation::TypedNumber& read, const std::string& text, int decimals,
                       int64_t min, int64_t max, Value& value, Shown shown) {
  if (!read.IsNumber()) return NumberRefusal(text, read, decimals, min, max, shown);
  value = static_cast<Value>(read.value);
  return {};
}

// Takes the whole number typed as `text` with `unit` after it into `value`,
// within `range`.
template <typename Value>
std::string TakeWholeNumber(const std::string& text, const std::string& unit, NumberRange range,
                            Value& value) {
  return TakeNumber(
      ParseWholeNumberField(text, unit, range.min, range.max), text, 0, range.min, range.max, value,
      [&](int64_t v) { return unit.empty() ? std::to_string(v) : LongWithUnitText(v, unit); });
}

// A value in hundredths as a field with `unit` shows it, without the blank
// at the end when there is no unit.
std::string HundredthsShown(int64_t value, const std::string& unit) {
  std::string text = FormatHundredthsText(static_cast<int>(value)) + unit;
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

}  // namespace

std::string DateRefusal(const QWidget& dialog, int id, const std::string& typed) {
  std::string message;
  foundation::FormatTranslatedString(message, kTextNoSuchDate,
                                     foundation::EscapeMarkup(GetItemLabel(dialog, id)),
                                     foundation::EscapeMarkup(typed));
  return message;
}

void DDX_Date(CDataExchange* dx, int id, foundation::CDate& date) {
  ExchangeField(
      dx, id, [&] { return DateFieldText(date); },
      [&](const std::string& t) {
        return ReadDateField(t, date) ? std::string() : DateRefusal(*dx->m_pDlgWnd, id, t);
      });
}

void DDX_IntWithUnit(CDataExchange* dx, int id, int& value, const std::string& unit,
                     NumberRange range) {
  ExchangeField(
      dx, id, [&] { return IntWithUnitText(value, unit); },
      [&](const std::string& t) { return TakeWholeNumber(t, unit, range, value); });
}

void DDX_LongWithUnit(CDataExchange* dx, int id, long& value, const std::string& unit,
                      NumberRange range) {
  ExchangeField(
      dx, id, [&] { return LongWithUnitText(value, unit); },
      [&](const std::string& t) { return TakeWholeNumber(t, unit, range, value); });
}

void DDX_PositiveInt(CDataExchange* dx, int id, int& value, NumberRange range) {
  ExchangeField(
      dx, id, [&] { return PositiveIntText(value); },
      [&](const std::string& t) { return TakeWholeNumber(t, {}, range, value); });
}

void DDX_Text(CDataExchange* dx, int id, int& value) {
  ExchangeField(
      dx, id, [&] { return std::to_string(value); },
      [&](const std::string& t) { return TakeWholeNumber(t, {}, kIntRange, value); });
}

void DDX_AccountNumber(CDataExchange* dx, int id, int& number) {
  ExchangeField(
      dx, id, [&] { return number > 0 ? data::FormatAccountNumber(number) : std::string(); },
      [&](const std::string& t) { return TakeWholeNumber(t, {}, kAccountNumberRange, number); });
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

void DDX_Percent(CDataExchange* dx, int id, int& hundredths, NumberRange range) {
  DDX_DecimalWithUnit(dx, id, hundredths, "%", range);
}

void DDX_VatRate(CDataExchange* dx, int id, int& hundredths) {
  DDX_Percent(dx, id, hundredths, kVatRateRange);
}

void DDX_DecimalWithUnit(CDataExchange* dx, int id, int& hundredths, const std::string& unit,
                         NumberRange range) {
  ExchangeField(
      dx, id, [&] { return DecimalWithUnitText(hundredths, unit); },
      [&](const std::string& t) {
        return TakeNumber(foundation::ReadTypedNumber(t, 2, unit, range.min, range.max), t, 2,
                          range.min, range.max, hundredths,
                          [&](int64_t v) { return HundredthsShown(v, unit); });
      });
}

void DDX_OptionalPercent(CDataExchange* dx, int id, int& hundredths, NumberRange range) {
  ExchangeField(
      dx, id, [&] { return OptionalPercentText(hundredths); },
      [&](const std::string& t) {
        return TakeNumber(ParseOptionalPercentField(t, range.max), t, 2, range.min, range.max,
                          hundredths, [](int64_t v) { return HundredthsShown(v, "%"); });
      });
}

namespace {

constexpr unsigned kTextNotOneAmount = 33113;
constexpr unsigned kTextAmountBeyondRange = 33114;

// The message that refuses `text` typed into a money field, not read as an
// amount: as none, or as beyond what a record holds with the largest amount
// a field takes.
std::string AmountRefusal(const std::string& text, foundation::TypedAmount::Result result) {
  std::string message;
  if (result == foundation::TypedAmount::kBeyondRange) {
    foundation::FormatTranslatedString(
        message, kTextAmountBeyondRange, foundation::EscapeMarkup(text),
        foundation::FormatAmountGrouped(foundation::kLargestTypedAmount));
  } else {
    foundation::FormatTranslatedString(message, kTextNotOneAmount, foundation::EscapeMarkup(text),
                                       foundation::FormatAmountGrouped(123456));
  }
  return message;
}

}  // namespace

void RefuseAmountText(CNewDialog& dialog, int id, const std::string& text,
                      foundation::TypedAmount::Result result) {
  dialog.RefuseInput(id, AmountRefusal(text, result));
}

void DDX_Amount(CDataExchange* dx, int id, int& cents, const std::string& unit) {
  ExchangeField(
      dx, id, [&] { return AmountText(cents, unit); },
      [&](const std::string& t) {
        const foundation::TypedAmount read = foundation::ReadTypedAmount(t, unit);
        if (!read.IsAmount()) return AmountRefusal(t, read.result);
        cents = read.cents;
        return std::string();
      });
}

void DDX_AmountAndCurrency(CDataExchange* dx, int id, int& cents, std::string& currency,
                           const std::string& defaultCurrency) {
  ExchangeField(
      dx, id, [&] { return AmountAndCurrencyText(cents, currency, defaultCurrency); },
      [&](const std::string& t) {
        std::string named;
        const foundation::TypedAmount read = ParseAmountAndCurrencyField(t, defaultCurrency, named);
        if (!read.IsAmount()) return AmountRefusal(t, read.result);
        cents = read.cents;
        currency = named;
        return std::string();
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
