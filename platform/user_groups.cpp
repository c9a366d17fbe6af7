/*
 * Decides whether a group belongs to the effective user alone, by asking a user database that
 * tests can replace. The check reads the group, then the user who bears its name, then the group's
 * members, and last walks all users. A lookup that fails makes the answer no. The C library's
 * entries are copied out of a local buffer that grows until the entry fits or a limit is reached.
 */
#include "platform/user_groups.h"

#include <grp.h>
#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <mutex>

namespace platform {
namespace {

// The C library's user database. getpwent walks one list per process, so
// its walks are taken one at a time.
class SystemUserDatabase : public UserDatabase {
 public:
  bool GroupOf(gid_t gid, DatabaseGroup& group) const override {
    std::vector<char> buffer(Buffered(_SC_GETGR_R_SIZE_MAX));
    struct group entry {};
    struct group* found = nullptr;
    int error = 0;
    // ERANGE means that the entry did not fit. From 4096 bytes the buffer grows to 16384, 65536,
    // 262144 and 1048576, where the retries stop.
    while ((error = ::getgrgid_r(gid, &entry, buffer.data(), buffer.size(), &found)) == ERANGE &&
           buffer.size() < kMostBuffer)
      buffer.resize(buffer.size() * 4);
    // No error but a null result means that there is no such group.
    if (error != 0 || found == nullptr) return false;
    // The entry's pointers lead into the buffer, so the strings are copied before it goes.
    group.name = entry.gr_name;
    group.members.clear();
    for (char** member = entry.gr_mem; member != nullptr && *member != nullptr; ++member)
      group.members.emplace_back(*member);
    return true;
  }
  bool UserNamed(const std::string& name, DatabaseUser& user) const override {
    std::vector<char> buffer(Buffered(_SC_GETPW_R_SIZE_MAX));
    struct passwd entry {};
    struct passwd* found = nullptr;
    int error = 0;
    while ((error = ::getpwnam_r(name.c_str(), &entry, buffer.data(), buffer.size(), &found)) ==
               ERANGE &&
           buffer.size() < kMostBuffer)
      buffer.resize(buffer.size() * 4);
    if (error != 0 || found == nullptr) return false;
    user = {entry.pw_name, entry.pw_uid, entry.pw_gid};
    return true;
  }
  bool AllUsers(std::vector<DatabaseUser>& users) const override {
    static std::mutex walking;
    const std::lock_guard<std::mutex> one(walking);
    users.clear();
    std::vector<char> buffer(Buffered(_SC_GETPW_R_SIZE_MAX));
    struct passwd entry {};
    struct passwd* found = nullptr;
    ::setpwent();
    int error = 0;
    for (;;) {
      error = ::getpwent_r(&entry, buffer.data(), buffer.size(), &found);
      // At the limit ERANGE ends the walk instead and the result is false, with users perhaps
      // partly filled.
      if (error == ERANGE && buffer.size() < kMostBuffer) {
        buffer.resize(buffer.size() * 4);
        continue;
      }
      if (error != 0 || found == nullptr) break;
      users.push_back({entry.pw_name, entry.pw_uid, entry.pw_gid});
    }
    ::endpwent();
    // The walk ends with ENOENT; anything else is a database not read.
    return error == 0 || error == ENOENT;
  }

 private:
  static constexpr size_t kMostBuffer = size_t{1} << 20;
  static size_t Buffered(int name) {
    const long size = ::sysconf(name);
    return size > 0 ? static_cast<size_t>(size) : 4096;
  }
};

// Borrowed, not owned: it must live as long as it is set here.
const UserDatabase* g_databaseForTest = nullptr;

const UserDatabase& Database() {
  static const SystemUserDatabase system;
  return g_databaseForTest != nullptr ? *g_databaseForTest : system;
}

}  // namespace

bool IsUsersPrivateGroup(gid_t gid) {
  const UserDatabase& database = Database();
  const uid_t self = ::geteuid();
  DatabaseGroup group;
  DatabaseUser user;
  if (!database.GroupOf(gid, group) || !database.UserNamed(group.name, user) || user.uid != self ||
      user.group != gid)
    return false;
  // The group may list the user himself; any other name refuses it.
  if (std::any_of(group.members.begin(), group.members.end(),
                  [&](const std::string& member) { return member != user.name; }))
    return false;
  // Users who have the group as primary one need not be among its members, so all accounts are
  // looked through.
  std::vector<DatabaseUser> users;
  if (!database.AllUsers(users)) return false;
  return std::none_of(users.begin(), users.end(), [&](const DatabaseUser& other) {
    // Another account with the same uid is the same user and does not count.
    return other.group == gid && other.uid != self;
  });
}

void SetUserDatabaseForTest(const UserDatabase* database) { g_databaseForTest = database; }

}  // namespace platform
