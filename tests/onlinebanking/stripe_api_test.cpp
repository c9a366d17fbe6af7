// The Stripe REST client against the Stripe double over HTTPS: paging with
// known ids, enrichment of charges and refunds, single look-ups of charges
// missing from the list, and the errors of 401 and 500 answers.
#include "onlinebanking/stripe_api.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "foundation/date_time.h"
#include "onlinebanking/service_protocol.h"
#include "tests/onlinebanking/payment_doubles.h"

namespace onlinebanking {
namespace {

using foundation::CDate;
using foundation::XJsonValue;

// Each test gets its own fixture, so the requests, failures and key counts held in double_ start
// fresh. SetUp fills the double with one linked set of data, a test adjusts it and takes a client
// from MakeApi, and the checks then read both the client's result and the requests the double
// recorded.
class StripeApiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The double cuts pages at two entries although the client asks for 100, so the six
    // transactions arrive as txn_6 and txn_5, txn_4 and txn_3, txn_2 and txn_1.
    double_.pageSize = 2;
    // Newest first, the order the paging test expects back. The last argument ties a transaction
    // to the refund or charge below that supplies its payer.
    double_.transactions = {
        test::StripeTransaction("txn_6", 1710000600, "payout", -5000, 0, "po_1"),
        test::StripeTransaction("txn_5", 1710000500, "refund", -1000, 0, "re_1"),
        test::StripeTransaction("txn_4", 1710000400, "charge", 2500, 103, "ch_missing"),
        test::StripeTransaction("txn_3", 1710000300, "charge", 1000, 35, "ch_1"),
        test::StripeTransaction("txn_2", 1710000200, "charge", 700, 30, "ch_nocard"),
        test::StripeTransaction("txn_1", 1710000100, "charge", 300, 25, "ch_old"),
    };
    // ch_missing is left out on purpose, to force a single look-up. The empty brand, e-mail and
    // last digits are the edge cases of the card details test.
    double_.charges = {
        test::StripeCharge("ch_1", 1710000300, "anna@example.com", "Anna", "visa", "4242"),
        test::StripeCharge("ch_nocard", 1710000200, "bert@example.com", "Bert", "", "1111"),
        test::StripeCharge("ch_old", 1710000100, "", "Cem", "amex", "")};
    // The refund names only its charge, so the payer of txn_5 is found in two steps: re_1 leads to
    // ch_1, and ch_1 to Anna.
    double_.singles["/v1/refunds/re_1"] = R"({"id":"re_1","object":"refund","charge":"ch_1"})";
    double_.singles["/v1/charges/ch_missing"] =
        test::StripeCharge("ch_missing", 1709000000, "dora@example.com", "Dora", "mastercard",
                           "0005")
            .json;
  }
  // Key and address are copied from the double here, so a test that needs other values sets them
  // on the returned client. The double's CA file lets the transport verify its HTTPS certificate.
  CStripeApi MakeApi() {
    CStripeApi api(MakeHttpTransport({}, double_.CaFile()));
    api.m_strApiKey = double_.key;
    api.m_strBaseAddress = double_.BaseUrl();
    return api;
  }
  // Gives only the text of a member; tests that care whether a member is present ask HasMember
  // instead.
  static std::string Member(XJsonValue& result, const char* id, const char* name) {
    return result.GetMember(id).GetMember(name).ToString();
  }
  test::StripeDouble double_;
};

