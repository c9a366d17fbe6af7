#include "foundation/date_strings.h"

#include <cstdio>
#include <string_view>

namespace foundation {

// stand-in until foundation/text_lookup.h lands: the program-wide values and
// the German texts of resources/strings_dates.rc.
int g_nDateFormat = 0;
int g_nLanguage = 0;

namespace date_strings {
namespace {

struct Entry {
  int id;
  std::string_view text;
};

constexpr Entry kGermanTexts[] = {
    {29001, "Januar"},      {29002, "Februar"},
    {29003, "März"},        {29004, "April"},
    {29005, "Mai"},         {29006, "Juni"},
    {29007, "Juli"},        {29008, "August"},
    {29009, "September"},   {29010, "Oktober"},
    {29011, "November"},    {29012, "Dezember"},
    {29013, "Montag"},      {29014, "Dienstag"},
    {29015, "Mittwoch"},    {29016, "Donnerstag"},
    {29017, "Freitag"},     {29018, "Samstag"},
    {29019, "Sonntag"},     {29020, "%02d:%02d Uhr"},
    {29067, "Alles ab %s"}, {29221, "%d. Quartal %04d"},
    {29239, "Alles"},       {53306, "Zeitraum wählen"},
};

}  // namespace

std::string Load(int id) {
  for (const Entry& entry : kGermanTexts) {
    if (entry.id == id) return std::string(entry.text);
  }
  return {};
}

std::string FormatTwoNumbers(int id, int first, int second) {
  // The stand-in texts of these ids take exactly two integers.
  const std::string format = Load(id);
  if (format.empty()) return {};
  char buffer[128];
  std::snprintf(buffer, sizeof buffer, format.c_str(), first, second);
  return buffer;
}

std::string FormatOneText(int id, const std::string& text) {
  // The stand-in texts of these ids take exactly one text.
  std::string result;
  const std::string format = Load(id);
  const size_t at = format.find("%s");
  if (at == std::string::npos) return format;
  return format.substr(0, at) + text + format.substr(at + 2);
}

}  // namespace date_strings
}  // namespace foundation
