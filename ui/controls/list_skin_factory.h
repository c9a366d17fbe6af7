#pragma once
// The list family's controls for the dialog skinning: the column panel in
// place of the plain stand-in, and the list kinds a skinned list view
// stands for.

#include <QWidget>

#include "ui/framework/skin_rules.h"

namespace controls {

class CNewListCtrl2;

// This library's control of `kind` (the column panel) on `parent`; null for
// kinds of other control families.
QWidget* CreateListSkinControl(ui::SkinKind kind, QWidget* plain, QWidget* parent);

// The list for a skinned list view of kind `style`: 3 the tagged list, 5 the
// check-box list; null for other kinds (owner-data lists live elsewhere).
CNewListCtrl2* CreateSkinnedList(int style, QWidget* parent);

// Puts the list its kind asks for (3 the tagged list, 5 the check-box list)
// in place of every skinned stand-in list among the direct children of
// `dialog`, taking over its template state, id, panel, image strip, check
// boxes and page flag. Returns how many were replaced.
int ReplaceListStandIns(QWidget* dialog);

// Installs CreateListSkinControl as the skinning's control factory.
void InstallListSkinControls();

}  // namespace controls
