/*
 * Holds the record logic of a bank transaction: its cleared state, its field order in the archive
 * and two text helpers. One Serialize routine serves loading and storing, so the sequence of its
 * calls is the record's layout, and the flag word decides whether the SEPA block belongs to it.
 * DescribeTransaction and NormalizeStatementText build new strings and leave their arguments
 * unchanged.
 */
#include "banking/banking_item.h"

#include <algorithm>

#include "data/block_layout.h"
#include "data/record_archive.h"
#include "foundation/amounts.h"

namespace banking {

CBankingItem::CBankingItem() : CVarData(data::kTypeBankItem) { CBankingItem::Reset(); }

void CBankingItem::Reset() {
  CVarData::Reset();
  m_sourceKind = 0;
  m_bankAccountId = 0;
  m_date.Clear();
  m_time = foundation::CTimeOfDay();
  m_amount = 0;
  m_fee = 0;
  m_businessCode = 0;
  for (std::string* text :
       {&m_currency, &m_purpose, &m_counterpartyName, &m_counterpartyAccount, &m_counterpartyBank,
        &m_bookingText, &m_takeoverText, &m_bookingAccounts, &m_sepaPurpose, &m_creditorId,
        &m_mandateReference, &m_endToEndReference}) {
    text->clear();
  }
  m_flags.fill(0);
  m_ruleId = 0;
  m_reserved = 0;
  m_bookedSum = 0;
  m_originalAmount = 0;
  m_compensationAmount = 0;
}

void CBankingItem::Serialize(data::CRecordArchive& ar) {
  ar.SerializeInt(m_sourceKind);
  ar.SerializeInt(m_bankAccountId);
  ar.SerializeDate(m_date);
  ar.SerializeTime(m_time);
  ar.SerializeInt(m_amount);
  ar.SerializeInt(m_fee);
  ar.SerializeString(m_currency);
  ar.SerializeInt(m_businessCode);
  ar.SerializeString(m_purpose);
  ar.SerializeString(m_counterpartyName);
  ar.SerializeString(m_counterpartyAccount);
  ar.SerializeString(m_counterpartyBank);
  ar.SerializeString(m_bookingText);
  ar.SerializeString(m_takeoverText);
  ar.SerializeFlags16(m_flags);
  ar.SerializeInt(m_ruleId);
  ar.SerializeInt(m_reserved);
  ar.SerializeString(m_bookingAccounts);
  ar.SerializeInt(m_bookedSum);
  // The flags must be serialized before this test: on loading they have just been read and tell
  // whether six more fields follow.
  if (m_flags[kItemFlagSepa] != 0) {
    ar.SerializeString(m_sepaPurpose);
    ar.SerializeString(m_creditorId);
    ar.SerializeString(m_mandateReference);
    ar.SerializeString(m_endToEndReference);
    ar.SerializeInt(m_originalAmount);
    ar.SerializeInt(m_compensationAmount);
  } else {
    // Storing clears the object in memory too, so SEPA values set without the flag are lost;
    // loading into a reused object keeps none of the previous record's.
    m_sepaPurpose.clear();
    m_creditorId.clear();
    m_mandateReference.clear();
    m_endToEndReference.clear();
    m_originalAmount = 0;
    m_compensationAmount = 0;
  }
}

namespace {

std::string TrimBlanks(const std::string& line) {
  const size_t first = line.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  // For "  ab " first is 2 and the last non-blank 3, giving 2 characters; tabs are kept.
  return line.substr(first, line.find_last_not_of(' ') - first + 1);
}

}  // namespace

std::string DescribeTransaction(const CBankingItem& item) {
  std::string name = item.m_counterpartyName;
  std::replace(name.begin(), name.end(), '\r', ' ');
  std::replace(name.begin(), name.end(), '\n', ' ');
  return item.m_date.Format() + " " + name + " " +
         foundation::FormatAmount(item.m_amount, item.m_currency);
}

std::string NormalizeStatementText(const std::string& text) {
  std::string out;
  std::string line;
  // Text gathers in `line` until a line feed flushes it: "A  B \r\n\r\nC" gives "A B\r\nC".
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == ' ') {
      line += ' ';
      while (i + 1 < text.size() && text[i + 1] == ' ') ++i;
    } else if (c == '\r') {
      continue;
    } else if (c == '\n') {
      const std::string trimmed = TrimBlanks(line);
      if (!trimmed.empty()) out += trimmed + "\r\n";
      line.clear();
    } else {
      line += c;
    }
  }
  out += TrimBlanks(line);
  return out;
}

}  // namespace banking
