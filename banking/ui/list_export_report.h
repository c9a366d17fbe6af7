#pragma once
// What the banking pages tell the user after a CSV export of their list.

namespace ui {
struct CsvExport;
}

namespace banking {

// Message 138 when the file was written, the file error with its name when
// it could not be; nothing when the user cancelled.
void ReportCsvExport(const ui::CsvExport& done);

}  // namespace banking
