/*
 * Keeps one global, unowned answerer pointer; passing null to the setter uninstalls it.
 */
#include "ui/framework/modal_answerer.h"

namespace ui {
namespace {
IModalAnswerer* g_answerer = nullptr;
}

IModalAnswerer* GetModalAnswerer() { return g_answerer; }

void SetModalAnswerer(IModalAnswerer* answerer) { g_answerer = answerer; }

}  // namespace ui
