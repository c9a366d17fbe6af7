/*
 * Fills a CFinTsSettings from the string values under one registry key and builds the hint that
 * names that key. Each value is read on its own; lists pass through a splitter, while an empty
 * version or a time-out that is not positive leaves the struct's default in place.
 */
#include "onlinebanking/fints/fints_settings.h"

#include <cstdlib>

#include "platform/registry.h"

namespace onlinebanking {
namespace {

// Empty pieces are dropped, so "a;;b;" gives "a" and "b", and an empty text gives no parts.
std::vector<std::string> Parts(const std::string& text) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find(';', start);
    if (end == std::string::npos) end = text.size();
    if (end > start) parts.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

std::string Read(const char* name) { return platform::ReadRegistryString(kFinTsSettingsKey, name); }

}  // namespace

CFinTsSettings LoadFinTsSettings() {
  CFinTsSettings settings;
  settings.productId = Read("ProductId");
  if (const std::string version = Read("ProductVersion"); !version.empty()) {
    settings.productVersion = version;
  }
  for (const std::string& part : Parts(Read("BankCodeServers"))) {
    // The first "=" divides the entry: "part=code" becomes a pair, and entries without "=" or with
    // nothing before it are skipped.
    const size_t equals = part.find('=');
    if (equals != std::string::npos && equals > 0) {
      settings.bankCodeReplacements.emplace_back(part.substr(0, equals), part.substr(equals + 1));
    }
  }
  settings.psd999Servers = Parts(Read("Psd999Servers"));
  settings.technicalErrorServers = Parts(Read("TechnicalErrorServers"));
  settings.hkkaz6Servers = Parts(Read("Hkkaz6Servers"));
  settings.transport.extraCaFile = Read("ExtraCaFile");
  // strtol gives 0 for empty or non-numeric text, which keeps the default.
  if (const long ms = std::strtol(Read("ConnectTimeoutMs").c_str(), nullptr, 10); ms > 0) {
    settings.transport.connectTimeoutMs = ms;
  }
  if (const long ms = std::strtol(Read("TotalTimeoutMs").c_str(), nullptr, 10); ms > 0) {
    settings.transport.totalTimeoutMs = ms;
  }
  return settings;
}

std::string FinTsProductIdHint() {
  return "Die Bank verlangt eine registrierte Produkt-ID: bitte unter [" +
         std::string(kFinTsSettingsKey) + "] den Schlüssel \"ProductId\" in " +
         platform::RegistryFilePath() + " eintragen.";
}

}  // namespace onlinebanking
