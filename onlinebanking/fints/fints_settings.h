#pragma once
// Settings of the FinTS client: the product registration sent in HKVVB, the
// per-server lists of special treatments (all empty unless configured) and
// the transport's options.

#include <string>
#include <utility>
#include <vector>

#include "onlinebanking/fints/fints_transport.h"

namespace onlinebanking {

struct CFinTsSettings {
  // HKVVB: the product registration id (25 upper-case hexadecimal
  // characters, assigned to the product) and version.
  std::string productId;
  std::string productVersion = "1.0";
  // Servers (address parts) whose bank code in the identifiers is another
  // than the account's: pairs of (address part, bank code).
  std::vector<std::pair<std::string, std::string>> bankCodeReplacements;
  // Servers that want HKTAN also with the one-step procedure.
  std::vector<std::string> psd999Servers;
  // Servers whose 9050 with a 9000 message means "leave out the balance".
  std::vector<std::string> technicalErrorServers;
  // Servers that need HKKAZ version 6.
  std::vector<std::string> hkkaz6Servers;
  CFinTsTransportOptions transport;
  // The most statement data (MT940 bytes, all pages) one fetch takes: a
  // bank that sends more is refused with kTooMuchStatementData rather than
  // read without end.
  size_t maxStatementBytes = size_t{64} * 1024 * 1024;
};

// The registry key the settings are read from.
inline constexpr char kFinTsSettingsKey[] = "HKEY_CURRENT_USER/Software/Morvane/Taldor/FinTS";

// Reads the settings: values "ProductId", "ProductVersion", "ExtraCaFile",
// "ConnectTimeoutMs", "TotalTimeoutMs", and the lists "BankCodeServers"
// ("part=code;part=code"), "Psd999Servers", "TechnicalErrorServers",
// "Hkkaz6Servers" (parts separated by ";").
CFinTsSettings LoadFinTsSettings();

// The line added to a bank's refusal that names the product registration
// while no "ProductId" is set: where the setting lives.
std::string FinTsProductIdHint();

}  // namespace onlinebanking