TEST_F(StripeApiTest, FetchPagesSkipsKnownIdsAndEnrichesCardPayments) {
  CStripeApi api = MakeApi();
  api.AddKnownId("TXN_2");  // known ids compare without case
  api.AddKnownId("txn_1");
  XJsonValue result;
  ASSERT_TRUE(api.FetchTransactions(result, CDate()));
  // Six transactions less the two known ones. This is an ASSERT because the lines below index up
  // to entry 3.
  ASSERT_EQ(result.GetCount(), 4);
  EXPECT_EQ(result.GetAt(0).GetName(), "txn_6") << "newest first, as received";
  EXPECT_EQ(result.GetAt(3).GetName(), "txn_3");

  EXPECT_FALSE(result.GetMember("txn_6").HasMember("email")) << "a payout is not enriched";
  EXPECT_EQ(Member(result, "txn_3", "email"), "anna@example.com");
  EXPECT_EQ(Member(result, "txn_3", "account"), "visa  **** 4242");
  EXPECT_EQ(Member(result, "txn_5", "name"), "Anna") << "a refund gets its charge's payer";
  EXPECT_EQ(Member(result, "txn_4", "name"), "Dora") << "a charge missing from the list is fetched";
  EXPECT_EQ(Member(result, "txn_4", "account"), "mastercard  **** 0005");

  const std::vector<std::string> targets = double_.Targets();
  int transactionPages = 0;
  for (const std::string& target : targets) {
    // rfind with position 0 matches only at the start, so this counts list requests for
    // transactions and no charge requests.
    transactionPages += target.rfind("/v1/balance_transactions", 0) == 0 ? 1 : 0;
    EXPECT_EQ(target.find("created"), std::string::npos) << "no since date: no bound";
  }
  EXPECT_EQ(transactionPages, 3) << "the last page holds only known ids and ends the paging";
  // The cursor is the last id of the page before: txn_3 closes the second page, so the third
  // starts after it.
  EXPECT_NE(std::find(targets.begin(), targets.end(),
                      "/v1/balance_transactions?limit=100&starting_after=txn_3"),
            targets.end());
  EXPECT_EQ(std::count(targets.begin(), targets.end(), "/v1/charges/ch_missing"), 1);
  EXPECT_EQ(double_.BadKeys(), 0);
}

// No known ids are set here, so txn_2 and txn_1, which the paging test skips, are returned and
// enriched too.
TEST_F(StripeApiTest, CardDetailsFollowBrandAndLastDigits) {
  CStripeApi api = MakeApi();
  XJsonValue result;
  ASSERT_TRUE(api.FetchTransactions(result, CDate()));
  EXPECT_EQ(Member(result, "txn_2", "account"), "") << "no brand: no account";
  EXPECT_EQ(Member(result, "txn_1", "account"), "amex") << "no last4: the brand alone";
  EXPECT_TRUE(result.GetMember("txn_1").HasMember("email")) << "an empty e-mail is still added";
}

// The expected bounds come from GetLocalMidnight, as local midnights of 10 and 8 March 2024, so
// the test does not depend on the time zone of the machine.
TEST_F(StripeApiTest, SinceDateBoundsTransactionsAndChargesTwoDaysEarlier) {
  CStripeApi api = MakeApi();
  XJsonValue result;
  ASSERT_TRUE(api.FetchTransactions(result, CDate(10, 3, 2024)));
  long long midnight = 0;
  long long earlier = 0;
  ASSERT_TRUE(GetLocalMidnight(CDate(10, 3, 2024), midnight));
  ASSERT_TRUE(GetLocalMidnight(CDate(8, 3, 2024), earlier));
  const std::vector<std::string> targets = double_.Targets();
  EXPECT_EQ(targets[0],
            "/v1/balance_transactions?limit=100&created[gte]=" + std::to_string(midnight));
  // Searched for in the whole list, since the position of the charge request depends on how many
  // transaction pages come before it.
  EXPECT_NE(std::find(targets.begin(), targets.end(),
                      "/v1/charges?limit=100&created[gte]=" + std::to_string(earlier)),
            targets.end());
}

// An empty page has no last id to continue from, so has_more alone must not trigger another
// request. Calling ListBalanceTransactions directly keeps charge requests out of the count of one.
TEST_F(StripeApiTest, AnEmptyFirstPageEndsThePagingDespiteHasMore) {
  double_.emptyFirstPage = true;
  CStripeApi api = MakeApi();
  XJsonValue result;
  ASSERT_TRUE(api.ListBalanceTransactions(result, CDate()));
  EXPECT_EQ(result.GetCount(), 0);
  EXPECT_EQ(double_.Targets().size(), 1u);
}

