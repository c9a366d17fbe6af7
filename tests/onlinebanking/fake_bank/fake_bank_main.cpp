// Serves the fake FinTS bank on 127.0.0.1 over HTTPS until Ctrl+C, for
// trying the banking run by hand. It prints the server address and the
// access data, and writes the CA of its certificate as the FinTS client's
// extra CA into the settings of $TALDOR_HOME, so that a Taldor started with
// the same TALDOR_HOME trusts it (verification stays on).

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "onlinebanking/fints/fints_settings.h"
#include "platform/registry.h"
#include "tests/onlinebanking/fake_bank/fake_fints_bank.h"
#include "tests/support/local_https_server.h"

namespace {

volatile std::sig_atomic_t g_stop = 0;

void OnSignal(int) { g_stop = 1; }

}  // namespace

// Arguments: the TAN procedures to offer, in order (default 942 921 946:
// chipTAN optical, photoTAN, pushTAN); the first is the one offered first.
// Switches for the answers of other servers:
//   --pages N        the statements in N pages (1 to 9), continued the way
//                    many servers do it: 3040 in the job's HIRMS under a
//                    message-level 0010;
//   --locked CODE    the access locked (3931 or 3938) in the login's answer;
//   --stall MS       every answer MS milliseconds late (1 to 600000);
//   --wrong-tan-0010 a wrong TAN refused in the job's HIRMS under 0010;
//   --hitans V,V     only these HITANS versions announced (1 to 7).
int main(int argc, char** argv) {
  using namespace taldor::test;
  FakeBankConfig config;
  config.procedures = {942, 921, 946};
  int pages = 0;
  std::vector<int> procedures;
  // The number after switch `name` within [low, high], or -1 (said on stderr).
  auto number = [&](int& i, const char* name, int low, int high) {
    const int value = i + 1 < argc ? std::atoi(argv[++i]) : low - 1;
    if (value >= low && value <= high) return value;
    std::fprintf(stderr, "%s: %d bis %d\n", name, low, high);
    return -1;
  };
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--pages") {
      if ((pages = number(i, "--pages", 1, 9)) < 0) return 2;
      continue;
    }
    if (arg == "--locked") {
      if ((config.accessCode = number(i, "--locked", 3931, 3938)) < 0) return 2;
      if (config.accessCode != 3931 && config.accessCode != 3938) {
        std::fprintf(stderr, "--locked: 3931 oder 3938\n");
        return 2;
      }
      continue;
    }
    if (arg == "--stall") {
      if ((config.stallMs = number(i, "--stall", 1, 600000)) < 0) return 2;
      continue;
    }
    if (arg == "--wrong-tan-0010") {
      config.wrongTanUnder0010 = true;
      continue;
    }
    if (arg == "--hitans" && i + 1 < argc) {
      config.tanVersions.clear();
      for (const char* at = argv[++i]; *at;) {
        const int version = std::atoi(at);
        if (version < 1 || version > 7) {
          std::fprintf(stderr, "--hitans: Versionen 1 bis 7, mit Komma getrennt\n");
          return 2;
        }
        config.tanVersions.push_back(version);
        while (*at && *at != ',') ++at;
        if (*at == ',') ++at;
      }
      continue;
    }
    const int code = std::atoi(argv[i]);
    if (code == 942 || code == 921 || code == 944 || code == 946) {
      procedures.push_back(code);
    } else {
      std::fprintf(stderr, "Verfahren: 942 (chipTAN), 921 (photoTAN), 944 (SMS), 946 (pushTAN)\n");
      return 2;
    }
  }
  if (!procedures.empty()) config.procedures = procedures;
  config.tanOnStatements = true;
  config.statementPages = {FakeMt940(1, "05", -1234, "Vermieter", "Miete Januar"),
                           FakeMt940(2, "06", 250000, "Arbeitgeber GmbH", "Lohn Januar")};
  if (pages > 0) {
    static const char* const kNames[] = {"Vermieter",    "Arbeitgeber GmbH", "Stadtwerke",
                                         "Versicherung", "Buchhandlung",     "Baumarkt",
                                         "Tankstelle",   "Telefon AG",       "Bäckerei"};
    config.statementPages.clear();
    for (int page = 0; page < pages; ++page) {
      const std::string day = (page + 5 < 10 ? "0" : "") + std::to_string(page + 5);
      config.statementPages.push_back(FakeMt940(page + 1, day, -(1000 + 111 * page), kNames[page],
                                                "Seite " + std::to_string(page + 1)));
    }
    config.pagingUnder0010 = true;
  }
  FakeFinTsBank bank(config);
  std::mutex mutex;
  LocalHttpsServer server([&](const TestHttpRequest& request) {
    std::lock_guard lock(mutex);
    TestHttpResponse response;
    response.body = FakeBankHttpBody(bank, request.body);
    return response;
  });
  platform::WriteRegistryString(onlinebanking::kFinTsSettingsKey, "ExtraCaFile", server.CaFile());
  std::printf("Fake-Bank: %s\n", server.Url("/fints").c_str());
  std::printf("CA-Datei:  %s (als ExtraCaFile eingetragen)\n", server.CaFile().c_str());
  std::printf("BLZ %s, Konto %s, Benutzer %s, PIN %s, TAN %s\n", config.bankCode.c_str(),
              config.accountNumber.c_str(), config.userId.c_str(), config.pin.c_str(),
              config.tan.c_str());
  std::fflush(stdout);
  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);
  while (!g_stop) std::this_thread::sleep_for(std::chrono::milliseconds(200));
  return 0;
}
