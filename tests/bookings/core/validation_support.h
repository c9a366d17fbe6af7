#pragma once
// Shared set-up of the tests of the bookings core: the small test book of
// the data tests and scripted answers to the checks' questions.

#include <string>
#include <vector>

#include "bookings/core/booking_validation.h"
#include "data/booking_text.h"
#include "tests/data/booking_ops_support.h"

namespace bookings::test {

// Answers the checks' questions from fields and records what was asked.
class ScriptedQuestions : public IValidationQuestions {
 public:
  int Ask(unsigned textId, unsigned style) override {
    asked.push_back(textId);
    return askAnswer;
  }
  bool ConfirmMonthLock(const foundation::CDate& lockDate) override {
    lockOffered = lockDate;
    return lockAnswer;
  }
  bool NoUnbookedBankItemsUntil(const foundation::CDate&) override { return noUnbooked; }
  int AskDuplicateNumber() override {
    ++duplicateAsked;
    return duplicateAnswer;
  }
  bool AskVatId(int32_t, std::string& id) override {
    ++vatIdAsked;
    id = vatId;
    return vatIdAnswer;
  }
  bool ResolveAccount(std::string& text, int32_t& number, int32_t kind) override {
    number = 0;
    return data::ParseOrCreateAccountFromText(text, number, kind, nullptr) && number > 0;
  }

  int askAnswer = 1;
  bool lockAnswer = true;
  bool noUnbooked = true;
  int duplicateAnswer = 1;
  std::string vatId;
  bool vatIdAnswer = true;
  std::vector<unsigned> asked;
  foundation::CDate lockOffered;
  int duplicateAsked = 0;
  int vatIdAsked = 0;
};

}  // namespace bookings::test