// The text comes from error.message if the body is JSON and is otherwise the body itself. A key
// repeated by the server is replaced by ***, so it cannot reach a message shown or logged.
TEST_F(StripeApiTest, FailedRequestsKeepStatusAndMessageWithoutTheKey) {
  const struct {
    const char* name;
    int status;
    const char* body;
    const char* text;
  } cases[] = {
      {"json error", 401, R"({"error":{"message":"Invalid API Key provided: sk_test_double"}})",
       "Invalid API Key provided: ***"},
      {"plain error", 500, "Internal Server Error", "Internal Server Error"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    double_.failures["/v1/balance"] = {c.status, c.body};
    // A new client for each case, so status and text cannot be left over from the case before.
    CStripeApi api = MakeApi();
    XJsonValue balance;
    EXPECT_FALSE(api.GetBalance(balance));
    EXPECT_EQ(api.m_nStatusCode, c.status);
    EXPECT_EQ(api.m_strErrorText, c.text);
  }
}

TEST_F(StripeApiTest, AWrongKeyIsRefusedByTheDouble) {
  CStripeApi api = MakeApi();
  api.m_strApiKey = "sk_test_wrong";
  XJsonValue balance;
  EXPECT_FALSE(api.GetBalance(balance));
  EXPECT_EQ(api.m_nStatusCode, 401);
  EXPECT_EQ(api.m_strErrorText, "Invalid API Key provided");
  // A count of one also shows that the refused request is not repeated with the same key.
  EXPECT_EQ(double_.BadKeys(), 1);
}

TEST_F(StripeApiTest, UnreadableAnswersAndMissingServersAreErrorsWithACode) {
  // 99999999999 exceeds 2147483647, the largest signed 32-bit number. The client's own code then
  // takes the place of the HTTP status.
  double_.balance = R"({"available":[{"amount":99999999999,"currency":"eur"}]})";
  CStripeApi api = MakeApi();
  XJsonValue balance;
  EXPECT_FALSE(api.GetBalance(balance));
  EXPECT_EQ(api.m_nStatusCode, kStripeBadAnswer) << "a number beyond 32 bits refuses the answer";
  EXPECT_FALSE(api.m_strErrorText.empty());

  // Nothing is expected to listen on port 1, so no HTTP status arrives. The address stays https,
  // as a plain one would be refused earlier with a different code. Reusing the client shows that
  // the new error replaces the previous one.
  api.m_strBaseAddress = "https://127.0.0.1:1";
  EXPECT_FALSE(api.GetBalance(balance));
  EXPECT_EQ(api.m_nStatusCode, kStripeNoAnswer);
  EXPECT_EQ(api.m_strErrorText.rfind("Keine Antwort vom Stripe-Server", 0), 0u);
}

TEST_F(StripeApiTest, TheProtocolShowsRequestsAndAnswersButNotTheKey) {
  // Declared before the client, which holds only a pointer to it, so the protocol is destroyed
  // after the client.
  CServiceProtocol protocol;
  ASSERT_TRUE(protocol.Open(GetProtocolFilePath()));
  CStripeApi api = MakeApi();
  api.m_pProtocol = &protocol;
  XJsonValue balance;
  ASSERT_TRUE(api.GetBalance(balance));
  // Closed before the file is read back, so that everything written is in it.
  protocol.Close();
  std::stringstream text;
  text << std::ifstream(GetProtocolFilePath()).rdbuf();
  EXPECT_NE(text.str().find(">> " + double_.BaseUrl() + "/v1/balance\r\n<< (200) {"),
            std::string::npos);
  EXPECT_EQ(text.str().find(double_.key), std::string::npos);
}

// A plain "http://" address sent the secret key unencrypted.
TEST_F(StripeApiTest, AnUnencryptedAddressIsRefusedBeforeAnyRequest) {
  CStripeApi api = MakeApi();
  api.m_strBaseAddress = "http://api.stripe.com";
  XJsonValue result;
  EXPECT_FALSE(api.GetBalance(result));
  // This code is set by the client itself and is not an HTTP status.
  EXPECT_EQ(api.m_nStatusCode, kStripeUnencryptedAddress);
  EXPECT_NE(api.m_strErrorText.find("nicht verschlüsselt"), std::string::npos);
  EXPECT_TRUE(double_.Targets().empty());
}

// A server that kept announcing more pages was followed without end.
TEST_F(StripeApiTest, PagingBeyondThePageLimitFailsInWords) {
  CStripeApi api = MakeApi();
  api.m_nMaxPages = 2;  // the six transactions come in three pages of two
  XJsonValue result;
  EXPECT_FALSE(api.ListBalanceTransactions(result, CDate()));
  // The second page still announces more, so the limit of two is reached with the list incomplete.
  // The four transactions already received are dropped, because a partial list could pass for a
  // full one.
  EXPECT_EQ(api.m_nStatusCode, kStripeTooManyPages);
  EXPECT_NE(api.m_strErrorText.find("nach 2 Seiten"), std::string::npos) << api.m_strErrorText;
  EXPECT_EQ(result.GetCount(), 0) << "nothing is taken from a list cut short";
  // The third page is never requested: the limit is checked before sending, not after.
  EXPECT_EQ(double_.Targets().size(), 2u);
}

}  // namespace
}  // namespace onlinebanking
