/*
 * Carries an old book's rows into the open book behind a modal dialog. ReadOldBook must come
 * first: it fills the shared table set that RunTakeover lends to the dialog and empties at the
 * end. Opening the dialog starts the worker, whose reports are queued to the widgets; its
 * finishing report leads to OnFinished, which fetches the result and closes the dialog. Cancelling
 * a running takeover is only a request, so that case closes through OnFinished too.
 */
#include "app/takeover_dlg.h"

#include <QApplication>
#include <QMetaObject>
#include <QPointer>
#include <QProgressBar>

#include "banking/old_data_banking_sink.h"
#include "data/old_book_format.h"
#include "ui/framework/template_controls.h"

namespace app {

CUebernahmeDlg::CUebernahmeDlg(QWidget* parent, const data::CTextTableSet& tables,
                               data::IOldBankingSink& sink)
    : CNewDialog(kTakeoverDialog, parent), m_takeover(tables, sink, *this) {}

CUebernahmeDlg::~CUebernahmeDlg() {
  // Joins the worker before the widgets it reports to go away.
  m_takeover.Destroy();
}

bool CUebernahmeDlg::OnInitDialog() {
  CNewDialog::OnInitDialog();
  if (QWidget* title = GetDlgItem(kIdTakeoverTitle)) {
    ui::SetWindowCaption(title, "<big><b>" + m_strTitle);
  }
  if (QWidget* place = GetDlgItem(kIdTakeoverProgress)) {
    m_pProgress = new QProgressBar(place);
    m_pProgress->setGeometry(0, 0, place->width(), place->height());
    m_pProgress->setTextVisible(false);
    // A range of 0 to 0 makes QProgressBar show a busy indicator until the worker reports a
    // maximum.
    m_pProgress->setRange(0, 0);
    m_pProgress->show();
  }
  if (QWidget* ok = GetDlgItem(ui::kIdOk)) ok->hide();
  // Comes last so that the progress bar exists before the first report is carried out.
  if (!m_takeover.Start()) EndDialog(ui::kIdCancel);
  return true;
}

void CUebernahmeDlg::OnCancel() {
  if (m_takeover.Cancel()) {
    EndDialog(ui::kIdCancel);
    return;
  }
  // The dialog stays open here, since the worker still uses the tables and the sink; the grey
  // button keeps the user from asking twice.
  if (QWidget* button = GetDlgItem(ui::kIdCancel)) button->setEnabled(false);
}

void CUebernahmeDlg::SetProgressRange(int maximum) {
  // With `this` as the context object, Qt runs the lambda in the dialog's thread and drops it if
  // the dialog is destroyed first.
  QMetaObject::invokeMethod(
      this,
      [this, maximum] {
        if (!m_pProgress) return;
        // A maximum of 0 becomes 1, because a range of 0 to 0 would bring the busy indicator back.
        m_pProgress->setRange(0, std::max(maximum, 1));
        m_pProgress->setValue(0);
      },
      Qt::QueuedConnection);
}

void CUebernahmeDlg::SetProgressPosition(int position) {
  QMetaObject::invokeMethod(
      this,
      [this, position] {
        // QProgressBar ignores a value above its maximum, so it is capped: with a maximum of 200,
        // position 205 fills the bar instead of leaving it where it was.
        if (m_pProgress) m_pProgress->setValue(std::min(position, m_pProgress->maximum()));
      },
      Qt::QueuedConnection);
}

void CUebernahmeDlg::SetStatusText(const std::string& text) {
  QMetaObject::invokeMethod(
      this,
      [this, text] {
        // `text` is captured by value, as the worker's string may be gone by the time this runs.
        if (QWidget* status = GetDlgItem(kIdTakeoverStatus)) ui::SetWindowCaption(status, text);
      },
      Qt::QueuedConnection);
}

void CUebernahmeDlg::PostFinished() {
  QMetaObject::invokeMethod(
      this, [this] { OnFinished(); }, Qt::QueuedConnection);
}

void CUebernahmeDlg::OnFinished() {
  // A queued finish can arrive after the dialog has ended; its result must not be replaced then.
  if (IsEnded()) return;
  const int result = m_takeover.Finish();
  EndDialog(result == data::COldDataTakeover::kResultOk ? ui::kIdOk : ui::kIdCancel);
}

bool COldBookConverter::ReadOldBook(const std::string& oldPath) {
  data::CTextTableSet& tables = data::GetTextTableSet();
  data::RegisterOldTables(tables);
  return data::ReadOldBookFile(oldPath, tables);
}

bool COldBookConverter::RunTakeover(const std::string& oldFileName) {
  data::CTextTableSet& tables = data::GetTextTableSet();
  banking::COldDataBankingSink sink;
  int result = ui::kIdCancel;
  {
    // The inner block destroys the dialog, and with it joins the worker, before ClearRows removes
    // the rows that worker reads.
    CUebernahmeDlg dialog(QApplication::activeWindow(), tables, sink);
    dialog.m_strTitle = oldFileName;
    result = dialog.DoModal();
  }
  tables.ClearRows();
  return result == ui::kIdOk;
}

void InstallOldBookConverter() {
  static COldBookConverter converter;
  data::SetOldBookConverter(&converter);
}

}  // namespace app
