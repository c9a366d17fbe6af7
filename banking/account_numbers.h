#pragma once
// The account a bank file names (a CSV file's account line, an MT940
// file's :25:) and the one a bank account keeps as its own: how a number
// is read from the text a label stands before, what two identifications
// tell of each other, and when an account takes, asks about or learns a
// file's.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace banking {

// A country of the IBAN registry (ISO 13616) with the shape of the account
// part its IBANs hold after country and check digits, one character a
// place: "n" a digit, "a" an upper-case letter, "c" a letter or a digit. An
// IBAN is as long as its country's shape and four.
struct IbanCountry {
  std::string_view code;
  std::string_view bban;
};

// Every country that has IBANs, in the order of their codes: the one table
// by which IBANs are read whole, letters included.
std::span<const IbanCountry> IbanCountries();

// The number a cell names after its label, as ReadCsvAccountLines keeps it.
struct FoundNumber {
  // Whole as the bank shows it: an IBAN joined from its groups, any other
  // number with its groups and masks ("4111 •••• •••• 1111"), a German bank
  // code and the number beside it as "37040044/532013000". Empty when the
  // cell names no number.
  std::string number;
  // What earlier versions read of the same cell, which accounts set up
  // then may keep: the number cut after a group ("4111", "DE89",
  // "DE893704" of "DE89 3704 •••• •••• 0130 00") and the first number of
  // the cell (a bank code: "37040044" of "BLZ 37040044 Konto-Nr.
  // 532013000").
  std::vector<std::string> earlierReads;
  // Longer than kMaxAccountIdLength characters: `number` is its beginning.
  bool tooLong = false;
};

// Reads the number of a value cell of an account line. A label in the cell
// names it: a number label ("Konto-Nr.", "Kontonummer", "Konto", "IBAN",
// "Account") the number after it, a bank label ("BLZ", "BIC", "SWIFT") the
// bank after it, which is never the number; a German bank code and the
// number after it are one account ("37040044/532013000"), written apart by
// a blank or " / " too. Up to three other label words ("VISA",
// "Mastercard") are passed over, as is a BIC. The groups of a number are
// joined: an IBAN's into one word of up to its country's length (ISO
// 13616; groups of four or five), another number's of up to four
// characters; a mask never ends a number. In a word of the number every
// character that is neither a letter, a digit, "/" nor a dash hides a
// digit ("•", "#", "*", "…"), unless it stands alone between two digits
// ("0532.0130.00"): a group's separator hides nothing. In an IBAN a group
// of X alone hides digits and is written with bullets ("GB29 NWBK XXXX
// XXXX 9268 19" is "GB29NWBK••••••••926819").
FoundNumber FindAccountNumber(std::string_view value);

// What one value of a line above a file's columns says of an account.
struct AccountStatement {
  // The number the value names as the account's (FindAccountNumber), or,
  // where it cannot tell which, its first account-like word.
  FoundNumber found;
  // Read without doubt: one account-like word a number label names
  // ("Konto-Nr.", "IBAN", "Kreditkarte", before or after it), or the one
  // the label names where the others are named as a bank or as another
  // number, and no word before it the reader does not know.
  bool certain = false;
  // A number label names it (certain or not): the account's number, as
  // the set-up keeps it.
  bool labelled = false;
  // Every account-like word is named as another account's or as no
  // account's ("Unterkonto", "Kundennummer", "Referenzkonto"): the value
  // names no account as the file's own, yet it is one.
  bool otherOnly = false;
  // A card's last four the value writes behind a card word or under a
  // card label and nothing else account-like ("Visa 2222", "Karte endet
  // auf 2222", "Kreditkarte:;2222"), as the card's masked number ("••••
  // 2222"); empty where it writes none. They are the statement of a card
  // account (IsCardNumber) only, and of no other account.
  std::string cardEnd;
};

// Reads the value of an account line whose label (the cell before it, or
// the text before its colon) is `label`. Every account-like word counts,
// whatever its label: an IBAN shape (read whole by its country's length,
// letters included; a figure of a name before its country's letters is
// none of it), a card shape (digits and masks, or four masks), or six
// digits and more once the separators of its groups are joined; not a
// date, a period, a time or an amount ("31.01.2024", "2026/11/30",
// "2026-11-30T10:15:00", "01.11.2026–30.11.2026", "10:15", "1.234,56",
// "1.500.000"). Labels, before or after a number, only tell which of the
// words is the account's (a bank label names a bank, "Kundennummer" or
// "Depot" another number); several that may be the account's and no label
// that tells which, or a character the reader cannot place, leave it
// uncertain. None when the value holds no account-like word, or only a
// bank's, unless a number label names a shorter number ("Konto;123") or a
// card word a card's last four ("Visa 2222").
std::optional<AccountStatement> ReadAccountStatement(std::string_view label,
                                                     std::string_view value);

// Whether the account the program knows as `known` is a card's: a number
// without country or bank, masked ("4111 •••• •••• 1111", "•••• 1111") or
// of thirteen to nineteen digits.
bool IsCardNumber(std::string_view known);

// A name or account number reduced to its lower-case letters and digits,
// so that "DE44 5001 ..." and "DE445001..." compare equal.
std::string FoldedIdentity(std::string_view text);

