/*
 * Builds the list of accounts a new book starts with. Each chart is a table that pairs an account
 * number with an index into one shared table of templates, which holds what the account is apart
 * from its number. BuildDefaultChart picks the table through ChartEntries, joins each row with its
 * template and fills in the VAT rate and the private flag, which depend on the arguments.
 * ChartTypeForCountry chooses a chart type from the regional settings, and GetChartCashAccount
 * repeats the cash number of each table, so those two places must change together.
 */
#include "data/default_charts.h"

#include <array>
#include <span>

namespace data {
namespace {

// One account template: name and standard text are string-table ids.
struct AccountTemplate {
  unsigned nameId;
  int32_t kind;
  // Only a yes or no is kept here, because the rate itself is handed to BuildDefaultChart by the
  // caller.
  bool standardVat;  // takes the standard VAT rate, else 0
  int32_t symbol;
  bool isPrivate;
  // Matters only where isPrivate is false; BuildDefaultChart joins the two with "or".
  bool privateOutsideFrance;  // private in every chart but the French one
  bool datevAutomatic;
  bool taxFreeEu;
  bool euCountryVat;
  // Can be the same id as nameId, as in the rows 301 and 317, where the name serves as the
  // standard text too.
  unsigned standardTextId;
};

// The values are positions in kTemplates, so both lists need the same order and length. An
// enumerator added in the middle needs its row at the same place, or the accounts after it would
// take the name, kind and VAT of a neighbour.
enum TemplateIndex : int {
  kKasse,                             // "Kasse"
  kBank,                              // "Bank"
  kGeldtransit,                       // "Geldtransit"
  kDurchlaufendePosten,               // "Durchlaufende Posten"
  kUstVorrauszahlungen,               // "UST-Vorrauszahlungen"
  kPrivatentnahmen,                   // "Privatentnahmen"
  kPrivatsteuern,                     // "Privatsteuern"
  kSonderausgabenBeschrAbzugsfaehig,  // "Sonderausgaben beschr. abzugsfähig"
  kAussergewoehnlicheBelastungen,     // "Aussergewöhnliche Belastungen"
  kGrundstuecksaufwand,               // "Grundstücksaufwand"
  kPrivateinlagen,                    // "Privateinlagen"
  kKontokorrentzinsen,                // "Kontokorrentzinsen"
  kWareneinkauf,                      // "Wareneinkauf"
  kGehaelter,                         // "Gehälter"
  kGesSozAufwendungen,                // "Ges.soz.Aufwendungen"
  kAushilfsloehne,                    // "Aushilfslöhne"
  kPauschalsteuerFuerAushilfsloehne,  // "Pauschalsteuer für Aushilfslöhne"
  kMiete,                             // "Miete"
  kBueromiete,                        // "Büromiete"
  kInstandhaltungBetrRaeume,          // "Instandhaltung betr. Räume"
  kKfzSteuer,                         // "KFZ-Steuer"
  kKfzVersicherung,                   // "KFZ-Versicherung"
  kLaufendeKfzBetriebskosten,         // "Laufende KFZ-Betriebskosten"
  kKilometerverguetung,               // "Kilometervergütung"
  kWerbekosten,                       // "Werbekosten"
  kFortbildungskosten,                // "Fortbildungskosten"
  kFachliteratur,                     // "Fachliteratur"
  kBewirtungskosten,                  // "Bewirtungskosten"
  kKostenFuerGeschenke,               // "Kosten für Geschenke"
  kSonstigeVerkaufskosten,            // "Sonstige Verkaufskosten"
  kReisekosten,                       // "Reisekosten"
  kPorto,                             // "Porto"
  kTelefon,                           // "Telefon"
  kBuerobedarf,                       // "Bürobedarf"
  kRechtskosten,                      // "Rechtskosten"
  kNebenkostenGeldverkehr,            // "Nebenkosten Geldverkehr"
  kInnergemeinschaftlicheLieferung,   // "Innergemeinschaftliche Lieferung"
  kEinnahmenEu,                       // "Einnahmen (EU)"
  kEinnahmen,                         // "Einnahmen"
};

// One row for each TemplateIndex, in that order. For example kWareneinkauf is index 12 and so
// means the thirteenth row, {336, 2, true, 29, ...}: kind 2, standard VAT, symbol 29 and
// datevAutomatic set. The kind is 0 for cash, bank and money in transit, 1 for income and private
// deposits, and 2 for expenses and the remaining rows. A change to a row reaches every chart that
// uses it.
constexpr AccountTemplate kTemplates[] = {
    {297, 0, false, 8, false, false, false, false, false, 0},
    {298, 0, false, 9, false, false, false, false, false, 0},
    {337, 0, false, 7, false, false, false, false, false, 0},
    {299, 2, false, 7, false, false, false, false, false, 0},
    {301, 2, false, 33, false, false, false, false, false, 301},
    {302, 2, false, 0, true, false, false, false, false, 303},
    {338, 2, false, 33, true, false, false, false, false, 0},
    {304, 2, false, 20, false, true, false, false, false, 0},
    {305, 2, false, 42, false, true, false, false, false, 0},
    {306, 2, false, 16, false, false, false, false, false, 0},
    {309, 1, false, 1, true, false, false, false, false, 310},
    {311, 1, false, 34, false, false, false, false, false, 0},
    {336, 2, true, 29, false, false, true, false, false, 0},
    {312, 2, false, 4, false, false, false, false, false, 0},
    {313, 2, false, 33, false, false, false, false, false, 0},
    {314, 2, false, 4, false, false, false, false, false, 0},
    {315, 2, false, 33, false, false, false, false, false, 0},
    {339, 2, false, 16, false, false, false, false, false, 0},
    {331, 2, true, 52, false, false, false, false, false, 0},
    {316, 2, false, 53, false, false, false, false, false, 0},
    {317, 2, false, 33, false, false, false, false, false, 317},
    {318, 2, false, 35, false, false, false, false, false, 0},
    {319, 2, true, 13, false, false, false, false, false, 0},
    {330, 2, false, 35, false, false, false, false, false, 0},
    {320, 2, false, 48, false, false, false, false, false, 0},
    {334, 2, false, 47, false, false, false, false, false, 0},
    {321, 2, false, 39, false, false, false, false, false, 0},
    {322, 2, false, 57, false, false, false, false, false, 0},
    {332, 2, false, 60, false, false, false, false, false, 0},
    {333, 2, false, 12, false, false, false, false, false, 0},
    {323, 2, false, 18, false, false, false, false, false, 0},
    {324, 2, false, 15, false, false, false, false, false, 0},
    {325, 2, true, 17, false, false, false, false, false, 0},
    {326, 2, true, 27, false, false, false, false, false, 0},
    {327, 2, false, 33, false, false, false, false, false, 0},
    {328, 2, false, 2, false, false, false, false, false, 329},
    {397, 1, false, 55, false, false, true, true, false, 0},
    {378, 1, false, 58, false, false, false, false, true, 0},
    {335, 1, true, 7, false, false, true, false, false, 0},
};

// One account of a chart. A number may occur only once within a table, while the same template can
// stand under different numbers in different charts.
struct ChartEntry {
  int32_t number;
  TemplateIndex account;
};

// Also serves as the fallback of ChartEntries, so it has to stay usable for a type without a
// table.
constexpr ChartEntry kEmptyChart[] = {
    {1000, kKasse},
    {1200, kBank},
};

// This chart and the SKR04 one are the only ones with kInnergemeinschaftlicheLieferung and
// kEinnahmenEu, and so the only ones with accounts flagged taxFreeEu or euCountryVat.
constexpr ChartEntry kSkr03Chart[] = {
    {1000, kKasse},
    {1200, kBank},
    {1360, kGeldtransit},
    {1590, kDurchlaufendePosten},
    {1780, kUstVorrauszahlungen},
    {1800, kPrivatentnahmen},
    {1810, kPrivatsteuern},
    {1820, kSonderausgabenBeschrAbzugsfaehig},
    {1850, kAussergewoehnlicheBelastungen},
    {1890, kPrivateinlagen},
    {2110, kKontokorrentzinsen},
    {3400, kWareneinkauf},
    {4120, kGehaelter},
    {4130, kGesSozAufwendungen},
    {4190, kAushilfsloehne},
    {4210, kMiete},
    {4260, kInstandhaltungBetrRaeume},
    {4510, kKfzSteuer},
    {4520, kKfzVersicherung},
    {4530, kLaufendeKfzBetriebskosten},
    {4610, kWerbekosten},
    {4620, kFachliteratur},
    {4650, kBewirtungskosten},
    {4670, kReisekosten},
    {4910, kPorto},
    {4920, kTelefon},
    {4930, kBuerobedarf},
    {4950, kRechtskosten},
    {4970, kNebenkostenGeldverkehr},
    {8125, kInnergemeinschaftlicheLieferung},
    {8331, kEinnahmenEu},
    {8400, kEinnahmen},
};

// Uses the same templates as the SKR03 table under other numbers: kEinnahmen is 4400 here and 8400
// there. An account added to one of the two usually belongs in the other as well. The rows are not
// sorted by number (1600, 1800, 1370), and the result keeps this order.
constexpr ChartEntry kSkr04Chart[] = {
    {1600, kKasse},
    {1800, kBank},
    {1370, kDurchlaufendePosten},
    {1460, kGeldtransit},
    {3820, kUstVorrauszahlungen},
    {2100, kPrivatentnahmen},
    {2150, kPrivatsteuern},
    {2200, kSonderausgabenBeschrAbzugsfaehig},
    {2280, kAussergewoehnlicheBelastungen},
    {2180, kPrivateinlagen},
    {7310, kKontokorrentzinsen},
    {6020, kGehaelter},
    {6110, kGesSozAufwendungen},
    {6030, kAushilfsloehne},
    {6310, kMiete},
    {6335, kInstandhaltungBetrRaeume},
    {7685, kKfzSteuer},
    {6520, kKfzVersicherung},
    {6530, kLaufendeKfzBetriebskosten},
    {6600, kWerbekosten},
    {6820, kFachliteratur},
    {6640, kBewirtungskosten},
    {6670, kReisekosten},
    {6800, kPorto},
    {6805, kTelefon},
    {6815, kBuerobedarf},
    {6825, kRechtskosten},
    {6855, kNebenkostenGeldverkehr},
    {4125, kInnergemeinschaftlicheLieferung},
    {4339, kEinnahmenEu},
    {4400, kEinnahmen},
    {5400, kWareneinkauf},
};

// The only chart with kFortbildungskosten, kKostenFuerGeschenke, kSonstigeVerkaufskosten,
// kKilometerverguetung and kBueromiete. The last one takes the standard VAT rate, whereas kMiete
// in other charts has rate 0.
constexpr ChartEntry kNetherlandsChart[] = {
    {1000, kKasse},
    {1010, kBank},
    {1100, kGeldtransit},
    {1590, kDurchlaufendePosten},
    {1410, kPrivatentnahmen},
    {1420, kPrivateinlagen},
    {4120, kGehaelter},
    {4550, kLaufendeKfzBetriebskosten},
    {4510, kWerbekosten},
    {4850, kFortbildungskosten},
    {4860, kFachliteratur},
    {4520, kBewirtungskosten},
    {4530, kReisekosten},
    {4540, kKostenFuerGeschenke},
    {4590, kSonstigeVerkaufskosten},
    {4600, kKilometerverguetung},
    {4740, kPorto},
    {4750, kTelefon},
    {4700, kBuerobedarf},
    {4790, kBueromiete},
    {4810, kNebenkostenGeldverkehr},
    {8000, kEinnahmen},
};

// The private flag comes from the template and not from the number range: 6000 is private here
// because it uses kPrivatentnahmen, while 6010 next to it is an ordinary expense.
constexpr ChartEntry kBritainChart[] = {
    {1000, kKasse},
    {1020, kBank},
    {1050, kGeldtransit},
    {6000, kPrivatentnahmen},
    {4320, kPrivateinlagen},
    {7700, kGehaelter},
    {7750, kAushilfsloehne},
    {7450, kInstandhaltungBetrRaeume},
    {6100, kKfzSteuer},
    {6710, kKfzVersicherung},
    {7250, kLaufendeKfzBetriebskosten},
    {6010, kWerbekosten},
    {7620, kFachliteratur},
    {7800, kBewirtungskosten},
    {7650, kReisekosten},
    {7350, kPorto},
    {7600, kTelefon},
    {7550, kBuerobedarf},
    {6850, kRechtskosten},
    {6200, kNebenkostenGeldverkehr},
    {4000, kEinnahmen},
};

// The only chart with kGrundstuecksaufwand and kPauschalsteuerFuerAushilfsloehne. Its accounts
// 6780 and 6710 are the ones privateOutsideFrance is about: they stay non-private here.
constexpr ChartEntry kFranceChart[] = {
    {5310, kKasse},
    {5120, kBank},
    {4110, kDurchlaufendePosten},
    {5400, kGeldtransit},
    {4440, kUstVorrauszahlungen},
    {4010, kPrivatentnahmen},
    {6780, kSonderausgabenBeschrAbzugsfaehig},
    {6710, kAussergewoehnlicheBelastungen},
    {2110, kGrundstuecksaufwand},
    {2610, kPrivateinlagen},
    {5180, kKontokorrentzinsen},
    {6410, kGehaelter},
    {6310, kGesSozAufwendungen},
    {6470, kAushilfsloehne},
    {6330, kPauschalsteuerFuerAushilfsloehne},
    {6210, kInstandhaltungBetrRaeume},
    {6810, kKfzSteuer},
    {6160, kKfzVersicherung},
    {6180, kLaufendeKfzBetriebskosten},
    {6230, kWerbekosten},
    {4230, kBewirtungskosten},
    {6250, kReisekosten},
    {6240, kPorto},
    {6260, kTelefon},
    {6060, kBuerobedarf},
    {6220, kRechtskosten},
    {6270, kNebenkostenGeldverkehr},
    {7010, kEinnahmen},
};

// Account 1400 uses kSonderausgabenBeschrAbzugsfaehig and becomes private, since this is not the
// French chart.
constexpr ChartEntry kSpainChart[] = {
    {1000, kKasse},
    {1020, kBank},
    {1572, kGeldtransit},
    {1590, kDurchlaufendePosten},
    {1280, kUstVorrauszahlungen},
    {1800, kPrivatentnahmen},
    {1300, kPrivatsteuern},
    {1400, kSonderausgabenBeschrAbzugsfaehig},
    {2200, kPrivateinlagen},
    {5050, kWareneinkauf},
    {7700, kGehaelter},
    {6550, kGesSozAufwendungen},
    {7720, kAushilfsloehne},
    {7400, kMiete},
    {7450, kInstandhaltungBetrRaeume},
    {6720, kKfzSteuer},
    {6710, kKfzVersicherung},
    {6730, kLaufendeKfzBetriebskosten},
    {6010, kWerbekosten},
    {6020, kFachliteratur},
    {7050, kBewirtungskosten},
    {7650, kReisekosten},
    {7610, kPorto},
    {7600, kTelefon},
    {7550, kBuerobedarf},
    {6850, kRechtskosten},
    {6880, kNebenkostenGeldverkehr},
    {4000, kEinnahmen},
};

// The spans point into constant tables that live as long as the program, so they can be returned
// without a copy.
std::span<const ChartEntry> ChartEntries(int chartType) {
  switch (chartType) {
    case kChartSkr03:
      return kSkr03Chart;
    case kChartSkr04:
      return kSkr04Chart;
    case kChartNetherlands:
      return kNetherlandsChart;
    case kChartBritain:
      return kBritainChart;
    case kChartFrance:
      return kFranceChart;
    case kChartSpain:
      return kSpainChart;
    default:
      // Takes kChartEmpty as well as kChartFromBook and any number outside the enum, so a caller
      // always gets at least a cash and a bank account.
      return kEmptyChart;
  }
}

}  // namespace

// These numbers must match the kKasse row of each table. The charts without a case of their own,
// among them the Dutch, British and Spanish ones, all keep cash at 1000.
int32_t GetChartCashAccount(int chartType) {
  switch (chartType) {
    case kChartSkr04:
      return 1600;
    case kChartFrance:
      return 5310;
    default:
      return 1000;
  }
}

// With `standardVatRate` 19 and the SKR03 chart, account 8400 (kEinnahmen) gets rate 19 and
// account 4910 (kPorto) gets 0. The rate is passed on unchecked.
std::vector<CKonto> BuildDefaultChart(int chartType, int32_t standardVatRate) {
  std::vector<CKonto> accounts;
  for (const ChartEntry& entry : ChartEntries(chartType)) {
    const AccountTemplate& t = kTemplates[entry.account];
    // kAussergewoehnlicheBelastungen is private as 1850 in the SKR03 chart but not as 6710 in the
    // French one. kPrivatentnahmen has isPrivate set and so is private in France too.
    const bool isPrivate = t.isPrivate || (t.privateOutsideFrance && chartType != kChartFrance);
    // The arguments are matched by position and several neighbours are plain numbers or flags, so
    // the compiler would not notice two of them swapped. Note that datevAutomatic comes before the
    // standard text and isPrivate after it.
    accounts.emplace_back(entry.number, t.kind, t.standardVat ? standardVatRate : 0, t.nameId,
                          t.symbol, t.datevAutomatic, t.standardTextId, isPrivate, t.taxFreeEu,
                          t.euCountryVat);
  }
  return accounts;
}

int ChartTypeForCountry(int countryIndex, int languageIndex) {
  // Country indexes of the regional settings with a chart of their own.
  constexpr int kNetherlands = 3;
  constexpr int kGreatBritain = 17;
  constexpr int kFrance = 19;
  constexpr int kSpain = 29;
  // The country decides first: country 29 with language 1 gives the Spanish chart, not the Dutch
  // one. The language is looked at only when the country has no case here.
  switch (countryIndex) {
    case kNetherlands:
      return kChartNetherlands;
    case kGreatBritain:
      return kChartBritain;
    case kFrance:
      return kChartFrance;
    case kSpain:
      return kChartSpain;
    default:
      break;
  }
  // Language indexes: 1 Dutch, 2 English, 3 French, 4 Spanish.
  switch (languageIndex) {
    case 1:
      return kChartNetherlands;
    case 2:
      return kChartBritain;
    case 3:
      return kChartFrance;
    case 4:
      return kChartSpain;
    default:
      // Reached by German, by languages without a chart, and by index values outside the known
      // range.
      return kChartSkr03;
  }
}

}  // namespace data
