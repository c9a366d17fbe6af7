#pragma once
// POSIX ACLs as the kernel keeps them in the extended attributes
// "system.posix_acl_access" and "system.posix_acl_default": version 2, then
// one entry per owner, user, group, mask or other (tag, permissions, id;
// little-endian), sorted by tag and id.

#include <sys/stat.h>
#include <sys/xattr.h>

#include <cerrno>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace taldor::test {

inline constexpr char kAccessAcl[] = "system.posix_acl_access";
inline constexpr char kDefaultAcl[] = "system.posix_acl_default";

enum AclTag : uint16_t {
  kAclOwner = 0x01,
  kAclUser = 0x02,
  kAclGroup = 0x04,
  kAclMask = 0x10,
  kAclOther = 0x20,
};

struct AclEntry {
  AclTag tag;
  uint16_t permissions;  // 4 read, 2 write, 1 execute
  uint32_t id = 0xffffffffu;
};

inline std::vector<uint8_t> AclBytes(std::initializer_list<AclEntry> entries) {
  std::vector<uint8_t> bytes = {2, 0, 0, 0};
  for (const AclEntry& e : entries) {
    for (const uint32_t value : {uint32_t{e.tag}, uint32_t{e.permissions}})
      for (int shift = 0; shift < 16; shift += 8)
        bytes.push_back(static_cast<uint8_t>(value >> shift));
    for (int shift = 0; shift < 32; shift += 8)
      bytes.push_back(static_cast<uint8_t>(e.id >> shift));
  }
  return bytes;
}

// The ACL `name` of `path`, empty when it has none.
inline std::vector<uint8_t> ReadAcl(const std::string& path, const char* name) {
  std::vector<uint8_t> bytes(1024);
  const ssize_t n = ::getxattr(path.c_str(), name, bytes.data(), bytes.size());
  bytes.resize(n > 0 ? static_cast<size_t>(n) : 0);
  return bytes;
}

// Gives `path` the ACL `name` (removes it when `bytes` is empty); false when
// the file system keeps no ACLs.
inline bool SetAcl(const std::string& path, const char* name, const std::vector<uint8_t>& bytes) {
  if (bytes.empty()) return ::removexattr(path.c_str(), name) == 0 || errno == ENODATA;
  return ::setxattr(path.c_str(), name, bytes.data(), bytes.size(), 0) == 0;
}

// Makes the folder `path` (0770) with the default ACL that
// "setfacl -d -m u:nobody:rw" gives it, others getting `other`; false when
// it cannot be made or its file system keeps no ACLs.
inline bool MakeFolderSharedWithNobody(const std::string& path, uint16_t other) {
  return ::mkdir(path.c_str(), 0770) == 0 && SetAcl(path, kDefaultAcl,
                                                    AclBytes({{kAclOwner, 6},
                                                              {kAclUser, 6, 65534},
                                                              {kAclGroup, 4},
                                                              {kAclMask, 6},
                                                              {kAclOther, other}}));
}

}  // namespace taldor::test
