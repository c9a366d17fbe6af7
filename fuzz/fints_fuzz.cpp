// The FinTS segment parser and the evaluation of a bank's answer: any bytes
// must be refused or read without a crash, hang or leak.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "onlinebanking/fints/fints_parser.h"
#include "onlinebanking/fints/fints_response.h"
#include "onlinebanking/fints/fints_tan.h"
#include "onlinebanking/fints/fints_variables.h"

namespace {

// Fills `vars` in place with fixed values, so each evaluator starts from the same known state and
// its outcome depends on the fuzzed bytes alone.
void Prepare(onlinebanking::CFinTsVariables& vars) {
  vars.Set("itan", "942");
  vars.Set("kundensystemid", "0");
  vars.Set("kontonummer", "1234567890");
  vars.Set("iban", "DE02123456781234567890");
  for (const char* name : {"hktan", "hksal", "hkspa", "hktab", "hkkaz"}) vars.SetInt(name, 3);
  vars.SetInt("hitans", 6);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  onlinebanking::CFinTsMessage message;
  onlinebanking::CFinTsParser parser(bytes);
  parser.ParseMessage(message);
  for (const onlinebanking::CFinTsSegment& segment : message.segments) {
    // Elements 1 to 5 are asked for without checking how many the segment has, and decoded whether
    // or not they hold Base64.
    for (int n = 1; n < 6; ++n) segment.GetElement(n, 1).GetBase64();
  }
  using Evaluator = bool (*)(std::string_view, onlinebanking::CFinTsVariables&);
  // Each evaluator gets the raw bytes, not the message parsed above.
  for (Evaluator evaluate :
       {&onlinebanking::CFinTsResponse::EvaluateInit, &onlinebanking::CFinTsResponse::EvaluateEnd,
        &onlinebanking::CFinTsResponse::EvaluateBalance,
        &onlinebanking::CFinTsResponse::EvaluateSepaInfo,
        &onlinebanking::CFinTsResponse::EvaluateTanMedia,
        &onlinebanking::CFinTsResponse::EvaluateStatements}) {
    // Built anew for each evaluator, so nothing one stores from the bytes reaches the next.
    onlinebanking::CFinTsVariables vars;
    Prepare(vars);
    evaluate(bytes, vars);
    onlinebanking::FinTanArray procedures;
    // Runs whatever `evaluate` returned, so variables left by a refused answer are loaded too.
    procedures.LoadFromVariables(vars);
  }
  // Refused input also returns 0, which lets libFuzzer keep it in the corpus.
  return 0;
}
