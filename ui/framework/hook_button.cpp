#include "ui/framework/hook_button.h"

#include <QPainter>
#include <QPointer>
#include <algorithm>
#include <vector>

#include "ui/framework/command_target.h"

namespace ui {
namespace {

std::vector<QPointer<QWidget>>& HookedWindows() {
  static std::vector<QPointer<QWidget>> windows;
  return windows;
}

void DropDeadWindows() {
  auto& list = HookedWindows();
  list.erase(std::remove_if(list.begin(), list.end(), [](const auto& w) { return w.isNull(); }),
             list.end());
}

}  // namespace

HookButton::HookButton(QWidget* parent) : QAbstractButton(parent) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  setMouseTracking(true);
}

HookButton::~HookButton() { UnregisterMouseHook(this); }

bool HookButton::Subclass(int id, QWidget* dialog) {
  QWidget* plain = GetDlgItem(dialog, id);
  if (!plain || plain == this) return plain == this;
  setParent(dialog);
  CopyTemplateState(plain, this);
  stackUnder(plain);
  delete plain;
  RegisterMouseHook(this);
  return true;
}

void HookButton::RegisterMouseHook(QWidget* window) {
  if (!window) return;
  DropDeadWindows();
  auto& list = HookedWindows();
  if (std::find(list.begin(), list.end(), window) == list.end()) list.emplace_back(window);
}

void HookButton::UnregisterMouseHook(QWidget* window) {
  auto& list = HookedWindows();
  if (!window) {
    list.clear();
    return;
  }
  list.erase(std::remove(list.begin(), list.end(), window), list.end());
  DropDeadWindows();
}

bool HookButton::IsMouseHookActive() {
  DropDeadWindows();
  return !HookedWindows().empty();
}

bool HookButton::IsHooked(const QWidget* window) {
  const auto& list = HookedWindows();
  return window && std::find(list.begin(), list.end(), window) != list.end();
}

void HookButton::SetCaptionText(const std::string& text) {
  m_strWindowText = text;
  update();
}

void HookButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  DrawItem(painter);
}

}  // namespace ui
