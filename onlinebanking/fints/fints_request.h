#pragma once
// The request builders: each writes the business segments of one request as
// templates, records the segment numbers the answer evaluation looks for,
// adds HKTAN process 4 where strong customer authentication asks for it,
// and signs and wraps the message. False when a template names a variable
// that is missing from the table (the message cannot be built).

#include <string>
#include <string_view>
#include <vector>

#include "onlinebanking/fints/fints_variables.h"

namespace onlinebanking {

struct CFinTsBuilders {
  static bool BuildInit(CFinTsVariables& vars, std::string& out);
  static bool BuildEnd(CFinTsVariables& vars, std::string& out);
  static bool BuildBalance(CFinTsVariables& vars, std::string& out);
  static bool BuildSepaInfo(CFinTsVariables& vars, std::string& out);
  static bool BuildTanMedia(CFinTsVariables& vars, std::string& out);
  static bool BuildStatements(CFinTsVariables& vars, std::string& out);
  static bool BuildTanSubmit(CFinTsVariables& vars, std::string& out);

  // Appends HKTAN process 4 for the business segment `code` when the rules
  // ask for it ("hktan6", one-step procedure and "psd999", "hktaninit",
  // "hipins").
  static void AddTanSegment(std::string_view code, std::vector<std::string>& segments,
                            CFinTsVariables& vars);
  static std::string BuildTanSegment(int number, std::string_view code, CFinTsVariables& vars);
};

}  // namespace onlinebanking
