#pragma once
// Evaluation of the bank's answers into the variable table: return codes
// and reaction flags, the TAN answer (HITAN), bank and user parameter data,
// and the business answers (HISAL, HISPA, HITAB, HIKAZ).

#include <cstdint>
#include <string>
#include <string_view>

#include "onlinebanking/fints/fints_parser.h"
#include "onlinebanking/fints/fints_variables.h"

namespace onlinebanking {

struct CFinTsResponse {
  // Unwraps and parses `answer` into `message` and evaluates its return
  // messages. True when the answer holds an HIRMG; "hirmg" then tells the
  // bank's verdict (9000 and above is an error).
  static bool Evaluate(std::string_view answer, CFinTsMessage& message, CFinTsVariables& vars);
  static bool EvaluateEnd(std::string_view answer, CFinTsVariables& vars);
  // Return codes and the parameter data of a dialog initialisation.
  static bool EvaluateInit(std::string_view answer, CFinTsVariables& vars);
  static bool EvaluateBalance(std::string_view answer, CFinTsVariables& vars);
  static bool EvaluateSepaInfo(std::string_view answer, CFinTsVariables& vars);
  static bool EvaluateTanMedia(std::string_view answer, CFinTsVariables& vars);
  static bool EvaluateStatements(std::string_view answer, CFinTsVariables& vars);

  // A FinTS amount with its debit/credit mark into cents.
  static bool ParseAmount(std::string_view mark, std::string_view amount, int32_t& cents);
  static void ReadTanProcedure(const CFinTsSegment& hitans, int first, CFinTsVariables& vars);
  static void ReadAccount(const CFinTsSegment& hiupd, CFinTsVariables& vars);
};

}  // namespace onlinebanking
