#pragma once
// Adding a bank account, shared by the bank-accounts page and the account
// manager of the banking page: the booking-account dialog leads on to the
// set-up of the kind, and the confirmed account is stored.

class QWidget;

namespace banking {

class CBankingKonto;

// Makes `account` a new account of `kind` (MT940 accounts read UTF-8 files,
// every other kind starts with ANSI), runs the booking-account dialog and
// the set-up, and inserts the account into the book on OK. True when it was
// stored.
bool CreateBankAccount(CBankingKonto& account, int kind, QWidget* parent);

// Question 194: synchronise the new FinTS account now? True on Yes.
bool AskSynchronizeNewAccount();

// Synchronises the stored FinTS `account` (Synchronize) and stores it as a
// fetch is stored (StoreChangedAccount): another program's save of it
// during the run stays beside what the run learnt. A store that fails is
// told (an account another program deleted meanwhile by name). True when
// the synchronisation succeeded.
bool SynchronizeAndStore(CBankingKonto& account, QWidget* parent);

// Stores `account` again when it was loaded with credentials in the
// scrambled form of earlier versions, so they are kept sealed from now on.
void ResealLegacyCredentials(CBankingKonto& account);

}  // namespace banking
