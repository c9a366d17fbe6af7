/*
 * Writes a book's accounts and the listed bookings of a period as two CSV tables with an index and
 * a DTD. RunGdpduExport first describes both tables, then fills their rows from stored records,
 * and opens the first output file only when both walks were whole. The field names set on the rows
 * repeat the column names of the table descriptions, so a renamed or added column has to change in
 * both places.
 */
#include "evaluations/core/gdpdu_export.h"

#include <cerrno>

#include "data/account_cache.h"
#include "data/booking.h"
#include "data/eu_country.h"
#include "evaluations/core/booking_export_text.h"
#include "evaluations/core/listed_bookings.h"
#include "evaluations/core/report_common.h"
#include "foundation/file_helpers.h"
#include "foundation/folders.h"
#include "foundation/text_lookup.h"
#include "foundation/user_interface.h"
#include "platform/file_replace.h"
#include "platform/unicase.h"

namespace evaluations {

namespace {

constexpr unsigned kTextBookFiles = 352;
constexpr unsigned kTextExported = 474;
constexpr unsigned kMessageOkInformation = 0x40;
constexpr size_t kBookingTextChars = 255;

// Each name serves as table name, as lookup key for FindTable and as the stem of the CSV file
// name.
const char* const kAccountsTable = "Konten";
const char* const kBookingsTable = "Buchungen";

// Turns one booking into the named fields that MakeGdpduBookingsTable declares as columns. The
// sign of the amount moves into its own field, and a VAT id found in the booking text is split off
// into "USt-ID".
void FillBookingRow(const data::CBuchung& booking, foundation::CSqlItem& row) {
  const ExportBookingText text = PrepareExportBookingText(booking.m_text, kBookingTextChars);
  std::string euCode;
  // -1 stands for no country. The country code is looked up only when the text yielded no VAT id,
  // so a row carries at most one of the two.
  if (text.vatId.empty() && booking.m_euCountry != -1) {
    euCode = platform::ToUpperUtf8(data::GetEuLandArray().GetById(booking.m_euCountry).code);
  }
  // Widened to 64 bits before the sign is dropped, because the smallest 32-bit value has no
  // positive counterpart. An amount of -1250 becomes "1250" with "H"; zero counts as "S".
  const int64_t amount = booking.m_amount;
  // The step through uint32_t keeps a negative id from being sign-extended where unsigned long has
  // 64 bits.
  row.SetId(static_cast<unsigned long>(static_cast<uint32_t>(booking.GetRecordId())));
  row.SetDate("Datum", booking.m_date);
  row.SetInt("Konto", booking.m_financeAccount);
  row.SetInt("Gegenkonto", booking.m_bookingAccount);
  row.SetText("Betrag", std::to_string(amount < 0 ? -amount : amount));
  row.SetText("Soll/Haben", amount < 0 ? "H" : "S");
  row.SetText("Waehrung", ExportCurrencyCode());
  // The rate in hundredths of a percent, written as a two-decimal number.
  row.SetInt("MwSt", booking.m_vatRate);
  row.SetInt("BelegNr", booking.m_documentNumber);
  row.SetText("EU-Land", euCode);
  row.SetText("USt-ID", text.vatId);
  row.SetText("Buchungstext", text.text);
  row.SetDate("Eingabedatum", booking.m_date);
}

}  // namespace

GdpuTable MakeGdpduAccountsTable(const foundation::CPeriod& period) {
  GdpuTable table;
  table.m_name = kAccountsTable;
  table.m_description = "Buchungskonten";
  table.m_validity = period;
  table.AddColumn("KontoNr", kGdpduPrimaryKey, "Nummer des Buchungskontos");
  table.AddColumn("Bezeichnung", kGdpduAlphaNumeric, "Bezeichnung des Buchungskontos");
  return table;
}

GdpuTable MakeGdpduBookingsTable(const foundation::CPeriod& period) {
  GdpuTable table;
  table.m_name = kBookingsTable;
  table.m_description = "Buchungen";
  table.m_validity = period;
  table.AddColumn("Id", kGdpduPrimaryKey, "Buchung-Id");
  table.AddColumn("Datum", kGdpduDate, "Buchungsdatum");
  table.AddColumn("Konto", kGdpduNumeric);
  table.AddColumn("Gegenkonto", kGdpduNumeric);
  table.AddColumn("Betrag", kGdpduAmount, "Bruttobetrag inkl. MwSt");
  table.AddColumn("Soll/Haben", kGdpduAlphaNumeric, "Soll/Haben-Kennzeichen, S = Soll, H = Haben");
  table.AddColumn("Waehrung", kGdpduAlphaNumeric);
  table.AddColumn("MwSt", kGdpduAmount, "MwSt-Satz in Prozent");
  table.AddColumn("BelegNr", kGdpduNumeric);
  table.AddColumn("EU-Land", kGdpduAlphaNumeric, "EU-Land-Kürzel");
  table.AddColumn("USt-ID", kGdpduAlphaNumeric, "Umsatzsteuer-ID des Empfängers/Zahlers");
  table.AddColumn("Buchungstext", kGdpduAlphaNumeric);
  table.AddColumn("Eingabedatum", kGdpduDate);
  return table;
}

// Returns before touching either `rows` or the shared cache when the walk was cut short.
bool FillGdpduAccountRows(foundation::CSqlItemTable& rows) {
  // Replaces the program's account cache only after a whole walk.
  data::CAccountCache read;
  bool whole = true;
  read.Load(WholeWalkSource(whole));
  if (!whole) return false;
  data::CAccountCache& cache = data::GetAccountCache();
  // `read` is emptied by the move, so the rows below are taken from the shared cache.
  cache = std::move(read);
  for (int i = 0; i < cache.GetCount(); ++i) {
    const data::CAccountCacheEntry& entry = cache.GetAt(i);
    foundation::CSqlItem row;
    row.SetInt("KontoNr", entry.number);
    row.SetText("Bezeichnung", entry.name);
    rows.AddCopy(row);
  }
  return true;
}

bool FillGdpduBookingRows(const std::vector<int32_t>& bookingIds, const foundation::CPeriod& period,
                          foundation::CSqlItemTable& rows) {
  const std::optional<std::vector<data::CBuchung>> bookings =
      LoadListedBookings(bookingIds, period);
  // Tests for a missing result, not for an empty one: a period without listed bookings succeeds
  // with no rows.
  if (!bookings) return false;
  for (const data::CBuchung& booking : *bookings) {
    foundation::CSqlItem row;
    FillBookingRow(booking, row);
    rows.AddCopy(row);
  }
  return true;
}

bool RunGdpduExport(const GdpduExportOptions& options) {
  const std::string folder = foundation::GetPathWithBackslash(options.folder);

  GdpduDataSet dataSet;
  std::string supplier = foundation::GetFileNameFromPath(options.bookFilePath);
  // Cuts at the first dot, so "Firma.2020.dat" gives "Firma". Without a dot, find returns npos and
  // substr keeps the whole name.
  supplier = supplier.substr(0, supplier.find('.'));
  dataSet.m_supplierName = supplier;
  dataSet.m_comment =
      foundation::ConstructTranslatedString(kTextBookFiles) + " " + options.period.Format();
  dataSet.AddTable(MakeGdpduAccountsTable(options.period));
  dataSet.AddTable(MakeGdpduBookingsTable(options.period));

  foundation::CSqlItemTable accountRows(false);
  foundation::CSqlItemTable bookingRows(false);
  // Both walks come before the first write, so an incomplete read can't leave a partial export in
  // the folder. A failed account walk also skips the bookings.
  if (!FillGdpduAccountRows(accountRows) ||
      !FillGdpduBookingRows(options.bookingIds, options.period, bookingRows)) {
    return false;
  }

  const std::string indexPath = folder + "index.xml";
  int error = 0;
  if (!dataSet.WriteIndexXml(indexPath, &error)) {
    foundation::ShowFileError(indexPath, error);
    return false;
  }
  // The accounts go first; if they fail, the bookings file is not attempted, while the index
  // written above stays in the folder.
  if (!dataSet.FindTable(kAccountsTable)
           .WriteCsvFile(folder + kAccountsTable + ".csv", accountRows) ||
      !dataSet.FindTable(kBookingsTable)
           .WriteCsvFile(folder + kBookingsTable + ".csv", bookingRows)) {
    return false;
  }
  const std::string dtdTarget = folder + kGdpduDtdFileName;
  // Cleared so that an error left over from an earlier call is not reported for this copy. If the
  // copy fails without setting errno, ENOENT is shown instead.
  errno = 0;
  if (!platform::CopyFileReplacing(foundation::GetProgramFilePath(kGdpduDtdFileName), dtdTarget,
                                   platform::FileRights::kAsCreated)) {
    foundation::ShowFileError(dtdTarget, errno != 0 ? errno : ENOENT);
    return false;
  }

  std::string heading;
  foundation::FormatTranslatedString(heading, kTextExported, options.period.Format());
  foundation::UserInterface().ShowMessage(heading + "<br><br>" + kAccountsTable + ".csv<br>" +
                                              kBookingsTable + ".csv<br>index.xml<br>" +
                                              kGdpduDtdFileName,
                                          kMessageOkInformation);
  return true;
}

}  // namespace evaluations
