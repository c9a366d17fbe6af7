/*
 * Holds a rule's field defaults, its stored layout, the editing round trip through an installed
 * dialog, and the write to the book. Editing works on a copy, which replaces the rule only after
 * OK. StoreRuleOnItsAccounts fits the dialog's store callback and admits newly chosen accounts
 * before it writes.
 */
#include "banking/rule.h"

#include "data/block_layout.h"
#include "data/book_file.h"
#include "data/booking_account_holds.h"
#include "data/record_archive.h"
#include "data/store_write_check.h"
#include "foundation/amounts.h"

namespace banking {
namespace {

// A function-local static exists from its first use on, so the dialog can be installed at any
// point of program start.
RuleDialogFunction& RuleDialog() {
  static RuleDialogFunction function;
  return function;
}

}  // namespace

void SetRuleDialogFunction(RuleDialogFunction function) { RuleDialog() = std::move(function); }

bool CRegel::EditWithDialog(void* parent, const RuleStoreFunction& store) {
  if (!RuleDialog()) return false;
  CRegel copy = *this;
  RuleStoreFunction storeEdited;
  if (store) {
    // The flag is set before `store` runs, so the stored version already carries it. Capturing by
    // reference is enough because `store` outlives the dialog call.
    storeEdited = [&store](CRegel& rule) {
      rule.m_edited = 1;
      return store(rule);
    };
  }
  if (!RuleDialog()(copy, parent, storeEdited)) return false;
  *this = copy;
  m_edited = 1;
  data::SetBookChanged();
  return true;
}

// The qualified call names this class's Reset, since virtual dispatch does not reach derived
// classes during construction.
CRegel::CRegel() : CVarData(data::kTypeRule) { CRegel::Reset(); }

void CRegel::Reset() {
  CVarData::Reset();
  for (std::string* text :
       {&m_name, &m_purposePattern, &m_exclusionPattern, &m_payerText, &m_fixedText1, &m_fixedText2,
        &m_creditorText, &m_mandateText, &m_spareText}) {
    text->clear();
  }
  for (int32_t* value :
       {&m_bankAccountOn, &m_bankAccountId,   &m_purposeOn,       &m_exclusionOn, &m_payerOn,
        &m_amountOn,      &m_amount,          &m_signFilter,      &m_edited,      &m_bookingMethod,
        &m_fixedAmount,   &m_bookingAccount1, &m_bookingAccount2, &m_textMode1,   &m_textMode2,
        &m_vatRate1,      &m_vatRate2,        &m_creditorOn,      &m_mandateOn,   &m_spareOn}) {
    *value = 0;
  }
  m_currency = foundation::GetGlobalCurrency();
  m_euCountry = -1;
  m_lastUsed.SetToday();
}

// The order of the calls is the stored format, so a field moved or inserted makes existing records
// unreadable.
void CRegel::Serialize(data::CRecordArchive& ar) {
  ar.SerializeString(m_name);
  ar.SerializeInt(m_bankAccountId);
  ar.SerializeString(m_purposePattern);
  ar.SerializeString(m_payerText);
  ar.SerializeString(m_exclusionPattern);
  ar.SerializeInt(m_amount);
  ar.SerializeString(m_currency);
  // Both start at 1 so that a save writes the optional parts; a load overwrites them with the
  // record's own bits, which decide whether those parts are read.
  int32_t hasExtension = 1;
  int32_t hasLastUsed = 1;
  ar.SerializeFlags8(&m_bankAccountOn, &m_purposeOn, &m_payerOn, &m_amountOn, &m_exclusionOn,
                     &m_edited, &hasExtension, &hasLastUsed);
  ar.SerializeInt(m_signFilter);
  ar.SerializeInt(m_bookingMethod);
  ar.SerializeInt(m_fixedAmount);
  ar.SerializeInt(m_bookingAccount1);
  ar.SerializeInt(m_bookingAccount2);
  ar.SerializeString(m_fixedText1);
  ar.SerializeString(m_fixedText2);
  ar.SerializeInt(m_vatRate1);
  ar.SerializeInt(m_vatRate2);
  ar.SerializeInt(m_textMode1);
  ar.SerializeInt(m_textMode2);
  if (hasExtension) {
    ar.SerializeFlags8(&m_creditorOn, &m_mandateOn, &m_spareOn);
    ar.SerializeString(m_creditorText);
    ar.SerializeString(m_mandateText);
    ar.SerializeString(m_spareText);
    ar.SerializeInt(m_euCountry);
  } else {
    m_creditorOn = 0;
    m_mandateOn = 0;
    m_spareOn = 0;
    m_creditorText.clear();
    m_mandateText.clear();
    m_spareText.clear();
    m_euCountry = -1;
  }
  if (hasLastUsed) {
    ar.SerializeDate(m_lastUsed);
  } else {
    m_lastUsed.Clear();
  }
}

bool StoreRuleOnItsAccounts(CRegel& rule) {
  data::CVarBase& store = data::GetBookStore();
  // A new rule compares against 0, so an account left at 0 needs no admission. With 100 and 200
  // stored and 100 and 300 chosen, only 300 is asked for.
  int32_t before1 = 0;
  int32_t before2 = 0;
  CRegel stored;
  if (rule.GetRecordId() != 0 && store.LoadRecord(stored, rule.GetRecordId())) {
    before1 = stored.m_bookingAccount1;
    before2 = stored.m_bookingAccount2;
  }
  // Declared at function level so that the holds last until the write below has returned.
  data::BookingAccountHolds holds(store);
  const bool first = rule.m_bookingAccount1 == before1 || holds.AdmitChosen(rule.m_bookingAccount1);
  // Evaluated even when the first account was refused, so both choices are checked in one attempt.
  const bool second =
      rule.m_bookingAccount2 == before2 || holds.AdmitChosen(rule.m_bookingAccount2);
  if (!first || !second) return false;
  if (rule.GetRecordId() == 0) return data::CheckStoreWrite(store.InsertRecord(rule));
  return data::CheckRecordWrite(store.UpdateRecord(rule), rule, store);
}

}  // namespace banking
