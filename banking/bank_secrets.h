#pragma once
// The stored secrets of a book's bank and payment accounts when the book is
// opened: older forms are sealed anew at once, the user hears once about
// access data that another installation stored, and the legacy key file
// "fints.key" goes when no stored PIN needs it any more.

namespace banking {

// Runs at the end of every book load (data::SetBookLoadedObserver); called
// once at start-up.
void InstallBookSecretsCheck();

// For the open book: stores every account whose secrets were loaded in an
// older form again (one store operation, so they reach the disk with one
// sync), names the accounts whose secrets do not open with this
// installation's key in one message, and removes "fints.key" when neither
// this book nor a recent book still holds a PIN sealed under it.
void CheckBookSecrets();

}  // namespace banking
