/*
 * Copies plain value structs from an old book into fresh records and inserts each one, returning
 * its record id, or 0 when the insert fails. The three insert methods share one path: reset a
 * record, copy the values field by field, then hand it to the local Insert helper. The class keeps
 * no state between calls, so links between records rest on the ids the caller passes in.
 */
#include "banking/old_data_banking_sink.h"

#include "banking/banking_account.h"
#include "banking/banking_item.h"
#include "banking/fints_access.h"
#include "banking/rule.h"
#include "data/record_store.h"

namespace banking {
namespace {

// The record names its own store, so one helper serves accounts, transactions and rules. The id is
// read after the insert has succeeded; a failure gives 0 without a reason.
int32_t Insert(data::CVarData& record) {
  return record.GetStore().InsertRecord(record) ? record.GetRecordId() : 0;
}

void FillFinTsAccessFromOldBankAccount(const data::OldFinTsValues& values,
                                       onlinebanking::CFinTsAccess& access) {
  access.Reset();
  // The texts are matched by position alone: texts[0] goes to the bank code, texts[5] to the PIN,
  // texts[7] to the account label. This order must stay that of the source array, since a swap
  // would still compile and put values into the wrong fields.
  std::string* texts[8] = {&access.m_bankCode,         &access.m_accountNumber,
                           &access.m_customerId,       &access.m_userId,
                           &access.m_customerSystemId, &access.m_pin,
                           &access.m_serverAddress,    &access.m_accountLabel};
  for (size_t i = 0; i < 8; ++i) *texts[i] = values.texts[i];
  access.m_hbciVersion = values.hbciVersion;
  access.m_tanProcedure = values.tanProcedure;
  access.m_furtherNumber1 = values.furtherNumber1;
  access.m_furtherNumber2 = values.furtherNumber2;
  access.m_bpdVersion = values.bpdVersion;
  access.m_updVersion = values.updVersion;
  access.m_statementsFrom = values.statementsFrom;
}

}  // namespace

int32_t COldDataBankingSink::InsertBankAccount(const data::OldBankAccountValues& values) {
  CBankingKonto account;
  account.Reset();
  account.m_name = values.name;
  account.m_symbol = values.symbol;
  account.m_fetchDate = values.fetchDate;
  account.m_bookingAccount = values.bookingAccount;
  account.m_kind = values.kind;
  account.m_fetchByFile = values.fetchByFile;
  account.m_setupRequest = values.setupRequest;
  // The access data must be attached before Insert below, because the insert takes the account as
  // it stands then. Without the flag, values.finTs is not read.
  if (values.hasFinTs) {
    onlinebanking::CFinTsAccess access;
    FillFinTsAccessFromOldBankAccount(values.finTs, access);
    // A PIN that cannot be sealed refuses the account's insert, and with it
    // the takeover, told why: it is never stored in the clear or dropped.
    account.SetFinTsAccess(access);
  }
  return Insert(account);
}

int32_t COldDataBankingSink::InsertTransaction(const data::OldTransactionValues& values) {
  CBankingItem item;
  item.Reset();
  item.m_sourceKind = values.sourceKind;
  // Copied as given, with no lookup here, so the caller must already hold the id this account has
  // in the new book.
  item.m_bankAccountId = values.bankAccountId;
  item.m_date = values.date;
  item.m_amount = values.amount;
  item.m_businessCode = values.businessCode;
  item.m_fee = values.fee;
  item.m_bookedSum = values.bookedSum;
  item.m_counterpartyAccount = values.counterpartyAccount;
  item.m_counterpartyBank = values.counterpartyBank;
  item.m_counterpartyName = values.counterpartyName;
  item.m_purpose = values.purpose;
  item.m_bookingText = values.bookingText;
  item.m_takeoverText = values.takeoverText;
  item.m_bookingAccounts = values.bookingAccounts;
  item.m_currency = values.currency;
  // Reduces the old state to 0 or 1: 0 stays 0, while 2 or -1 becomes 1.
  item.m_flags[kItemFlagBooked] = values.booked != 0 ? 1 : 0;
  return Insert(item);
}

int32_t COldDataBankingSink::InsertRule(const data::OldRuleValues& values) {
  CRegel rule;
  rule.Reset();
  rule.SetName(values.name);
  // As with transactions, the caller supplies the new account id.
  rule.m_bankAccountId = values.bankAccountId;
  rule.m_purposeOn = values.purposeOn;
  rule.SetPurposePattern(values.purposePattern);
  rule.m_payerOn = values.payerOn;
  rule.SetPayerText(values.payerText);
  rule.m_exclusionOn = values.exclusionOn;
  rule.SetExclusionPattern(values.exclusionPattern);
  rule.m_amountOn = values.amountOn;
  rule.m_amount = values.amount;
  rule.m_signFilter = values.signFilter;
  rule.m_bookingMethod = values.bookingMethod;
  rule.m_fixedAmount = values.fixedAmount;
  rule.m_bookingAccount1 = values.bookingAccount1;
  rule.m_bookingAccount2 = values.bookingAccount2;
  rule.m_textMode1 = values.textMode1;
  rule.m_textMode2 = values.textMode2;
  rule.SetFixedText1(values.fixedText1);
  rule.SetFixedText2(values.fixedText2);
  rule.m_vatRate1 = values.vatRate1;
  rule.m_vatRate2 = values.vatRate2;
  return Insert(rule);
}

}  // namespace banking
