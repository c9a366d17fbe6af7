#pragma once
// The program's message box `CUniBoxDlg` (dialog 24590): the text with
// markup in a rich-text view behind an icon, up to three buttons with the
// results of the system's message box, captions of the caller's choice, a
// size that grows with the text, and an optional countdown after which the
// box answers with its default button. Every message, warning and question
// of the program goes through the three entry points below.

#include <QTimer>
#include <array>
#include <string>

#include "ui/framework/message_box_logic.h"
#include "ui/framework/new_dialog.h"

namespace ui {

inline constexpr unsigned kMessageBoxTemplate = 24590;
inline constexpr int kIdButton1 = 49159;
inline constexpr int kIdButton2 = 49160;
inline constexpr int kIdButton3 = 3;
inline constexpr int kIdMessageView = 49158;
inline constexpr int kIdCountdownLine = 49415;

class CUniBoxDlg : public CNewDialog {
  Q_OBJECT
 public:
  explicit CUniBoxDlg(QWidget* parent = nullptr);

  bool OnInitDialog() override;
  bool OnCommand(unsigned id) override;

  // One tick of the countdown (what the one-second timer does).
  void CountdownTick();
  bool CountdownRunning() const { return m_timer.isActive(); }

  std::string m_strText;
  unsigned m_nStyle = 0;
  std::array<int, 3> m_aResults{0, 0, 0};
  std::array<std::string, 3> m_aCaptions;
  int m_nCountdown = 0;

 private:
  void FitToText();
  void ShowCountdown();
  QWidget* Button(int index) const;

  QTimer m_timer;
};

// Shows string-table text `id` (translated; a missing one shows no text).
int ShowMessageById(unsigned id, unsigned flags, int countdown = 0);
// Shows `text`; a bold first line of several becomes a heading.
int ShowMessageText(const std::string& text, unsigned flags, int countdown = 0);
// Shows `text` with the button captions "a|b|c" (the first three parts).
int ShowMessageWithButtons(const std::string& text, const std::string& captions, unsigned flags,
                           int countdown = 0);

}  // namespace ui
