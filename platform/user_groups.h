#pragma once
// The user database as the C library gives it (getgrgid, getpwnam,
// getpwent, through whatever the system's name service reads: /etc/group
// and /etc/passwd, LDAP, SSSD), and the one question the program asks of
// it: whether a group is the user's private group.

#include <sys/types.h>

#include <string>
#include <vector>

namespace platform {

struct DatabaseUser {
  std::string name;
  uid_t uid = 0;
  gid_t group = 0;  // the user's primary group
};

struct DatabaseGroup {
  std::string name;
  std::vector<std::string> members;  // the users the group names beside the primary ones
};

class UserDatabase {
 public:
  virtual ~UserDatabase() = default;
  // The group `gid` (getgrgid); false when the database does not name it
  // or cannot be read.
  virtual bool GroupOf(gid_t gid, DatabaseGroup& group) const = 0;
  // The user named `name` (getpwnam); false as GroupOf.
  virtual bool UserNamed(const std::string& name, DatabaseUser& user) const = 0;
  // Every user the database lists (getpwent); false when it cannot be read.
  virtual bool AllUsers(std::vector<DatabaseUser>& users) const = 0;
};

// True when nobody but the user (the effective user) belongs to the group
// `gid`, as the user database tells it now: a user private group, as
// Debian, Ubuntu and Fedora give each user (with the umask 002, so that
// every folder the user makes lets that group write). The group is the
// user's primary group and bears the user's name (the user of that name
// is the user), it names no other member, and no other user has it as his
// primary group. False for any other group, and for a group the database
// cannot return. Users the database does not list (a directory service
// that does not enumerate) cannot be seen.
bool IsUsersPrivateGroup(gid_t gid);

// Lets IsUsersPrivateGroup ask `database` instead of the C library; null
// asks the C library again. For tests.
void SetUserDatabaseForTest(const UserDatabase* database);

}  // namespace platform
