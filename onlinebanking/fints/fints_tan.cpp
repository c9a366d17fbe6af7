/*
 * Builds the list of selectable TAN procedures from the variable table and derives a procedure's
 * class, version and medium class from its technical id. LoadFromVariables fills the items that
 * the lookups search, and the medium class rests on the same classification as the procedure
 * class. ParseTanVersion moves the caller's position past the version, so that the suffix behind
 * it can be examined.
 */
#include "onlinebanking/fints/fints_tan.h"

#include <vector>

#include "onlinebanking/fints/fints_variables.h"

namespace onlinebanking {

void CTanContext::Reset() {
  challenge.Clear();
  label.clear();
  medium.clear();
  tan.clear();
  maxTanLength = 0;
  procedure = 999;
  procedures.items.clear();
  media.clear();
}

void FinTanArray::LoadFromVariables(CFinTsVariables& vars) {
  items.clear();
  const std::string allowed = vars.Text("3920");
  size_t start = 0;
  while (start <= allowed.size() && !allowed.empty()) {
    const size_t end = allowed.find(',', start);
    const std::string code =
        allowed.substr(start, end == std::string::npos ? std::string::npos : end - start);
    const std::string prefix = "hitans" + std::to_string(FinTsLeadingNumber(code));
    const std::string name = vars.Text(prefix + "_name");
    if (!name.empty()) {
      FinTanItem item;
      item.code = static_cast<int32_t>(FinTsLeadingNumber(code));
      item.technicalId = FinTsFromWire(vars.Text(prefix + "_id"));
      item.name = FinTsFromWire(name);
      // A medium has to be chosen only when the parameter is 2 and more than one medium exists.
      item.mediumRequired =
          vars.Int(prefix + "_mediumerforderlich") == 2 && vars.Int(prefix + "_medienanzahl") > 1;
      items.push_back(std::move(item));
    }
    if (end == std::string::npos) break;
    start = end + 1;
  }
  const int64_t itan = vars.Int("itan");
  // GetById returns the default item with code 0 when nothing matches, so the procedure in use is
  // added only if the loop did not already list it.
  if (itan >= 900 && itan <= 998 && GetById(static_cast<int32_t>(itan)).code == 0 &&
      !vars.Text("itanid").empty()) {
    FinTanItem item;
    item.code = static_cast<int32_t>(itan);
    item.technicalId = FinTsFromWire(vars.Text("itanid"));
    item.name = FinTsFromWire(vars.Text("itanname"));
    item.mediumRequired = vars.Text("tanmedium").empty() ? 0 : 1;
    items.push_back(std::move(item));
  }
}

// The reference points into items or to default_, so changing the list can invalidate it.
const FinTanItem& FinTanArray::GetById(int32_t code) const {
  for (auto it = items.rbegin(); it != items.rend(); ++it) {
    if (it->code == code) return *it;
  }
  return default_;
}

bool FinTanArray::RemoveById(int32_t code) {
  for (auto it = items.rbegin(); it != items.rend(); ++it) {
    if (it->code == code) {
      // A reverse iterator's base() lies one element further on, hence the step with next before
      // erasing.
      items.erase(std::next(it).base());
      return true;
    }
  }
  return false;
}

int32_t ParseTanVersion(std::string_view text, size_t& pos, bool scale) {
  int32_t number = 0;
  for (; pos < text.size(); ++pos) {
    const char c = text[pos];
    if (c == '.') continue;
    if (c < '0' || c > '9') break;
    // Digits past this bound are consumed but ignored, which keeps the number below 1000000000 and
    // within int32_t.
    if (number < 100000000) number = number * 10 + (c - '0');
  }
  // "1.4" is read as 14 and becomes 140; zero is left out because multiplying it would never end
  // the loop.
  if (scale && number >= 1) {
    while (number < 100) number *= 10;
  }
  return number;
}

bool ClassifyTanProcedure(const FinTanItem& item, int32_t& tanClass, int32_t& version) {
  const std::string id = FinTsUpper(item.technicalId);
  tanClass = kTanClassNone;
  version = 0;
  if (id.starts_with("HHD")) {
    size_t pos = 3;
    version = ParseTanVersion(id, pos, true);
    tanClass = kTanClassHhd;
    // For "HHD1.4OPT" pos now stands at "OPT".
    if (id.compare(pos, 3, "OPT") == 0 || id.compare(pos, 2, "UC") == 0)
      tanClass = kTanClassHhdOptic;
  } else if (id.find("MOBILE") != std::string::npos) {
    tanClass = kTanClassMobile;
  } else if (id.find("BESTSIGN") != std::string::npos) {
    tanClass = kTanClassBestSign;
  } else if (id.starts_with("M")) {
    // Parsing starts after two characters; ids containing "MOBILE" were taken by the earlier
    // branch, although they may also start with "M".
    size_t pos = 2;
    tanClass = kTanClassMatrix;
    version = ParseTanVersion(id, pos, false);
  } else if (id.starts_with("Q")) {
    tanClass = kTanClassQr;
    // Only one digit directly after the "Q" counts; otherwise the version stays 0.
    version = id.size() > 1 && id[1] >= '0' && id[1] <= '9' ? id[1] - '0' : 0;
  }
  return tanClass != kTanClassNone;
}

int32_t GetTanProcedureClass(const FinTanItem& item) {
  int32_t tanClass = 0, version = 0;
  ClassifyTanProcedure(item, tanClass, version);
  return tanClass;
}

std::string GetTanMediumClass(const FinTanItem& item) {
  switch (GetTanProcedureClass(item)) {
    case kTanClassMobile:
      return "M";
    case kTanClassBestSign:
    case kTanClassHhd:
    case kTanClassHhdOptic:
      return "G";
    default:
      return "A";
  }
}

}  // namespace onlinebanking
