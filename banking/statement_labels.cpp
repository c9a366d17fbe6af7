#include "banking/statement_labels.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "banking/csv_file_facts.h"

namespace banking {
namespace {

// Labels of several words that name what none of their words names alone.
struct Phrase {
  std::string_view words;
  StatementLabel label;
};
constexpr std::array<Phrase, 6> kPhrases = {{
    {"account holder", kHolderLabel},
    {"abfrage von", kHolderLabel},
    {"bank code", kBankLabel},
    {"sort code", kBankLabel},
    {"swift code", kBankLabel},
    {"bic code", kBankLabel},
}};

// Words that go with a label of any kind ("Konto-Nr.", "Kunden-Nr.",
// "Gläubiger-ID"); alone, "Nr." names a number.
constexpr std::array<std::string_view, 5> kNumberWords = {"nr", "no", "nummer", "number", "id"};

struct Word {
  std::string_view word;
  StatementLabel label;
};
// The words of the labels, as JoinedCsvTitleWords spells them.
constexpr std::array<Word, 64> kWords = {{
    // The account's own number, in the words German banks and others write.
    {"konto", kAccountNumberLabel},
    {"kontonummer", kAccountNumberLabel},
    {"kontonr", kAccountNumberLabel},
    {"kto", kAccountNumberLabel},
    {"ktonr", kAccountNumberLabel},
    {"iban", kAccountNumberLabel},
    {"account", kAccountNumberLabel},
    {"acct", kAccountNumberLabel},
    {"girokonto", kAccountNumberLabel},
    {"tagesgeldkonto", kAccountNumberLabel},
    {"sparkonto", kAccountNumberLabel},
    {"festgeldkonto", kAccountNumberLabel},
    {"gemeinschaftskonto", kAccountNumberLabel},
    {"geschaeftskonto", kAccountNumberLabel},
    {"firmenkonto", kAccountNumberLabel},
    {"privatkonto", kAccountNumberLabel},
    {"kreditkartenkonto", kAccountNumberLabel},
    {"auftragskonto", kAccountNumberLabel},
    // "Filial-/Kontonummer": the branch and account number of one account.
    {"filial", kAccountNumberLabel},
    {"kreditkarte", kAccountNumberLabel},
    {"debitkarte", kAccountNumberLabel},
    {"kreditkartennummer", kAccountNumberLabel},
    {"kartennummer", kAccountNumberLabel},
    {"kartennr", kAccountNumberLabel},
    {"karte", kAccountNumberLabel},
    {"karten", kAccountNumberLabel},
    {"card", kAccountNumberLabel},
    // The bank beside the number.
    {"blz", kBankLabel},
    {"bankleitzahl", kBankLabel},
    {"bic", kBankLabel},
    {"swift", kBankLabel},
    {"bankcode", kBankLabel},
    // Accounts beside the file's own: the one that pays a card, the
    // counter-account, a sub-account, a securities account.
    {"unterkonto", kOtherAccountLabel},
    {"referenzkonto", kOtherAccountLabel},
    {"gegenkonto", kOtherAccountLabel},
    {"verrechnungskonto", kOtherAccountLabel},
    {"abrechnungskonto", kOtherAccountLabel},
    {"depot", kOtherAccountLabel},
    {"depotnummer", kOtherAccountLabel},
    {"depotkonto", kOtherAccountLabel},
    // Numbers that are no account's.
    {"kundennummer", kOtherNumberLabel},
    {"kundennr", kOtherNumberLabel},
    {"kunden", kOtherNumberLabel},
    {"mitgliedsnummer", kOtherNumberLabel},
    {"glaeubiger", kOtherNumberLabel},
    {"glaeubigerid", kOtherNumberLabel},
    {"mandatsreferenz", kOtherNumberLabel},
    {"mandat", kOtherNumberLabel},
    {"kundenreferenz", kOtherNumberLabel},
    {"referenz", kOtherNumberLabel},
    {"customer", kOtherNumberLabel},
    {"reference", kOtherNumberLabel},
    {"telefon", kOtherNumberLabel},
    {"tel", kOtherNumberLabel},
    {"fax", kOtherNumberLabel},
    {"steuernummer", kOtherNumberLabel},
    {"auszug", kOtherNumberLabel},
    {"auszugsnummer", kOtherNumberLabel},
    // The holder.
    {"kontoinhaber", kHolderLabel},
    {"karteninhaber", kHolderLabel},
    {"inhaber", kHolderLabel},
    {"kunde", kHolderLabel},
    {"name", kHolderLabel},
    {"holder", kHolderLabel},
}};

// Kinds, brands and tiers of cards.
constexpr std::array<std::string_view, 17> kCardWords = {
    "visa",    "mastercard", "master",    "amex",    "american", "express",
    "maestro", "girocard",   "ec",        "gold",    "platinum", "business",
    "classic", "premium",    "corporate", "prepaid", "virtual"};

// The words of labels that name a card.
constexpr std::array<std::string_view, 9> kCardLabelWords = {
    "kreditkarte", "kreditkartennummer", "kartennummer", "kartennr",  "karte",
    "karten",      "kreditkartenkonto",  "card",         "debitkarte"};

// Words that tell that a card's last digits follow, alone, and those
// beside them.
constexpr std::array<std::string_view, 5> kCardEndNames = {"endet", "endziffern", "endziffer",
                                                           "ending", "ends"};
constexpr std::array<std::string_view, 9> kCardEndWords = {
    "auf", "in", "mit", "letzte", "vier", "ziffern", "last", "four", "digits"};

template <size_t N>
bool Holds(const std::array<std::string_view, N>& list, std::string_view word) {
  return std::find(list.begin(), list.end(), word) != list.end();
}

StatementLabel LabelOfWord(std::string_view word) {
  for (const Word& known : kWords) {
    if (known.word == word) return known.label;
  }
  return kNoStatementLabel;
}

bool IsNumberWord(std::string_view word) {
  return std::find(kNumberWords.begin(), kNumberWords.end(), word) != kNumberWords.end();
}

}  // namespace

StatementLabel StatementLabelOf(std::string_view text) {
  const std::string joined = JoinedCsvTitleWords(text);
  if (joined.empty()) return kNoStatementLabel;
  for (const Phrase& phrase : kPhrases) {
    if (phrase.words == joined) return phrase.label;
  }
  const std::vector<std::string> words = CsvTitleWords(text);
  StatementLabel label = kNoStatementLabel;
  for (const std::string& word : words) {
    if (IsNumberWord(word)) continue;
    const StatementLabel of = LabelOfWord(word);
    if (of == kNoStatementLabel) return kNoStatementLabel;
    // The IBAN and the BIC of one account named together ("IBAN/BIC").
    if ((label == kAccountNumberLabel && of == kBankLabel) ||
        (label == kBankLabel && of == kAccountNumberLabel)) {
      label = kAccountNumberLabel;
      continue;
    }
    if (label != kNoStatementLabel && label != of) return kNoStatementLabel;
    label = of;
  }
  return label == kNoStatementLabel ? kAccountNumberLabel : label;
}

bool IsCardWord(std::string_view word) {
  const std::vector<std::string> words = CsvTitleWords(word);
  return !words.empty() && std::all_of(words.begin(), words.end(),
                                       [](const std::string& w) { return Holds(kCardWords, w); });
}

bool IsCardLabel(std::string_view text) {
  if (IsCardWord(text)) return true;
  if (StatementLabelOf(text) != kAccountNumberLabel) return false;
  const std::vector<std::string> words = CsvTitleWords(text);
  return std::any_of(words.begin(), words.end(),
                     [](const std::string& w) { return Holds(kCardLabelWords, w); });
}

bool IsCardEndWord(std::string_view word) {
  const std::vector<std::string> words = CsvTitleWords(word);
  return !words.empty() && std::all_of(words.begin(), words.end(), [](const std::string& w) {
    return Holds(kCardEndWords, w) || Holds(kCardEndNames, w);
  });
}

bool NamesCardEnd(std::string_view word) {
  const std::vector<std::string> words = CsvTitleWords(word);
  return words.size() == 1 && Holds(kCardEndNames, words.front());
}

}  // namespace banking
