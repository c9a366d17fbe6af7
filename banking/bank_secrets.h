#pragma once
// The stored secrets of a book's bank and payment accounts when the book is
// opened: older forms are sealed anew at once, the user hears once about
// PINs stored for other access data and about access data that another
// installation stored, and the earlier key file "fints.key" is kept private.

namespace banking {

// Runs at the end of every book load (data::SetBookLoadedObserver); called
// once at start-up.
void InstallBookSecretsCheck();

// For the open book: stores every account whose secrets were loaded in an
// older form again (one store operation, so they reach the disk with one
// sync); names, with their servers, the accounts whose PIN this
// installation stored for another bank code or server in one message, and
// the accounts whose secrets another installation stored in another; and
// keeps "fints.key" private (a book that is neither open nor recent may
// still need it, so it is never removed).
void CheckBookSecrets();

}  // namespace banking
