// The PayPal NVP client against the PayPal double over HTTPS: answers with
// and without success, the permission hint, item keys, amounts in cents,
// and credentials that travel only in the request body.
#include "onlinebanking/paypal_api.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "foundation/folders.h"
#include "onlinebanking/service_protocol.h"
#include "tests/onlinebanking/payment_doubles.h"
#include "tests/support/local_http_server.h"

namespace onlinebanking {
namespace {

using foundation::CDate;
using foundation::CTimeOfDay;

// The limits are those of int32_t in cents: 21474836.47 gives 2147483647, the largest value, and
// one cent more is refused. One decimal counts as tenths, so "1234.5" is 123450; three decimals, a
// comma, a lone sign or trailing text are refused.
TEST(PaypalHelpers, AmountsBecomeCentsOrAreRefused) {
  const struct {
    const char* text;
    bool ok;
    int32_t cents;
  } cases[] = {{"-0.35", true, -35},      {"12", true, 1200},
               {"1234.5", true, 123450},  {"0.07", true, 7},
               {"+3.00", true, 300},      {"21474836.47", true, 2147483647},
               {"21474836.48", false, 0}, {"1.234", false, 0},
               {"1,00", false, 0},        {"", false, 0},
               {"-", false, 0},           {"12.3x", false, 0}};
  for (const auto& c : cases) {
    int32_t cents = 0;
    EXPECT_EQ(ParsePaypalAmount(c.text, cents), c.ok) << c.text;
    // The cents are compared only on success; what a refused text leaves in the output is
    // deliberately not pinned down.
    if (c.ok) EXPECT_EQ(cents, c.cents) << c.text;
  }
}

TEST(PaypalHelpers, TimesAreReadAndWritten) {
  CPaypalTransaction item;
  // Lower-case 't' and 'z' have to be read like the upper-case letters.
  ParsePaypalTime("2024-03-05t23:59:30z", item);
  EXPECT_EQ(item.date, CDate(5, 3, 2024));
  EXPECT_EQ(item.time.GetHour(), 23);
  EXPECT_EQ(item.time.GetMinute(), 59);
  CPaypalTransaction kept;
  // A time set beforehand makes it visible that the hour 25 below is ignored while the date of the
  // same text is still taken, with 30 February 2024 becoming the 29th.
  kept.time.Set(4, 5);
  ParsePaypalTime("2024-02-30T25:00:00Z", kept);
  EXPECT_EQ(kept.date, CDate(29, 2, 2024)) << "a day beyond the month's end becomes its last";
  EXPECT_EQ(kept.time.GetHour(), 4) << "an impossible time leaves the time";
  ParsePaypalTime("2024-03-05", kept);
  EXPECT_EQ(kept.date, CDate(29, 2, 2024)) << "no T: nothing changes";

  // CDate takes day, month, year, so this is 7 January; a default CTimeOfDay is written as
  // midnight.
  EXPECT_EQ(FormatPaypalTime(CDate(7, 1, 2025), CTimeOfDay()), "2025-01-07T00:00:00Z");
  CTimeOfDay time;
  time.Set(9, 5);
  EXPECT_EQ(FormatPaypalTime(CDate(31, 12, 2024), time), "2024-12-31T09:05:00Z");
  CDate today;
  today.SetToday();
  // An empty date is written as today's, which is what lets a search leave its end date open.
  EXPECT_EQ(FormatPaypalTime(CDate(), CTimeOfDay()), FormatPaypalTime(today, CTimeOfDay()));
}

// The reply must be split before it is decoded: %26 and %3d turn into '&' and '=' inside the name,
// and decoding first would cut the value there. The empty part in "&&" yields no pair, whereas "x"
// without '=' yields a key, hence three pairs. The hex digits appear in both cases, and the prefix
// count ignores case.
TEST(PaypalHelpers, EncodedSeparatorsStayInsideValues) {
  const std::vector<PaypalPair> pairs =
      SplitPaypalReply("L_NAME0=M%c3%bcller%20%26%20S%3dohn&ACK=Success&&x");
  ASSERT_EQ(pairs.size(), 3u);
  EXPECT_EQ(pairs[0].value, "Müller & S=ohn");
  EXPECT_EQ(pairs[1].key, "ACK");
  EXPECT_EQ(pairs[2].key, "x");
  EXPECT_EQ(CountKeysWithPrefix(pairs, "l_name"), 1);
}

// A transaction counts as known only if both id and amount match. The list holds A/100 and the
// page A/100, A/-3, B: the first is dropped and the others are appended from the end of the page,
// giving A/100, B, A/-3.
TEST(PaypalHelpers, MergePageKeepsOnlyNewTransactionsLastOfPageFirst) {
  CPaypalTransactionList list;
  list.AddEmptyItems(1);
  list.GetAt(0).transactionId = "A";
  list.GetAt(0).amount = 100;
  CPaypalTransactionList page;
  page.AddEmptyItems(3);
  page.GetAt(0).transactionId = "A";
  page.GetAt(0).amount = 100;
  page.GetAt(1).transactionId = "A";
  page.GetAt(1).amount = -3;  // same id, other amount: a transaction of its own
  page.GetAt(2).transactionId = "B";
  EXPECT_TRUE(list.MergePage(page));
  ASSERT_EQ(list.GetCount(), 3);
  EXPECT_EQ(list.GetAt(1).transactionId, "B");
  EXPECT_EQ(list.GetAt(2).amount, -3);
  // The merge empties the page, so the single item added next is the only one on it.
  EXPECT_EQ(page.GetCount(), 0);
  page.AddEmptyItems(1);
  page.GetAt(0) = list.GetAt(1);
  // False means the page brought nothing new. A paging loop relies on this to end when the server
  // repeats the same items.
  EXPECT_FALSE(list.MergePage(page)) << "only known transactions: paging stops";
  EXPECT_EQ(list.GetCount(), 3);
  EXPECT_EQ(list.GetAt(7).transactionId, "") << "outside the list: a spare item";
}

// Each test gets a fresh double with its own server, so replies and recorded requests do not carry
// over between tests.
class PaypalApiTest : public ::testing::Test {
 protected:
  CPaypalApi MakeApi(const std::string& base) {
    // The double's CA file has to be handed to the transport, otherwise the TLS handshake with the
    // local server fails.
    CPaypalApi api(MakeHttpTransport({}, double_.CaFile()));
    api.m_strApiUserName = "user_api1.example.com";
    // The '&' and '=' in the password would split the form body if the client did not encode it;
    // the credentials test checks that it arrives whole.
    api.m_strApiPassword = "Pa55&word=";
    api.m_strApiSignature = "SiGnAtUrE-123";
    api.m_strSubject = "shop@example.com";
    api.m_bSandbox = 0;
    api.m_strLiveEndpoint = base;
    // The sandbox address points to a port where no answer is expected, so a client that picked it
    // despite m_bSandbox being 0 would fail instead of reaching the double.
    api.m_strSandboxEndpoint = "https://127.0.0.1:1";
    return api;
  }
  bool Search(CPaypalApi& api, CPaypalTransactionList& list) {
    // The default end date leaves the search open to the present.
    return api.TransactionSearch(CDate(1, 3, 2024), CTimeOfDay(), CDate(), CTimeOfDay(), list);
  }
  test::PaypalDouble double_;
};

// The ACK decides, in any letter case, and a failure drops the items that came with it. An answer
// with items but no ACK is an error that still leaves its one item in the list. 30000000.00 would
// be 3000000000 cents, beyond int32_t, so that answer is refused as a whole.
TEST_F(PaypalApiTest, AnswersAreJudgedByTheirAck) {
  const struct {
    const char* name;
    const char* reply;
    bool ok;
    int code;
    int items;
  } cases[] = {
      {"success without items", "ACK=Success&TIMESTAMP=x", true, 0, 0},
      {"success with warning", "ACK=SuccessWithWarning&L_TRANSACTIONID0=A&L_AMT0=1.50", true, 0, 1},
      {"failure in any case", "ACK=FAILURE&L_TRANSACTIONID0=A&L_AMT0=1.00&L_ERRORCODE0=10004",
       false, 10004, 0},
      {"item keys without ACK", "L_TRANSACTIONID0=A&L_AMT0=1.00", false, kPaypalBadAnswer, 1},
      {"amount too large", "ACK=Success&L_TRANSACTIONID0=A&L_AMT0=30000000.00", false,
       kPaypalBadAnswer, 0},
      {"failure without code", "ACK=Failure", false, kPaypalBadAnswer, 0},
      {"empty answer", "", true, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // An empty string would tell the double to compute its normal answer, so the empty case sends
    // "&", which splits into no pairs.
    double_.SetReply("TransactionSearch", c.reply[0] ? c.reply : "&");
    CPaypalApi api = MakeApi(double_.BaseUrl());
    CPaypalTransactionList list;
    EXPECT_EQ(Search(api, list), c.ok);
    EXPECT_EQ(api.m_nErrorCode, c.code);
    EXPECT_EQ(list.GetCount(), c.items);
    // Answers that fail without a code from the server must still give the user some text.
    if (c.code == kPaypalBadAnswer) EXPECT_FALSE(api.m_strErrorText.empty());
  }
}

// The hint in the user's language has to open the text, with the server's own long message
// following in brackets, decoded from its percent-encoding.
TEST_F(PaypalApiTest, MissingPermissionGetsTheHintFirst) {
  double_.SetReply("GetBalance",
                   "ACK=Failure&L_ERRORCODE0=10002&L_SHORTMESSAGE0=Security&L_LONGMESSAGE0="
                   "Security%20header%20is%20not%20valid");
  CPaypalApi api = MakeApi(double_.BaseUrl());
  CPaypalTransactionList list;
  EXPECT_FALSE(api.GetBalance(list));
  EXPECT_EQ(api.m_nErrorCode, kPaypalNoPermission);
  // rfind with position 0 can match only at the start, so a result of 0 means the text begins with
  // the hint.
  EXPECT_EQ(api.m_strErrorText.rfind("Keine Berechtigung", 0), 0u) << api.m_strErrorText;
  EXPECT_NE(api.m_strErrorText.find("<br><br>(Security header is not valid)"), std::string::npos);
}

// The flag affects the fee alone: -0.35 becomes -35 or 0, while the amount stays at -1200 in both
// rounds and is never replaced by the net amount of -12.35.
TEST_F(PaypalApiTest, ItemsTakeTheirFieldsAndFeesFollowTheFlag) {
  double_.SetReply(
      "TransactionSearch",
      "ACK=Success&L_TIMESTAMP0=2024-03-05T10:15:30Z&L_TYPE0=Payment&L_NAME0=M%C3%BCller"
      "&L_EMAIL0=m%40example.com&L_TRANSACTIONID0=9XY&L_STATUS0=Completed&L_AMT0=-12.00"
      "&L_FEEAMT0=-0.35&L_NETAMT0=-12.35&L_CURRENCYCODE0=EUR&L_AMT7=5.00");
  // A new client and list for each flag value, so the second round cannot pass on items left over
  // from the first.
  for (const int ignoreFees : {0, 1}) {
    CPaypalApi api = MakeApi(double_.BaseUrl());
    api.m_bIgnoreFees = ignoreFees;
    CPaypalTransactionList list;
    ASSERT_TRUE(Search(api, list));
    ASSERT_EQ(list.GetCount(), 1) << "L_AMT7 outside a list of one changes nothing";
    const CPaypalTransaction& item = list.GetAt(0);
    EXPECT_EQ(item.date, CDate(5, 3, 2024));
    EXPECT_EQ(item.time.GetHour(), 10);
    EXPECT_EQ(item.name, "Müller");
    EXPECT_EQ(item.email, "m@example.com");
    EXPECT_EQ(item.transactionId, "9XY");
    EXPECT_EQ(item.status, "Completed");
    EXPECT_EQ(item.amount, -1200);
    EXPECT_EQ(item.fee, ignoreFees ? 0 : -35);
    EXPECT_EQ(item.currency, "EUR");
  }
}

// Makes one balance and one search call with the protocol open, then compares what the double
// received with what was written to the file.
TEST_F(PaypalApiTest, CredentialsTravelInTheBodyAndNeverReachTheProtocol) {
  CServiceProtocol protocol;
  const std::string path = GetProtocolFilePath();
  ASSERT_TRUE(protocol.Open(path));
  CPaypalApi api = MakeApi(double_.BaseUrl());
  api.m_pProtocol = &protocol;
  CPaypalTransactionList list;
  ASSERT_TRUE(api.GetBalance(list));
  ASSERT_EQ(list.GetCount(), 2);
  // These are the double's default balances, 150.25 and -3.10, in cents.
  EXPECT_EQ(list.GetAt(0).amount, 15025);
  EXPECT_EQ(list.GetAt(1).amount, -310);
  ASSERT_TRUE(api.TransactionSearch(CDate(1, 3, 2024), CTimeOfDay(), CDate(2, 3, 2024),
                                    CTimeOfDay(), list));
  // Closed before the file is read below, so that the protocol's writes are complete by then.
  protocol.Close();

  const std::vector<test::PaypalDouble::Seen> seen = double_.Requests();
  ASSERT_EQ(seen.size(), 2u);
  for (const auto& request : seen) {
    // The target is compared as a whole, so credentials in a query string would fail here. The
    // form values are already decoded, and at() throws for a missing key, which fails the test as
    // well.
    EXPECT_EQ(request.target, "/nvp");
    EXPECT_EQ(request.form.at("USER"), "user_api1.example.com");
    EXPECT_EQ(request.form.at("PWD"), "Pa55&word=");
    EXPECT_EQ(request.form.at("SIGNATURE"), "SiGnAtUrE-123");
    EXPECT_EQ(request.form.at("VERSION"), "51.0");
    // The subject set in MakeApi is not sent in these requests, although the protocol line checked
    // below does show it.
    EXPECT_EQ(request.form.count("SUBJECT"), 0u);
  }
  EXPECT_EQ(seen[0].form.at("RETURNALLCURRENCIES"), "1");
  // The default times stand for midnight, so the range runs from the start of 1 March to the start
  // of 2 March.
  EXPECT_EQ(seen[1].form.at("STARTDATE"), "2024-03-01T00:00:00Z");
  EXPECT_EQ(seen[1].form.at("ENDDATE"), "2024-03-02T00:00:00Z");
  EXPECT_EQ(seen[1].form.at("TRANSACTIONCLASS"), "BalanceAffecting");

  std::stringstream text;
  text << std::ifstream(path).rdbuf();
  EXPECT_NE(text.str().find("SUBJECT=shop@example.com&METHOD=GetBalance"), std::string::npos);
  EXPECT_NE(text.str().find("Paypal reply"), std::string::npos);
  // Searches for fragments without special characters, so a secret is found whether it was logged
  // plain or percent-encoded.
  for (const char* secret : {"Pa55", "SiGnAtUrE", "user_api1"})
    EXPECT_EQ(text.str().find(secret), std::string::npos) << secret;
}

// Nothing listens on the port, so the connection itself fails; the client must report its own code
// and text, as there is no server message to show.
TEST_F(PaypalApiTest, NoServerGivesTheNoAnswerError) {
  CPaypalApi api = MakeApi("https://127.0.0.1:" + std::to_string(taldor::test::UnusedLocalPort()));
  CPaypalTransactionList list;
  EXPECT_FALSE(api.GetBalance(list));
  EXPECT_EQ(api.m_nErrorCode, kPaypalNoAnswer);
  EXPECT_EQ(api.m_strErrorText.rfind("Keine Antwort vom PayPal-Server", 0), 0u);
}

TEST_F(PaypalApiTest, AServerOutsideTheTrustedCasIsRefused) {
  // The only difference that matters from MakeApi is the missing CA file: the double is running
  // and reachable, but its certificate chains to a CA this transport does not know.
  CPaypalApi api(MakeHttpTransport({}));
  api.m_bSandbox = 0;
  api.m_strLiveEndpoint = double_.BaseUrl();
  CPaypalTransactionList list;
  EXPECT_FALSE(api.GetBalance(list));
  EXPECT_EQ(api.m_nErrorCode, kPaypalNoAnswer);
  // An empty record shows that the connection ended before any request, and with it any
  // credentials, was sent.
  EXPECT_TRUE(double_.Requests().empty());
}

// A plain "http://" address sent the API password and signature unencrypted.
TEST_F(PaypalApiTest, AnUnencryptedAddressIsRefusedBeforeAnyRequest) {
  // The scheme is checked without regard to case, and any other than https is refused, not just
  // http.
  for (const std::string base : {"http://127.0.0.1:1", "HTTP://api-3t.paypal.com", "ftp://x"}) {
    CPaypalApi api = MakeApi(base);
    CPaypalTransactionList list;
    EXPECT_FALSE(api.GetBalance(list)) << base;
    // The separate code shows that the address itself was refused; a failed connection attempt
    // would have given kPaypalNoAnswer.
    EXPECT_EQ(api.m_nErrorCode, kPaypalUnencryptedAddress) << base;
    EXPECT_NE(api.m_strErrorText.find("nicht verschlüsselt"), std::string::npos) << base;
  }
  EXPECT_TRUE(double_.Requests().empty());
}

// A server naming a million items on one page made the client build them
// all and report success.
TEST_F(PaypalApiTest, APageBeyondTheItemLimitIsRefusedInWords) {
  std::string reply = "ACK=Success";
  // The <= builds exactly one item more than the limit, the smallest answer that must be refused;
  // the message names that count, 1001.
  for (int i = 0; i <= kPaypalMaxItemsPerAnswer; ++i) {
    reply += "&L_TRANSACTIONID" + std::to_string(i) + "=T" + std::to_string(i);
  }
  double_.SetReply("TransactionSearch", reply);
  CPaypalApi api = MakeApi(double_.BaseUrl());
  CPaypalTransactionList list;
  EXPECT_FALSE(Search(api, list));
  EXPECT_EQ(api.m_nErrorCode, kPaypalBadAnswer);
  EXPECT_NE(api.m_strErrorText.find("1001 Einträge"), std::string::npos) << api.m_strErrorText;
  // The refusal leaves nothing behind: the list is not filled up to the limit.
  EXPECT_EQ(list.GetCount(), 0);
}

}  // namespace
}  // namespace onlinebanking
