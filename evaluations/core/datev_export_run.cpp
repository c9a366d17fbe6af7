#include "evaluations/core/datev_export_run.h"

#include <algorithm>
#include <cstdint>

#include "data/account.h"
#include "data/account_cache.h"
#include "data/booking_list_entry.h"
#include "data/option_cache.h"
#include "data/option_item.h"
#include "data/store_write_check.h"
#include "evaluations/core/datev_export.h"
#include "foundation/amounts.h"
#include "foundation/markup_escape.h"
#include "foundation/message_box_flags.h"
#include "foundation/text_lookup.h"
#include "foundation/user_interface.h"

namespace evaluations {

namespace {

constexpr unsigned kTextCollectiveBooking = 265;
constexpr unsigned kTextUntaxedBookings = 4396;
constexpr unsigned kTextOneUntaxedBooking = 4397;
constexpr unsigned kTextPrivateVatBookings = 4398;
// Private lines named one by one in the message; more end in "...".
constexpr size_t kPrivateVatLinesNamed = 10;
constexpr unsigned kStyleWarning = foundation::kMbIconWarning;

bool Contains(const std::vector<int32_t>& list, int32_t value) {
  return std::find(list.begin(), list.end(), value) != list.end();
}

// Income selects the output-tax keys.
bool IsIncomeBooking(const data::CBuchung& booking) {
  data::CAccountCache& cache = data::GetAccountCache();
  const int index = cache.FindByNumber(booking.m_bookingAccount);
  const int32_t kind = index >= 0 ? cache.GetAt(index).kind : -1;
  if (kind == data::kKindIncome) return true;
  if (kind == data::kKindExpense) return false;
  return booking.m_amount >= 0;
}

// A private line with VAT against a finance account: a withdrawal for
// private use or its reversal (data::OwesOutputVat), whose VAT is owed, or
// a deposit or its reversal, which is no supply and owes none. DATEV splits
// a tax key's VAT off on the contra account's side, so a key would lower
// the VAT owed on a withdrawal where the VAT report raises it, and make a
// deposit owe VAT the VAT report leaves out; no key can carry either.
bool IsPrivateVatLine(const data::CBuchung& booking) {
  data::CBuchungInfo entry;
  data::FillBuchungInfo(booking, 0, entry);
  return entry.isPrivate && !entry.sameClass && entry.vat != 0;
}

// The private lines written without tax key, for the message after the
// export: their number and each one's date, amount and text.
std::string NamePrivateVatLines(const std::vector<data::CBuchung>& lines) {
  std::string named;
  for (size_t i = 0; i < lines.size() && i < kPrivateVatLinesNamed; ++i) {
    const data::CBuchung& line = lines[i];
    const std::string text = line.m_text.substr(0, line.m_text.find_first_of("\r\n"));
    named += "<br>" + line.m_date.Format() + "  " +
             foundation::FormatAmountGroupedWithCurrency(line.m_amount) + "  " +
             foundation::EscapeMarkup(text);
  }
  if (lines.size() > kPrivateVatLinesNamed) named += "<br>...";
  std::string message;
  foundation::FormatTranslatedString(message, kTextPrivateVatBookings,
                                     static_cast<int>(lines.size()), named);
  return message;
}

void ConfigureWriter(CDatevExport& writer, const DatevFileSettings& settings) {
  writer.m_consultantNumber = settings.consultantNumber;
  writer.m_clientNumber = settings.clientNumber;
  writer.m_accountNumberLength = settings.accountNumberLength;
  writer.m_periodStart = settings.periodStart;
  writer.m_periodEnd = settings.periodEnd;
}

}  // namespace

std::optional<DatevAccountOptions> CollectDatevAccountOptions() {
  // Replaces the program's account cache only after a whole walk.
  data::CAccountCache cache;
  DatevAccountOptions options;
  data::CKonto account;
  while (account.ReadNext()) {
    cache.AddAccount(account);
    if (account.m_replaceNumber && account.m_replacementNumber > 0) {
      options.replacements.Add(account.m_number, account.m_replacementNumber);
    }
    if (account.m_datevAutomatic) options.automaticAccounts.push_back(account.m_number);
    if (account.m_mergeBookings) options.mergeAccounts.push_back(account.m_number);
  }
  if (!data::WalkWasWhole(account)) return std::nullopt;
  cache.SortByNumber();
  data::GetAccountCache() = std::move(cache);
  return options;
}

bool WriteDatevBookings(CDatevExport& writer, const std::vector<data::CBuchung>& bookings,
                        const DatevAccountOptions& options, int* written,
                        std::vector<data::CBuchung>* privateVatLines) {
  std::vector<bool> done(bookings.size(), false);
  int lines = 0;
  bool ok = true;
  for (size_t i = 0; i < bookings.size() && ok; ++i) {
    if (done[i]) continue;
    done[i] = true;
    data::CBuchung booking = bookings[i];
    if (booking.m_amount == 0) continue;
    const bool isIncome = IsIncomeBooking(booking);
    const bool isAutomatic = Contains(options.automaticAccounts, booking.m_bookingAccount);

    if (Contains(options.mergeAccounts, booking.m_bookingAccount)) {
      std::vector<size_t> group;
      int64_t sum = booking.m_amount;
      for (size_t j = i + 1; j < bookings.size(); ++j) {
        const data::CBuchung& other = bookings[j];
        if (done[j] || other.m_financeAccount != booking.m_financeAccount ||
            other.m_bookingAccount != booking.m_bookingAccount ||
            other.m_vatRate != booking.m_vatRate || other.m_euCountry != booking.m_euCountry) {
          continue;
        }
        group.push_back(j);
        sum += other.m_amount;
      }
      // A sum beyond the 32-bit range of a booking's amount cannot be one
      // line; the bookings are then written on their own.
      if (sum != 0 && sum >= INT32_MIN && sum <= INT32_MAX) {
        for (size_t j : group) {
          done[j] = true;
          if (!booking.m_date.IsEmpty() && bookings[j].m_date > booking.m_date) {
            booking.m_date = bookings[j].m_date;
          }
        }
        booking.m_amount = static_cast<int32_t>(sum);
        if (!group.empty()) {
          foundation::FormatTranslatedString(booking.m_text, kTextCollectiveBooking,
                                             static_cast<int>(group.size() + 1));
        }
      }
    }

    // A private line with VAT goes without tax key (and EU rate), as a
    // line on an automatic account does; the adviser books the VAT owed.
    const bool privateVat = IsPrivateVatLine(booking);
    ok = writer.AddBooking(booking, isIncome ? 1 : 0, isAutomatic || privateVat ? 1 : 0,
                           options.replacements);
    if (ok) ++lines;
    if (ok && privateVat && privateVatLines) privateVatLines->push_back(booking);
  }
  if (written) *written = lines;
  return ok;
}

DatevFileSettings ReadDatevFileSettings(const foundation::CDate& periodStart,
                                        const foundation::CDate& periodEnd) {
  const data::COptionCache& options = data::GetOptionCache();
  DatevFileSettings settings;
  settings.consultantNumber = options.GetString(data::kOptDatevConsultant);
  settings.clientNumber = options.GetString(data::kOptDatevClient);
  settings.accountNumberLength = std::clamp(options.GetInt(data::kOptDatevNumberLength, 4), 4, 8);
  settings.lockFlag = options.GetInt(data::kOptDatevLock, 0) != 0 ? 1 : 0;
  settings.periodStart = periodStart;
  settings.periodEnd = periodEnd;
  return settings;
}

std::string GetDatevDefaultFileName(const DatevFileSettings& settings) {
  CDatevExport2 writer;
  ConfigureWriter(writer, settings);
  return writer.GetDefaultFileName();
}

bool ExportDatevFile(const std::string& path, const DatevFileSettings& settings,
                     const std::vector<data::CBuchung>& bookings) {
  CDatevExport2 writer;
  ConfigureWriter(writer, settings);
  writer.m_lockFlag = settings.lockFlag;
  // One fiscal year per batch, looked at before anything is read or
  // written: a period open at its end reaches as far as its bookings.
  std::vector<foundation::CDate> dates;
  dates.reserve(bookings.size());
  for (const data::CBuchung& booking : bookings) dates.push_back(booking.m_date);
  if (!CheckDatevBatchWithinOneYear(settings.periodStart, settings.periodEnd, dates)) return false;
  // The header's "Datum bis" covers every line written: DATEV refuses a
  // line whose Belegdatum lies outside the header's period. A period open at
  // its end reaches to its last booking, which the check above keeps within
  // the year. That date, not 31 December: the header claims no days the
  // batch does not hold, and a batch marked for locking ("Festschreibung")
  // then locks no days whose bookings are still to come.
  for (const foundation::CDate& date : dates) {
    if (!date.IsEmpty() && writer.m_periodEnd < date) writer.m_periodEnd = date;
  }
  // The accounts are read before the file is begun: a walk cut short
  // leaves the target untouched.
  const std::optional<DatevAccountOptions> options = CollectDatevAccountOptions();
  if (!options) return false;
  if (!writer.BeginFile(path)) return false;
  std::vector<data::CBuchung> privateVatLines;
  const bool written = WriteDatevBookings(writer, bookings, *options, nullptr, &privateVatLines);
  const bool ended = writer.EndFile();
  if (written && ended && writer.m_nUntaxedBookings > 0) {
    // The file is valid, but the adviser must know which bookings carry VAT
    // the batch does not tell DATEV about.
    std::string rates;
    for (int32_t rate : writer.m_untaxedRates) {
      if (!rates.empty()) rates += ", ";
      rates += foundation::FormatAmount(rate, "%");
    }
    std::string text;
    foundation::FormatTranslatedString(
        text, writer.m_nUntaxedBookings == 1 ? kTextOneUntaxedBooking : kTextUntaxedBookings,
        writer.m_nUntaxedBookings, rates);
    foundation::UserInterface().ShowMessage(text, kStyleWarning);
  }
  if (written && ended && !privateVatLines.empty()) {
    foundation::UserInterface().ShowMessage(NamePrivateVatLines(privateVatLines), kStyleWarning);
  }
  return written && ended;
}

}  // namespace evaluations
