#pragma once
// A user database that a test writes: the users and groups that the
// program's questions about groups (platform::IsUsersPrivateGroup) are
// answered from while it is set, as getpwnam, getgrgid and getpwent would
// answer them on a system with such users.

#include <sys/types.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/user_groups.h"

namespace taldor::test {

class UserDatabaseForTest : public platform::UserDatabase {
 public:
  struct Group {
    gid_t gid;
    std::string name;
    std::vector<std::string> members;
  };
  // Set for the test's run, and taken back at its end.
  UserDatabaseForTest(std::vector<platform::DatabaseUser> users, std::vector<Group> groups,
                      bool listable = true)
      : users_(std::move(users)), groups_(std::move(groups)), listable_(listable) {
    platform::SetUserDatabaseForTest(this);
  }
  ~UserDatabaseForTest() override { platform::SetUserDatabaseForTest(nullptr); }
  UserDatabaseForTest(const UserDatabaseForTest&) = delete;
  UserDatabaseForTest& operator=(const UserDatabaseForTest&) = delete;

  bool GroupOf(gid_t gid, platform::DatabaseGroup& group) const override {
    for (const Group& g : groups_) {
      if (g.gid != gid) continue;
      group = {g.name, g.members};
      return true;
    }
    return false;
  }
  bool UserNamed(const std::string& name, platform::DatabaseUser& user) const override {
    for (const platform::DatabaseUser& u : users_) {
      if (u.name != name) continue;
      user = u;
      return true;
    }
    return false;
  }
  bool AllUsers(std::vector<platform::DatabaseUser>& users) const override {
    users = users_;
    return listable_;
  }

 private:
  std::vector<platform::DatabaseUser> users_;
  std::vector<Group> groups_;
  bool listable_;
};

// The user as the test runs ("anna", with the process's group as her
// private group) and a co-user ("bernd", with a group of his own), for the
// cases a test varies.
inline platform::DatabaseUser TheUser() { return {"anna", ::geteuid(), ::getegid()}; }
inline platform::DatabaseUser TheCoUser() { return {"bernd", 4321, 4321}; }

}  // namespace taldor::test
