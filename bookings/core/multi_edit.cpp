#include "bookings/core/multi_edit.h"

#include <algorithm>

#include "data/account.h"
#include "data/account_cache.h"
#include "data/book_file.h"
#include "data/booking.h"
#include "data/booking_dialogs.h"
#include "data/booking_documents.h"
#include "data/booking_list_entry.h"
#include "data/booking_operations.h"
#include "data/field_merge.h"
#include "data/option_cache.h"
#include "data/option_item.h"
#include "data/vat_rate.h"
#include "foundation/file_helpers.h"
#include "foundation/text_lookup.h"
#include "platform/unicase.h"

namespace bookings {
namespace {

constexpr unsigned kTextBadVatRate = 155;
constexpr unsigned kTextSameAccount = 157;
constexpr unsigned kTextChooseEuCountry = 453;

std::string DocumentPathOf(const data::CBuchung& booking) {
  return booking.m_documentName.empty() ? std::string()
                                        : data::GetDocumentFilePath(booking.m_documentName);
}

ValidationResult Refuse(unsigned textId, unsigned style, int focusId) {
  ValidationResult result;
  result.textId = textId;
  result.style = style;
  result.message = foundation::ConstructTranslatedString(textId);
  result.focusId = focusId;
  return result;
}

}  // namespace

void MultiEditValues::AddBooking(const data::CBuchung& booking) {
  const int32_t bookingKind =
      data::GetBookingAccountKind(booking.m_financeAccount, booking.m_amount);
  const std::string path = DocumentPathOf(booking);
  if (std::find(financeAccounts.begin(), financeAccounts.end(), booking.m_financeAccount) ==
      financeAccounts.end()) {
    financeAccounts.push_back(booking.m_financeAccount);
  }
  if (count == 0) {
    from = to = booking.m_date;
    financeAccount = booking.m_financeAccount;
    bookingAccount = booking.m_bookingAccount;
    vatRate = booking.m_vatRate;
    euCountry = booking.m_euCountry;
    marker = booking.m_marking;
    kind = bookingKind;
    documentPath = path;
  } else {
    if (booking.m_date < from) from = booking.m_date;
    if (booking.m_date > to) to = booking.m_date;
    if (financeAccount != booking.m_financeAccount) financeAccount = -1;
    if (bookingAccount != booking.m_bookingAccount) bookingAccount = 0;
    if (vatRate != booking.m_vatRate) vatRate = -1;
    if (euCountry != booking.m_euCountry) euCountry = -2;
    if (marker != booking.m_marking) marker = -1;
    if (kind != bookingKind) kind = -1;
    if (!documentsDiffer && !platform::EqualsNoCase(documentPath, path)) {
      documentsDiffer = true;
      documentPath.clear();
    }
  }
  ++count;
  shown_ = {bookingAccount, vatRate, euCountry, marker, documentPath, documentsDiffer};
}

bool MultiEditValues::AccountChosen() const {
  return bookingAccount > 0 && bookingAccount != shown_.bookingAccount;
}

bool MultiEditValues::DocumentChosen() const {
  return !documentsDiffer &&
         (shown_.documentsDiffer || !platform::EqualsNoCase(documentPath, shown_.documentPath));
}

std::vector<int> MultiEditValues::FieldsChangedByBoth(const data::CBuchung& seen,
                                                      const data::CBuchung& stored) const {
  data::FieldMerge merge;
  data::CBuchung target = stored;
  if (AccountChosen()) {
    merge.Set(data::kMultiEditAccount, target.m_bookingAccount, seen.m_bookingAccount,
              bookingAccount);
  }
  if (RateChosen()) merge.Set(data::kMultiEditVatRate, target.m_vatRate, seen.m_vatRate, vatRate);
  if (CountryChosen()) {
    merge.Set(data::kMultiEditEuCountry, target.m_euCountry, seen.m_euCountry, euCountry);
  }
  if (MarkerChosen()) merge.Set(data::kMultiEditMarking, target.m_marking, seen.m_marking, marker);
  if (DocumentChosen()) {
    std::string path = DocumentPathOf(stored);
    merge.Set(
        data::kMultiEditDocument, path, DocumentPathOf(seen), documentPath,
        [](const std::string& a, const std::string& b) { return platform::EqualsNoCase(a, b); });
  }
  return merge.Conflicts();
}

ValidationResult MultiEditValues::Validate(IValidationQuestions& questions) {
  bookingAccount = 0;
  if (!accountText.empty()) {
    int32_t number = 0;
    // A created account needs a kind; with mixed kinds it starts as an
    // expense account, which the account dialog lets the user change.
    const int32_t proposed = kind == data::kKindIncome ? data::kKindIncome : data::kKindExpense;
    if (!questions.ResolveAccount(accountText, number, proposed) || number <= 0) {
      ValidationResult stay;
      stay.focusId = kIdBookingAccount;
      return stay;
    }
    bookingAccount = number;
  }
  if (data::GetOptionCache().GetInt(data::kOptUsesVat, 1) == 0) vatRate = 0;
  if (vatRate < -1 || vatRate > data::kMaxVatRate)
    return Refuse(kTextBadVatRate, kStyleWarning, kIdBookingVat);
  if (bookingAccount > 0) {
    // With mixed finance accounts the chosen account must differ from each.
    if (std::find(financeAccounts.begin(), financeAccounts.end(), bookingAccount) !=
        financeAccounts.end()) {
      return Refuse(kTextSameAccount, kStyleWarning, kIdBookingAccount);
    }
    data::CAccountCache& cache = data::GetAccountCache();
    const int index = cache.FindByNumber(bookingAccount);
    if (index >= 0) {
      if (cache.GetAt(index).euCountryVat != 0) {
        if (euCountry < 0) return Refuse(kTextChooseEuCountry, kStyleInformation, 0);
      } else {
        euCountry = -1;
      }
    }
  }
  ValidationResult accepted;
  accepted.accepted = true;
  return accepted;
}

bool MultiEditValues::ApplyToBooking(data::CBuchung& booking) {
  // Only a value the user changed is written: the booking read after the
  // dialog may hold another program's newer account, rate or marker, which
  // a value merely shown as it was must not set back.
  bool changed = false;
  const bool accountChosen = AccountChosen();
  if (accountChosen && booking.m_bookingAccount != bookingAccount) {
    booking.m_bookingAccount = bookingAccount;
    changed = true;
  }
  if (RateChosen() && booking.m_vatRate != vatRate) {
    booking.m_vatRate = vatRate;
    changed = true;
  }
  const bool countryChosen = CountryChosen();
  if (countryChosen && booking.m_euCountry != euCountry) {
    booking.m_euCountry = euCountry;
    changed = true;
  }
  // A booking whose account this edit made one without income keeps no EU
  // country.
  if ((accountChosen || countryChosen) && booking.m_euCountry >= 0 &&
      data::GetBookingAccountKind(booking.m_bookingAccount, booking.m_amount) !=
          data::kKindIncome) {
    booking.m_euCountry = -1;
    changed = true;
  }
  if (MarkerChosen() && booking.m_marking != marker) {
    booking.m_marking = marker;
    changed = true;
  }
  if (DocumentChosen() && !copyFailed_ &&
      !platform::EqualsNoCase(documentPath, DocumentPathOf(booking))) {
    // A path that names no file leaves the booking's document as it is.
    if (!documentPath.empty() &&
        !data::IsPlainDocumentName(foundation::GetFileNameFromPath(documentPath))) {
      return changed;
    }
    // The old document stays until the booking is stored (the caller
    // settles the change after its write).
    if (!data::ChangeDocument(booking, documentPath)) {
      // Shown once; the rest of the run keeps its documents.
      copyFailed_ = true;
      return changed;
    }
    // Every later booking of the run shares the copy.
    if (!booking.m_documentName.empty()) {
      documentPath = data::GetDocumentFilePath(booking.m_documentName);
    }
    changed = true;
  }
  return changed;
}

}  // namespace bookings
