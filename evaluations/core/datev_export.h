#pragma once
// The DATEV booking batch ("EXTF" Buchungsstapel): a semicolon-separated
// Windows-1252 file with CR LF line ends, made of a header line, a line of
// 116 column titles and one line per booking. CDatevExport is the base of
// booking exporters; CDatevExport2 writes the EXTF file. The writer neither
// chooses bookings nor applies account options beyond the number
// replacements handed to AddBooking (see datev_export_run.h).

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/containers_small.h"
#include "foundation/date.h"
#include "platform/file_replace.h"

namespace data {
class CBuchung;
}

namespace evaluations {

// Longest numbers the DATEV header carries; BeginFile refuses longer ones.
inline constexpr size_t kMaxConsultantDigits = 7;
inline constexpr size_t kMaxClientDigits = 5;

// A DATEV batch holds the bookings of one fiscal year: its header names the
// year's first day (1 January of the period start's year; the books are
// kept by calendar year) and each line dates its document by day and month
// only, so a line of another year would be dated into the header's year.
// True when `start`, `end` and `dates` (empty dates left out) lie within
// one year; else false after telling the user at which turn of the year
// the batch would reach into the next and that nothing was exported.
bool CheckDatevBatchWithinOneYear(const foundation::CDate& start, const foundation::CDate& end,
                                  const std::vector<foundation::CDate>& dates = {});

class CDatevExport {
 public:
  CDatevExport() = default;
  virtual ~CDatevExport() = default;
  CDatevExport(const CDatevExport&) = delete;
  CDatevExport& operator=(const CDatevExport&) = delete;

  // A check of the settings; the base finds nothing wrong.
  virtual bool CheckErrors() { return true; }
  // Opens `path` and writes what precedes the bookings. The base does
  // nothing and succeeds.
  virtual bool BeginFile(const std::string& path) { return true; }
  // Writes one booking. `isIncome` selects the output-tax keys,
  // `isAutomaticAccount` suppresses tax key and EU VAT rate, `replacements`
  // maps account numbers to the numbers written instead.
  virtual bool AddBooking(const data::CBuchung& booking, int isIncome, int isAutomaticAccount,
                          const foundation::CIntMap& replacements) {
    return true;
  }
  // Finishes the file.
  virtual bool EndFile() { return true; }

  std::string m_consultantNumber;  // "Berater-Nr.", as entered
  std::string m_clientNumber;      // "Mandanten-Nr.", as entered
  int m_accountNumberLength = 4;   // 4..8
  foundation::CDate m_periodStart;
  foundation::CDate m_periodEnd;
  std::string m_fileName;
};

class CDatevExport2 : public CDatevExport {
 public:
  static constexpr int kColumnCount = 116;

  CDatevExport2();
  ~CDatevExport2() override;

  // "EXTF_" and the period's text, made file-name safe, blanks as "_",
  // ".csv" appended ("EXTF_Januar_2024.csv").
  std::string GetDefaultFileName() const;

  // The file-name part must begin with "EXTF_" (error 465) and the path end
  // in ".csv" (error 466), both ignoring case, and the period lie within
  // one fiscal year (CheckDatevBatchWithinOneYear); then the file is created
  // (error 468) and the header and column lines are written. Errors are shown
  // through the user interface and give false with nothing left on disk.
  bool BeginFile(const std::string& path) override;
  // Writes the booking's line; false (after error 468) when it cannot be
  // written, and false (told as a batch across the turn of the year) for a
  // booking dated in another year than the period start: EndFile then
  // discards the file.
  bool AddBooking(const data::CBuchung& booking, int isIncome, int isAutomaticAccount,
                  const foundation::CIntMap& replacements) override;
  // Puts the written file in place of the target. False (after error 468)
  // when a line failed or the file cannot be put in place; the target is
  // then left as it was.
  bool EndFile() override;

  // The text cell: `text` without double quotes, in double quotes.
  static std::string Quote(const std::string& text);
  // The account number as written: the replacement when `number` is a key
  // of `replacements`, 0 as 1, "%04d" padded on the right with "0" to the
  // account-number length.
  std::string FormatAccount(int32_t number, const foundation::CIntMap& replacements) const;

  // The header line's cells and the cells of a booking line, as built (for
  // the writer and for checks).
  std::vector<std::string> BuildHeaderCells() const;
  const std::vector<std::string>& GetRow() const { return m_row; }
  const std::vector<std::string>& GetColumnTitles() const { return m_columnTitles; }

  int m_headerVersion = 510;
  int m_formatVersion = 7;
  int m_lockFlag = 0;
  // Bookings written without a tax key although they carry VAT (a rate that
  // has no DATEV key): their count and their distinct rates, for the report
  // after the export.
  int m_nUntaxedBookings = 0;
  std::vector<int32_t> m_untaxedRates;

 private:
  void ResetRow();
  // Sets the cell of the column titled `title` (ignoring case).
  void SetCell(const std::string& title, const std::string& value);
  // The cells joined with ";" and CR LF, as Windows-1252 ("?" for what
  // does not fit).
  bool WriteCells(const std::vector<std::string>& cells);
  void FillBookingRow(const data::CBuchung& booking, int isIncome, int isAutomaticAccount,
                      const foundation::CIntMap& replacements);
  void ShowError(unsigned textId) const;

  std::vector<std::string> m_columnTitles;
  std::vector<std::string> m_row;
  platform::ReplacingFile m_file;
  bool m_open = false;
  bool m_writeFailed = false;
};

}  // namespace evaluations