// What comparing two identifications of an account tells.
enum AccountMatch : int {
  kSameAccount = 0,     // what both show agrees, enough digits among it
  kOtherAccount = 1,    // a character both show differs
  kAccountUnclear = 2,  // too little in common to tell, or a character
                        // one of them shows cannot be placed
};

// Compares two identifications a bank file names an account by (a CSV
// file's account line, an MT940 file's :25:, the number the account keeps)
// by the characters both show, whatever their form: IBANs in either case
// and in groups; a German IBAN, bank code and number ("37040044/532013000")
// and BIC and IBAN ("COBADEFFXXX/DE89...") by bank code and number,
// leading zeros and a currency code after the number aside; a number
// alone and the IBAN that ends in it. A masked number shows nothing where
// its mask stands: what it shows before its mask is compared from the
// start, what it shows after it from the end, against what the other shows
// there; where they differ the account is another, where they agree in
// fewer than four digits (an IBAN's check digits not counted) it is
// unclear. A BIC alone names the bank only: unclear against any number of
// it. An IBAN whose X beside the letters of its bank code may be a mask or
// a letter (written without its groups, its check digits not agreeing
// with either) is read with masks there, and is unclear where it agrees.
AccountMatch CompareAccounts(std::string_view a, std::string_view b);

// Whether `number` shows all that `known` shows and so may take its place:
// no mask where `known` shows a digit, and the bank where `known` names
// one ("4111 **** **** 1111" shows all of "**** **** **** ****", neither
// "XXXXXXXXXXXX3000" nor "0532013000" all of "DE89370400440532013000").
bool ShowsAllOf(std::string_view number, std::string_view known);

// Whether the identification names a country (an IBAN, whole or masked)
// or its bank, beyond a number alone.
bool NamesMoreThanItsNumber(std::string_view text);

// Whether two identifications show the same ignoring case, blanks and the
// form of their masks ("4111 **** **** 1111" and "4111 •••• •••• 1111").
bool ShowSame(std::string_view a, std::string_view b);

// Whether the identification names the account's bank: a whole IBAN, or a
// bank code or BIC before the number.
bool NamesItsBank(std::string_view text);

// The identification as compared: equal for the forms of one account
// that name its bank alike (a German IBAN, bank code and number, BIC and
// IBAN) and for masked forms that show the same; "" for a text without
// letters, digits or masks.
std::string AccountKey(std::string_view text);

// Whether an account that knows its own account as `known` is asked
// (29990) before it takes a file of it that names it as `named`: the file
// would teach it what it did not know whole. That is a digit where the
// account knows a mask or nothing (a whole number into a masked or cut
// account, more digits of a masked one), or a bank or country the account
// cannot check (into an account knowing its number alone, or a BIC alone).
// The answer decides every later file (LearnsAccount).
bool AsksBeforeLearning(const std::string& known, const std::string& named);

// Whether an account that knows its own account as `known` learns the
// form `named` a file of its own shows: the first form any file shows;
// after that, only once the user said the file is its own
// (`toldByUser`), and only a form of the same account: one that compares
// with `known` as the same account (CompareAccounts; where `known` holds an
// X the reader cannot place, read as masks), one of which `known` is what
// an earlier version read of the very line that names it
// (`knownIsEarlierRead`: cut after a group, a bank code), or, where `known`
// tells no account by itself, one that fills it (a BIC alone: an account
// that names a bank; masks alone: as many places). Of these, a form that
// shows all the account knows (ShowsAllOf) and more (AsksBeforeLearning,
// or more digits: a number kept cut completed), or a form the program can
// place where the one it knew has a character it cannot. Any other number
// the user's "Ja" let pass (a hotline, a customer number, another account
// beside the own) is not the account's number: the caller remembers it as
// a confirmed form (RememberConfirmedForm).
bool LearnsAccount(const std::string& known, const std::string& named, bool toldByUser,
                   bool knownIsEarlierRead = false);

// Whether `named` is one of the forms of its own account the user
// confirmed (`confirmed`, CCsvImportSettings::m_confirmedForms): the very
// form, compared as the account's forms are (AccountKey), not another
// that shows more, less or other digits.
bool IsConfirmedForm(const std::vector<std::string>& confirmed, std::string_view named);

// Adds `named` to the confirmed forms unless it is one of them or shows
// too little to tell an account by itself (CompareAccounts with itself
// unclear: "•••• 11", masks alone); of more than kMaxConfirmedForms the
// oldest are let go. A form not kept is asked again.
inline constexpr size_t kMaxConfirmedForms = 8;
void RememberConfirmedForm(std::vector<std::string>& confirmed, const std::string& named);

// The account's own number after its set-up read `sample` from the account
// lines of its sample file (also on a set-up only renamed, which reads the
// sample copy again): the sample's where the account knew none, where it
// names another account (the account is set up anew for it, a renewed
// card) or where it shows all the account knows (ShowsAllOf); else the
// one the account knows, so that a masked or cut form of its own never
// takes the place of the IBAN or whole number its files showed.
std::string NumberAfterSetUp(const std::string& known, const std::string& sample);

}  // namespace banking
