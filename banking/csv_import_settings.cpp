/*
 * Resets, stores and loads the import profile of a CSV account. One Serialize body serves both
 * directions, with the archive's mode deciding, so the order of its calls is the record's layout
 * and must not change. The column line and the fields after it go through a call of their own,
 * because Serialize neither writes nor loads them.
 */
#include "banking/csv_import_settings.h"

#include "data/block_layout.h"
#include "data/record_archive.h"

namespace banking {

void CCsvColumnFormat::Reset() {
  m_columns.fill(-1);
  m_dateFormat = 0;
  m_fixedCurrency = 0;
  m_balancePosition = 0;
  m_debitMarker = "S";
  m_creditMarker = "H";
  m_currency.clear();
}

void CCsvColumnFormat::Serialize(data::CRecordArchive& ar) {
  int32_t count = kCsvFieldCount;
  ar.SerializeInt(count);
  if (ar.IsStoring()) count = kCsvFieldCount;
  // A stored count other than 14 fills the slots it has and skips the rest,
  // so the fields after the list stay where they were written.
  const int32_t stored = count < 0 ? 0 : count;
  // While loading, the position check ends the loop at the archive's end, however large the stored
  // count is.
  for (int32_t i = 0; i < stored && (ar.IsStoring() || ar.GetPosition() + 4 <= data::kArchiveSize);
       ++i) {
    // With a stored count of 16, columns 14 and 15 are read into this local and dropped; with 10,
    // slots 10 to 13 keep their earlier values.
    int32_t column = i < kCsvFieldCount ? m_columns[static_cast<size_t>(i)] : -1;
    ar.SerializeInt(column);
    if (i < kCsvFieldCount) m_columns[static_cast<size_t>(i)] = column;
  }
  ar.SerializeInt(m_dateFormat);
  ar.SerializeInt(m_fixedCurrency);
  ar.SerializeInt(m_balancePosition);
  ar.SerializeString(m_debitMarker);
  ar.SerializeString(m_creditMarker);
  ar.SerializeString(m_currency);
}

void CCsvColumnFormat::Assign(const CCsvColumnFormat& other) {
  if (this == &other) return;
  data::CRecordArchive store(data::CRecordArchive::kStore);
  // Serialize is not const, so the store runs on a copy of `other`.
  CCsvColumnFormat copy = other;
  copy.Serialize(store);
  data::CRecordArchive load = data::CRecordArchive::ForImage(store.Image(), store.GetPosition());
  Reset();
  Serialize(load);
}

void CCsvImportSettings::Reset() {
  m_lastImportPath.clear();
  m_sampleCopyName.clear();
  m_separator = "\t";
  m_firstDataLine = 0;
  m_columnCount = 0;
  m_characterSet = 0;
  m_format.Reset();
  m_columnLine.clear();
  m_accountNumber.clear();
  m_confirmedForms.clear();
  m_ownAccountColumn = -1;
}

void CCsvImportSettings::Serialize(data::CRecordArchive& ar) {
  ar.SerializeString(m_lastImportPath);
  ar.SerializeString(m_sampleCopyName);
  ar.SerializeString(m_separator);
  ar.SerializeInt(m_firstDataLine);
  ar.SerializeInt(m_columnCount);
  ar.SerializeInt(m_characterSet);
  m_format.Serialize(ar);
}

void CCsvImportSettings::SerializeColumnLine(data::CRecordArchive& ar) {
  const bool storing = ar.IsStoring();
  const bool ownColumn = m_ownAccountColumn >= 0;
  // An own column of 3 alone still writes the three empty values before it, then 4, since a load
  // reads by position.
  if (storing && m_columnLine.empty() && m_accountNumber.empty() && m_confirmedForms.empty() &&
      !ownColumn) {
    return;
  }
  ar.SerializeString(m_columnLine);
  if (storing && m_accountNumber.empty() && m_confirmedForms.empty() && !ownColumn) return;
  ar.SerializeString(m_accountNumber);
  if (storing && m_confirmedForms.empty() && !ownColumn) return;
  ar.SerializeStringArray(m_confirmedForms);
  if (storing && !ownColumn) return;
  // Past the end of an earlier record the load reads 0: no column.
  int32_t stored = storing && ownColumn ? m_ownAccountColumn + 1 : 0;
  ar.SerializeInt(stored);
  if (!storing) m_ownAccountColumn = stored > 0 ? stored - 1 : -1;
}

}  // namespace banking
