#pragma once
// Texts and small choices of the main window: the book name in the file
// bar, the window title, the labels of the navigation bar, the container
// name for mailing a book and the sizes of the list font size dialog.

#include <string>

namespace app {

// The file name of `path` (after its last "/" or "\").
std::string FileNameOfPath(const std::string& path);

// The book name of the file bar: the file name, cut to its first 16
// characters and "..." when it has more than 18.
std::string BookNameForFileBar(const std::string& bookPath);

// The window title: the open book's file name, or `appTitle` without one.
std::string WindowTitleForBook(const std::string& bookPath, const std::string& appTitle);

// The label of a command in the navigation bar: the second line of its
// prompt when the prompt has two or more lines, else the first.
std::string NavigationLabel(const std::string& prompt);

// The container path for mailing the book `bookPath`: the path up to its
// last "." (when that dot is neither the first nor the last character of
// the path), else the whole path, followed by ".tdrx".
std::string MailContainerPath(const std::string& bookPath);

// The list font sizes of the font size dialog, in box order.
inline constexpr int kListFontSizes[4] = {80, 90, 100, 110};
// The box (0..3) of a size: size / 10 - 8; -1 when that is no box.
int FontSizeBox(int size);

}  // namespace app
