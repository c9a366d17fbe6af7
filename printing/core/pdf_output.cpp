// CPrintDocument as PDF: items written through PdfWriter, and saving.
#include <filesystem>
#include <system_error>

#include "foundation/file_dialogs.h"
#include "foundation/text_lookup.h"
#include "platform/file_replace.h"
#include "printing/core/pdf_writer.h"
#include "printing/core/print_document.h"

namespace printing {
namespace {

inline constexpr unsigned kPdfFileTextId = 29021;

// Asks for the PDF target with `proposed` as the name; "" on cancel.
std::string AskPdfTarget(const std::string& proposed) {
  const std::string description = foundation::ConstructTranslatedString(kPdfFileTextId);
  const std::string filter = description + " (*.pdf)|*.pdf||";
  std::string path = proposed;
  std::string name;
  if (!foundation::ShowSaveFileDialog(filter, "", "pdf", path, name)) return {};
  return path;
}

// Keeps the separator: "C:\docs\a.pdf" gives "C:\docs\", and "C:a.pdf" gives "C:". A bare file
// name gives "".
std::string FolderOf(const std::string& path) {
  const size_t cut = path.find_last_of("\\/:");
  return cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
}

// True when the items are nothing but page breaks and pages of one external
// PDF; `source` is then that file ("" when there is none).
bool IsSingleFile(const std::list<std::unique_ptr<CPrintItem>>& items, std::string& source) {
  source.clear();
  bool found = false;
  for (auto it = items.rbegin(); it != items.rend(); ++it) {
    const CPrintItem& item = **it;
    if (item.m_nKind == kItemPageBreak) continue;
    if (item.m_nKind != kItemPdfPage) return false;
    // `found` marks that a file name has been taken, so even an empty name is compared with the
    // following ones.
    if (found && item.m_strFile != source) return false;
    source = item.m_strFile;
    found = true;
  }
  // An empty list, or one of page breaks alone, also ends here with `source` empty; SavePdf then
  // returns false.
  return true;
}

}  // namespace

void CPrintDocument::WriteItemToPdf(PdfWriter& writer, const CPrintItem& item) {
  PrintRectT r = MapRect(item.m_rect);
  // Lines and frames in this colour are left out of the PDF; the other kinds are drawn whatever
  // their colour.
  const bool guide = item.m_crColor == kScreenOnlyColor;
  switch (item.m_nKind) {
    case kItemLine:
      if (guide) break;
      writer.SetLineColor(item.m_crColor);
      writer.DrawLine(r.left, r.top, r.right, r.bottom);
      break;
    case kItemFrame:
      if (guide) break;
      writer.SetLineColor(item.m_crColor);
      writer.DrawBox(r.left, r.top, r.right, r.bottom);
      break;
    case kItemRoundFrame:
      if (guide) break;
      writer.SetLineColor(item.m_crColor);
      writer.DrawRoundedBox(r.left, r.top, r.right, r.bottom);
      break;
    case kItemFramedFill:
      writer.SetLineColor(0);
      writer.DrawBox(r.left, r.top, r.right, r.bottom);
      // The fill is drawn after the outline and one point inside it, so it does not cover the
      // black line. A box from 10 to 50 is filled from 11 to 49.
      writer.FillBox(item.m_crColor, r.left + 1, r.top + 1, r.right - 1, r.bottom - 1);
      break;
    case kItemFill:
      writer.FillBox(item.m_crColor, r.left, r.top, r.right, r.bottom);
      break;
    case kItemText:
      writer.SetFont(item.m_strFont, item.m_bBold != 0, item.m_nSize);
      writer.SetTextColor(item.m_crColor);
      writer.DrawTextBlock(item.m_strText, r, item.m_nFormat | kDtNoPrefix, item.m_nLinkPage);
      break;
    case kItemPicture: {
      if (item.m_nPictureId <= 0) break;
      const CPrintPicture& picture = FindPicture(item.m_nPictureId);
      // Image numbers from AddImage start at 1, so 0 or less means that the picture has not been
      // registered with the writer.
      if (picture.m_nPdfImage <= 0) break;
      writer.DrawImage(picture.m_nPdfImage, r.left, r.top, r.Width(), r.Height());
      if (!item.m_strLink.empty()) {
        writer.AddWebLink(item.m_strLink, r.left, r.top, r.Width(), r.Height());
      }
      break;
    }
    case kItemPdfPage: {
      // The item stands for every page of its file: each is imported and
      // gets the caption drawn over it.
      int first = 0;
      int count = 0;
      // A file that cannot be read is skipped, and the rest of the document is still written.
      if (item.m_strFile.empty() || !writer.MergePdfFile(item.m_strFile, first, count)) break;
      const std::vector<CPrintItem> caption = MakeCaptionItems(*this, item);
      for (int page = first; !caption.empty() && page < first + count; ++page) {
        writer.SelectPage(page);
        // Calls this method again for each caption part, now drawing on the selected imported
        // page.
        for (const CPrintItem& part : caption) WriteItemToPdf(writer, part);
      }
      // Without going back to the page being built, later items would land on the last imported
      // page and NewPage would do nothing.
      writer.SelectPage(0);
      break;
    }
    case kItemMatrixCode:
      // The code is square: its side is the width of the rectangle, and the height is not used.
      writer.DrawQRCode(r.Width(), item.m_strText, r.left, r.top);
      break;
    default:
      break;
  }
}

bool CPrintDocument::WritePdf(PdfWriter& writer, bool landscape, bool encode) {
  const int width = landscape ? 842 : 595;
  const int height = landscape ? 595 : 842;
  writer.NewDocument(width, height);
  writer.SetFitText(m_bClipLines != 0);
  writer.SetAscii85(encode);
  FitToRect(kFitCenterH | kFitCenterV, 0, 0, width, height);

  // Pictures need their numbers before the items are drawn, because WriteItemToPdf refers to them
  // by number.
  for (const auto& picture : m_pictures) {
    if (!picture->m_strPath.empty()) picture->m_nPdfImage = writer.AddImage(picture->m_strPath);
  }
  for (const auto& item : m_items) {
    if (item->m_nKind == kItemText) writer.AddFont(item->m_strFont, item->m_bBold != 0);
  }

  std::vector<const CPrintItem*> output;
  output.reserve(m_items.size());
  for (const auto& item : m_items) {
    if (item->m_nKind == kItemPdfPage) {
      // One MergePdfFile call brings in all pages of a file, so only the item for page 1 is kept.
      // The page break before each such item goes too, as the merge ends the current page itself.
      // Text, break, PDF page 1, break, PDF page 2, break, text becomes text, PDF page 1, break,
      // text.
      if (!output.empty() && output.back()->m_nKind == kItemPageBreak) output.pop_back();
      if (item->m_nPage == 1) output.push_back(item.get());
      continue;
    }
    output.push_back(item.get());
  }

  for (const CPrintItem* item : output) {
    // Page breaks take effect whatever their visibility.
    if (item->m_nKind == kItemPageBreak) {
      writer.NewPage();
    } else if (item->m_nVisibility == kVisibleEverywhere ||
               item->m_nVisibility == kVisibleScreenAndPdf) {
      WriteItemToPdf(writer, *item);
    }
  }
  // EndDocument writes the bookmarks, so they must be handed over before it.
  if (!m_bookmarkTitles.empty()) writer.AddOutlines(m_bookmarkTitles, m_bookmarkPages);
  return writer.EndDocument();
}

bool CPrintDocument::SavePdf(bool landscape, const std::string& path, bool ask,
                             std::string* written) {
  std::string source;
  const bool singleFile = IsSingleFile(m_items, source);
  PdfWriter writer;
  // The document is built before the user is asked for a name, so no dialog appears when building
  // fails. A single external PDF is not rebuilt; its file is copied below.
  if (!singleFile && !WritePdf(writer, landscape, true)) return false;

  std::string target = path;
  if (ask || target.empty()) {
    target = AskPdfTarget(path);
    if (target.empty()) return false;
  }
  if (singleFile) {
    if (source.empty()) return false;
    std::error_code ec;
    const bool there =
        std::filesystem::equivalent(source, target, ec) ||
        platform::CopyFileReplacing(source, target, platform::FileRights::kAsCreated);
    if (there && written) *written = target;
    return there;
  }
  if (!writer.SaveToFile(target)) return false;
  m_strLastPdfFolder = FolderOf(target);
  if (written) *written = target;
  return true;
}

// Unlike SavePdf, this builds the document even for a single external PDF, writes plain page
// content in portrait, and asks for a name only when `path` is empty.
bool CPrintDocument::SavePdfFile(const std::string& path) {
  PdfWriter writer;
  if (!WritePdf(writer, false, false)) return false;
  std::string target = path;
  if (target.empty()) {
    target = AskPdfTarget(path);
    if (target.empty()) return false;
  }
  if (!writer.SaveToFile(target)) return false;
  m_strLastPdfFolder = FolderOf(target);
  return true;
}

}  // namespace printing
